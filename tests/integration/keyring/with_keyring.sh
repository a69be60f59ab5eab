#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked keyring of its own, under a throw-away
# HOME, so the credential store is the real one without touching the user's keyring.
# Exit 77 (skipped) where no keyring daemon can start.
set -euo pipefail

if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" || "${PDV_KEYRING_INNER:-}" != 1 ]]; then
  command -v dbus-run-session >/dev/null || { echo "SKIP: dbus-run-session ausente" >&2; exit 77; }
  command -v gnome-keyring-daemon >/dev/null || { echo "SKIP: gnome-keyring-daemon ausente" >&2; exit 77; }
  export PDV_KEYRING_INNER=1
  exec dbus-run-session -- "$0" "$@"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# A password, so the keyring file is encrypted and the test can look for the secret in it.
if ! eval "$(printf 'pdv-teste-keyring' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"; then
  echo "SKIP: o gnome-keyring-daemon não iniciou" >&2
  exit 77
fi
export PDV_KEYRING_SESSION=1
"$@"
