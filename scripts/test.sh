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
# Every QML file of the module passes qmllint, and a warning fails the run: one kept on purpose is silenced on its
# own line (`// qmllint disable <category>`) with its reason on the line above.
cmake --build --preset ci --target all_qmllint

# The Windows-only units (print spooler, wake lock) are compiled by no Linux build: check them for Windows.
scripts/check-windows.sh build/ci

# The tests run inside a network namespace that holds only loopback, where the machine allows one: a test
# that reaches for an outside host fails at once instead of depending on this machine's network.
if unshare -n -- sh -c 'ip link set lo up' 2>/dev/null; then
  echo "test.sh: os testes rodam numa rede só de loopback (unshare -n)"
  unshare -n -- sh -c 'ip link set lo up && exec "$@"' sh ctest --preset ci -j "$(nproc)"
else
  echo "test.sh: esta máquina não permite isolar a rede (unshare -n); os testes rodam com a rede dela"
  ctest --preset ci -j "$(nproc)"
fi
scripts/fuzz-ci.sh
