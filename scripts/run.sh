#!/usr/bin/env bash
# Sets up, builds and starts the terminal.
#
#   scripts/run.sh                 against the loopback back office (tests/peers/backoffice) with its demo
#                                  restaurant, started here and stopped when the terminal exits
#   scripts/run.sh --assets DIR    against the servers that DIR's configuration files name, without it
#
# BACKOFFICE_PORT_BASE (default 18600) moves the loopback back office's ports: HTTP on it, the printer
# sinks "Cozinha", "Bar" and "Caixa" on the next three.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target pdv pdv_backoffice_schema_files

for arg in "$@"; do
  if [[ "$arg" == "--assets" ]]; then
    exec build/release/src/app/pdv "$@"
  fi
done

if [[ ! -d tests/peers/node_modules/socket.io ]]; then
  (cd tests/peers && npm ci --no-audit --no-fund --loglevel=error)
fi

port_base="${BACKOFFICE_PORT_BASE:-18600}"
# The back office reads the schema the build wrote from the terminal's tables.
export PDV_BACKOFFICE_SCHEMA_DIR="$PWD/build/release/backoffice"
data="$PWD/build/backoffice-data"
assets="$PWD/build/run-assets"
rm -rf "$data"
mkdir -p "$data" "$assets/environment_values"

# The terminal's configuration, pointing every address at the back office.
node tests/peers/backoffice --print-env --port-base "$port_base" > "$assets/.env"
cp "$assets/.env" "$assets/.env.prod"
backend=$(sed -n 's/^BACKEND_BASE_URL=//p' "$assets/.env")
printf '{"baseUrl": "%s"}\n' "$backend" > "$assets/environment_values/environment.json"

node tests/peers/backoffice --port-base "$port_base" --data "$data" > "$data/backoffice.log" 2>&1 &
backoffice=$!
trap 'kill "$backoffice" 2>/dev/null || true; wait "$backoffice" 2>/dev/null || true' EXIT

for _ in $(seq 1 100); do
  if grep -q '"ready"' "$data/backoffice.log" 2>/dev/null; then break; fi
  if ! kill -0 "$backoffice" 2>/dev/null; then
    echo "O back office de demonstração não iniciou:" >&2
    cat "$data/backoffice.log" >&2
    exit 1
  fi
  sleep 0.1
done
grep -q '"ready"' "$data/backoffice.log" || { echo "O back office de demonstração não respondeu a tempo." >&2; exit 1; }

cat <<INFO
Back office de demonstração em http://127.0.0.1:$port_base (log de requisições: /_control/log)
  Acesso do terminal:  usuário "demo", senha "demo123"
  Usuários do PDV:     Ana Gerente (PIN 1234, todas as permissões), Bruno Garçom (PIN 5678)
  Impressões:          $data/impressoras/Cozinha e $data/impressoras/Bar (um arquivo por ticket)
INFO

status=0
build/release/src/app/pdv --assets "$assets" "$@" || status=$?
exit "$status"
