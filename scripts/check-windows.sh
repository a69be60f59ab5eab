#!/usr/bin/env bash
# Compiles every unit of src/ for Windows in syntax-only mode with Debian's mingw-w64 C++ compiler, against
# the Qt headers, with each unit's own flags from a configured build and the definitions a Windows build
# sets. The Windows-only units (the print spooler, the wake lock) are compiled by no Linux build, so this is
# where a mistake in them shows before a Windows build meets it. The CUPS unit is left out: a Windows build
# does not compile it.
#
#   scripts/check-windows.sh [build dir [part of a unit's path]]
#
# The build dir (default build/ci) must have been built once, for its generated headers. With a path part,
# only the batches holding a unit whose path contains it are compiled (to replay one failure quickly).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build/ci}
compiler=${PDV_MINGW_CXX:-x86_64-w64-mingw32-g++-posix}

if ! command -v "$compiler" >/dev/null 2>&1; then
    echo "check-windows: $compiler não encontrado (scripts/install-deps.sh instala g++-mingw-w64-x86-64-posix)" >&2
    exit 1
fi
if [[ ! -f $build_dir/compile_commands.json ]]; then
    echo "check-windows: $build_dir/compile_commands.json não existe; configure e compile essa pasta antes" >&2
    exit 1
fi

exec python3 scripts/check_windows.py "$build_dir" "$compiler" "${2:-}"
