#!/usr/bin/env bash
# The test peers (tests/peers: the loopback back office, the socket.io server) need node and their
# packages. Run by CTest before any test: with the packages missing or older than package-lock.json it
# installs them where asked to (PDV_TEST_PEERS_INSTALL=1, the dev preset), else it fails saying what is
# missing, so that no test runs without its peers.
set -euo pipefail
peers="$(cd "$(dirname "$0")/../tests/peers" && pwd)"

command -v node >/dev/null || { echo "test-peers: falta o node (scripts/install-deps.sh instala)" >&2; exit 1; }

current() {
  [[ -f "$peers/node_modules/.package-lock.json" &&
     ! "$peers/package-lock.json" -nt "$peers/node_modules/.package-lock.json" ]]
}
current && exit 0

if [[ "${PDV_TEST_PEERS_INSTALL:-}" == 1 ]]; then
  command -v npm >/dev/null || { echo "test-peers: falta o npm para instalar os pacotes de tests/peers" >&2; exit 1; }
  echo "test-peers: instalando os pacotes de tests/peers (npm ci)"
  (cd "$peers" && npm ci --no-audit --no-fund --loglevel=error) ||
    { echo "test-peers: o npm ci em tests/peers falhou; sem os pacotes os testes não rodam" >&2; exit 1; }
  current && exit 0
fi
echo "test-peers: tests/peers não tem os pacotes do package-lock.json: rode 'npm ci' em tests/peers" >&2
exit 1
