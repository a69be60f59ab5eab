#!/usr/bin/env bash
# Sets up everything the tests need, builds with the `ci` preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

if [[ -f tests/peers/package-lock.json ]]; then
  (cd tests/peers && npm ci --no-audit --no-fund --loglevel=error)
fi

cmake --preset ci
cmake --build --preset ci
ctest --preset ci -j "$(nproc)"
scripts/fuzz-ci.sh
