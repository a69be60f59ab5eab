#!/usr/bin/env bash
# Sets up, builds and starts the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target pdv
exec build/release/src/app/pdv "$@"
