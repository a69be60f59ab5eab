#!/usr/bin/env bash
# Builds the terminal for Windows (x86_64, mingw-w64) on Debian and lays out a folder that runs there,
# zipped. Debian ships no Qt for mingw, so the Qt modules the terminal links and its libraries are
# cross-built from Debian's own source packages, at the versions the Linux build uses, so that Debian's
# host tools (moc, rcc, qmlcachegen, qsb …) match them.
#
#   scripts/build-windows.sh            everything: dependencies, pdv.exe, build/windows-package/pdv-windows.zip
#   scripts/build-windows.sh deps       only the cross-built dependencies
#   scripts/build-windows.sh probe      Qt's base module, SQLite and the platform code's driver (tests/windows)
#
# PDV_WINDOWS_JOBS (default: the number of cores) caps the compile jobs. The Qt modules are installed
# into build/windows-deps/qt-prefix, the libraries into build/windows-deps/libs-prefix, each stamped in
# build/windows-deps/stamps when done; a second run skips what is stamped and resumes an interrupted
# module where ninja left it, so a small machine can finish over several runs.
#
# The sources come through a private apt configuration under build/windows-deps/apt whose deb-src
# entries are made from the machine's own apt sources; the system's sources and lists are untouched.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

jobs=${PDV_WINDOWS_JOBS:-$(nproc)}
deps=$root/build/windows-deps
src=$deps/src
apt_dir=$deps/apt
triple=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64-x86_64.cmake
host_cmake=/usr/lib/x86_64-linux-gnu/cmake

log() { printf 'build-windows: %s\n' "$*" >&2; }

install_packages() {
    local wanted=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
                  cmake ninja-build dpkg-dev zip xz-utils
                  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev-tools qt6-shader-baker qt6-shadertools-dev
                  qt6-l10n-tools nlohmann-json3-dev libboost-dev tcl
                  wine64 cups-daemon nodejs xvfb xdotool x11-apps netpbm)   # for scripts/test-windows.sh
    local missing=() p
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    log "instalando ${missing[*]}"
    local sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
        --no-install-recommends "${missing[@]}"
}

# deb-src twins of the machine's enabled binary entries, in both of apt's formats.
write_private_sources() {
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    rm -f "$apt_dir/sources.list.d/"*
    local f n=0
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f $f ]] || continue
        sed -E 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
        n=$((n + 1))
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $f ]] || continue
        sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" > "$apt_dir/sources.list.d/$(basename "$f" .list)-src.list"
        n=$((n + 1))
    done
    ((n)) || { log "nenhuma fonte apt encontrada em /etc/apt"; exit 1; }
}

private_apt() {
    "$@" -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" \
        -o APT::Sandbox::User=root
}

# apt-get source <package>=<version>; the unpacked tree is $src/<package>.
fetch_source() {
    local package=$1
    [[ -f $src/$package/.fetched ]] && return 0
    if [[ ! -f $apt_dir/lists/.updated ]]; then
        write_private_sources
        private_apt apt-get update -qq
        touch "$apt_dir/lists/.updated"
    fi
    mkdir -p "$src/dl-$package"
    if ! (cd "$src/dl-$package" && private_apt apt-get source -qq --only-source "$package"); then
        log "o pacote-fonte $package não pôde ser baixado pelas fontes apt desta máquina"
        return 1
    fi
    local tree
    tree=$(find "$src/dl-$package" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    [[ -n $tree ]] || { log "apt-get source $package não produziu uma árvore"; exit 1; }
    rm -rf "$src/$package"
    mv "$tree" "$src/$package"
    rm -rf "$src/dl-$package"
    touch "$src/$package/.fetched"
}


qt_prefix=$deps/qt-prefix
stamps=$deps/stamps
libs_prefix=$deps/libs-prefix

# Configures (once), builds and installs one CMake project; stamped so that a later run skips it.
cmake_project() {
    local name=$1 source=$2 prefix=$3
    shift 3
    [[ -f $stamps/$name ]] && return 0
    local build=$deps/build/$name
    mkdir -p "$stamps" "$build"
    log "$name: compilando em $build ($jobs tarefas)"
    local start=$SECONDS
    if [[ ! -f $build/build.ninja ]]; then
        cmake -S "$source" -B "$build" -G Ninja -Wno-dev \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$prefix" \
            -DCMAKE_FIND_ROOT_PATH="$qt_prefix;$libs_prefix" \
            -DCMAKE_PREFIX_PATH="$qt_prefix;$libs_prefix" "$@"
    fi
    cmake --build "$build" --parallel "$jobs"
    cmake --install "$build"
    echo "$((SECONDS - start))" > "$stamps/$name"
    log "$name: pronto em $((SECONDS - start)) s"
}

# The Qt modules: all into one prefix, as Qt's own installers lay them out, so that the plugins and QML
# modules sit where the libraries look for them.
qt_module() {
    local name=$1
    shift
    fetch_source "$name"
    cmake_project "$name" "$src/$name" "$qt_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DQT_BUILD_EXAMPLES_BY_DEFAULT=OFF -DQT_BUILD_TESTS_BY_DEFAULT=OFF \
        -DQT_GENERATE_SBOM=OFF "$@"
}

build_qtbase() {
    # Debian's source leaves out the bundled SQLite, iaccessible2 and wintab; the terminal brings its own
    # SQLite, and the features behind the other two (tablets, a11y bridges) are of no use at a counter.
    qt_module qt6-base \
        -DFEATURE_sql=OFF -DFEATURE_testlib=OFF -DFEATURE_printsupport=OFF \
        -DFEATURE_widgets=OFF -DFEATURE_dbus=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_tabletevent=OFF -DFEATURE_accessibility=OFF -DFEATURE_direct2d=OFF \
        -DFEATURE_openssl=OFF -DFEATURE_schannel=ON \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
        -DFEATURE_system_doubleconversion=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF \
        -DFEATURE_sql_sqlite=OFF -DFEATURE_sql_odbc=OFF
}

build_qt_modules() {
    build_qtbase
    qt_module qt6-shadertools
    qt_module qt6-declarative -DFEATURE_qml_debug=OFF -DFEATURE_quick_designer=OFF \
        -DFEATURE_qml_profiler=OFF -DFEATURE_qml_preview=OFF -DFEATURE_quickcontrols2_fusion=OFF \
        -DFEATURE_quickcontrols2_imagine=OFF -DFEATURE_quickcontrols2_universal=OFF \
        -DFEATURE_quickcontrols2_macos=OFF -DFEATURE_quickcontrols2_ios=OFF
    qt_module qt6-svg
    qt_module qt6-websockets
    qt_module qt6-multimedia -DFEATURE_spatialaudio=OFF -DFEATURE_gstreamer=OFF -DFEATURE_ffmpeg=OFF
}

# SQLite: the amalgamation is generated by the source tree's own host build (it needs tclsh), then
# compiled once for Windows into a static library with the options the terminal relies on.
build_sqlite() {
    [[ -f $stamps/sqlite3 ]] && return 0
    fetch_source sqlite3
    local start=$SECONDS amalgamation=$deps/build/sqlite3-host
    mkdir -p "$amalgamation" "$libs_prefix/include" "$libs_prefix/lib" "$stamps"
    if [[ ! -f $amalgamation/sqlite3.c ]]; then
        (cd "$amalgamation" && "$src/sqlite3/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
    fi
    local obj=$deps/build/sqlite3.obj
    $triple-gcc-posix -O2 -c "$amalgamation/sqlite3.c" -o "$obj" \
        -DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_WAL_SYNCHRONOUS=1 -DSQLITE_DQS=0 \
        -DSQLITE_ENABLE_FTS5 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_WIN32_MALLOC
    rm -f "$libs_prefix/lib/libsqlite3.a"
    $triple-gcc-ar-posix rcs "$libs_prefix/lib/libsqlite3.a" "$obj"
    cp "$amalgamation/sqlite3.h" "$amalgamation/sqlite3ext.h" "$libs_prefix/include/"
    echo "$((SECONDS - start))" > "$stamps/sqlite3"
}

# The header-only libraries come from the host's packages: they are the same files on every platform.
link_header_only() {
    mkdir -p "$libs_prefix/include" "$libs_prefix/share/cmake"
    ln -sfn /usr/include/nlohmann "$libs_prefix/include/nlohmann"
    ln -sfn /usr/include/boost "$libs_prefix/include/boost"
    ln -sfn /usr/share/cmake/nlohmann_json "$libs_prefix/share/cmake/nlohmann_json"
}

build_libraries() {
    build_sqlite
    link_header_only
    fetch_source zxing-cpp
    cmake_project zxing-cpp "$src/zxing-cpp" "$libs_prefix" -DBUILD_SHARED_LIBS=OFF \
        -DBUILD_EXAMPLES=OFF -DBUILD_BLACKBOX_TESTS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYTHON_MODULE=OFF
    fetch_source qcoro
    cmake_project qcoro "$src/qcoro" "$libs_prefix" -DUSE_QT_VERSION=6 -DBUILD_SHARED_LIBS=OFF \
        -DBUILD_TESTING=OFF -DQCORO_BUILD_EXAMPLES=OFF -DQCORO_WITH_QTDBUS=OFF \
        -DQCORO_WITH_QTWEBSOCKETS=OFF -DQCORO_WITH_QTQUICK=OFF -DQCORO_WITH_QTTEST=OFF \
        -DQCORO_WITH_QTDBUS=OFF -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake"
    fetch_source qtkeychain
    cmake_project qtkeychain "$src/qtkeychain" "$libs_prefix" -DBUILD_WITH_QT6=ON \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_TEST_APPLICATION=OFF -DBUILD_TRANSLATIONS=OFF \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake"
}

out=$root/build/windows-package
mingw_dll_dirs=("/usr/lib/gcc/$triple/12-posix" "/usr/$triple/lib")

# Copies into $2 every DLL that $1 imports, and theirs in turn, from the Qt prefix and the mingw
# runtime; Windows' own DLLs are not found there and stay out.
copy_imported_dlls() {
    local binary=$1 folder=$2 dll found dir
    for dll in $($triple-objdump -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
        [[ -f $folder/$dll ]] && continue
        found=
        for dir in "$qt_prefix/bin" "${mingw_dll_dirs[@]}"; do
            if [[ -f $dir/$dll ]]; then found=$dir/$dll; break; fi
        done
        [[ -n $found ]] || continue
        cp "$found" "$folder/"
        copy_imported_dlls "$found" "$folder"
    done
}

# The Windows-only platform code with a driver of its own (tests/windows): it needs only Qt Core and Gui,
# and SQLite.
build_probe() {
    local build=$deps/build/probe
    cmake -S "$root/tests/windows" -B "$build" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_FIND_ROOT_PATH="$qt_prefix;$libs_prefix" -DCMAKE_PREFIX_PATH="$qt_prefix;$libs_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" >/dev/null
    cmake --build "$build" --parallel "$jobs"
    rm -rf "$out/probe"
    mkdir -p "$out/probe"
    mkdir -p "$out/probe/platforms"
    cp "$build/pdv_windows_probe.exe" "$out/probe/"
    cp "$qt_prefix/plugins/platforms/qwindows.dll" "$out/probe/platforms/"
    copy_imported_dlls "$out/probe/pdv_windows_probe.exe" "$out/probe"
    copy_imported_dlls "$out/probe/platforms/qwindows.dll" "$out/probe"
    log "sonda da plataforma em $out/probe"
}

build_terminal() {
    cmake --preset windows
    cmake --build --preset windows --target pdv --parallel "$jobs"
}

# The folder that runs on Windows: pdv.exe beside its DLLs, the plugins Qt loads from the executable's
# folder, the QML modules the screens import under qml/, then zipped.
lay_out() {
    local bin=$root/build/windows/src/app folder=$out/pdv plugin module
    rm -rf "$folder" "$out/pdv-windows.zip"
    mkdir -p "$folder/qml"
    cp "$bin/pdv.exe" "$folder/"
    find "$root/build/windows" -name "*.dll" | while read -r module; do
        cp "$module" "$folder/"
    done
    for plugin in platforms/qwindows.dll tls/qschannelbackend.dll imageformats/qsvg.dll \
                  imageformats/qjpeg.dll iconengines/qsvgicon.dll networkinformation/qnetworklistmanager.dll \
                  multimedia/windowsmediaplugin.dll; do
        [[ -f $qt_prefix/plugins/$plugin ]] || { log "sem o plugin $plugin"; continue; }
        mkdir -p "$folder/$(dirname "$plugin")"
        cp "$qt_prefix/plugins/$plugin" "$folder/$plugin"
    done
    # The QML modules the screens import, as Qt's own scanner finds them in the sources.
    /usr/lib/qt6/libexec/qmlimportscanner -rootPath "$root/src" -importPath "$qt_prefix/qml" |
        sed -n 's/^ *"path": "\(.*\)",*$/\1/p' | sort -u | while read -r module; do
            [[ $module == "$qt_prefix/qml/"* ]] || continue
            mkdir -p "$folder/qml/${module#"$qt_prefix/qml/"}"
            cp -r "$module/." "$folder/qml/${module#"$qt_prefix/qml/"}/"
        done
    local binary
    for binary in "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll $(find "$folder/qml" -name '*.dll'); do
        copy_imported_dlls "$binary" "$folder"
    done
    (cd "$out" && zip -qr pdv-windows.zip pdv)
    log "pronto: $out/pdv-windows.zip ($(du -h "$out/pdv-windows.zip" | cut -f1))"
}

case ${1:-all} in
    fetch) shift; for p in "$@"; do fetch_source "$p"; done ;;
    qtbase) install_packages; build_qtbase ;;
    probe) install_packages; build_qtbase; build_sqlite; build_probe ;;
    deps) install_packages; build_qt_modules; build_libraries ;;
    sqlite) build_sqlite ;;
    all) install_packages; build_qtbase; build_sqlite; build_probe; build_qt_modules; build_libraries; build_terminal; lay_out ;;
    *) echo "uso: scripts/build-windows.sh [deps]" >&2; exit 2 ;;
esac
