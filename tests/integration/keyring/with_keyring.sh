#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked keyring of its own, under a throw-away
# HOME, so the credential store is the real one without touching the user's keyring. Where no keyring
# daemon can start it fails saying what is missing: a test that could not run did not pass.
set -euo pipefail

missing() {
  echo "with_keyring.sh: $1; sem ele os testes do cofre de credenciais não rodam (scripts/install-deps.sh instala)" >&2
  exit 1
}

if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" || "${PDV_KEYRING_INNER:-}" != 1 ]]; then
  command -v dbus-run-session >/dev/null || missing "dbus-run-session ausente (pacote dbus)"
  command -v gnome-keyring-daemon >/dev/null || missing "gnome-keyring-daemon ausente (pacote gnome-keyring)"
  export PDV_KEYRING_INNER=1
  exec dbus-run-session -- "$0" "$@"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# A password, so the keyring file is encrypted and the test can look for the secret in it.
if ! eval "$(printf 'pdv-teste-keyring' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"; then
  missing "o gnome-keyring-daemon não iniciou"
fi
export PDV_KEYRING_SESSION=1
"$@"
