#!/usr/bin/env bash
# Installs every Debian package the terminal needs to build, run and test. Idempotent: a second run
# only checks what is installed and returns quickly.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev
  qt6-declarative-dev qt6-declarative-dev-tools qt6-declarative-private-dev
  qt6-websockets-dev qt6-multimedia-dev qt6-svg-dev qt6-httpserver-dev qt6-l10n-tools
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-dialogs
  qml6-module-qtquick-shapes qml6-module-qtmultimedia qml6-module-qt-labs-platform
  qml6-module-qtcore
  qcoro-qt6-dev qtkeychain-qt6-dev nlohmann-json3-dev libboost-dev
  libzxing-dev libcups2-dev libsqlite3-dev sqlite3
  cups-daemon cups-client   # a private cupsd with a raw queue, for the spooler test only
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libgl-dev libegl-dev libxkbcommon-dev
  xvfb xauth libgl1-mesa-dri
  libxcb1-dev   # the shutdown test's window manager and keyboard, on its private X display
  dbus-daemon gnome-keyring   # the real credential store, in a private session, for one test
  at-spi2-core                # the accessibility bus, through which a test reads what the terminal shows
  woff2 fonts-inter   # sources for scripts/update-fonts.sh only; the build uses the committed fonts
  nodejs
  clang libclang-rt-14-dev   # the fuzz preset: clang 14 with libFuzzer and the sanitizers' runtimes
  g++-mingw-w64-x86-64-posix python3   # scripts/check-windows.sh: src/ compiled for Windows, syntax only
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

# npm comes with the nodejs package on some machines and separately on others.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
