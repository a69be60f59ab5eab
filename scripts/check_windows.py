#!/usr/bin/env python3
"""Syntax-only compile of every unit of src/ for Windows (see check-windows.sh).

The build's own compile commands (compile_commands.json: the unity batches and the units left out of them)
are turned into Windows compiles: the Linux-only flags go, the Qt mkspec becomes win32-g++, the definitions a
Windows build of Qt sets are added, and the libraries that live in /usr/include are reached through a folder
of their own, so that no Linux system header is seen. The libraries' precompiled header is built once by the
cross compiler, as a Windows build would, so each batch does not parse it again."""

import concurrent.futures
import json
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"

# A Windows build does not compile these: CUPS is how Linux reaches installed printers.
LINUX_ONLY_UNITS = {"src/infrastructure/platform/spooler/cups_backend.cpp"}

# What Qt's win32-g++ build sets for every target.
WINDOWS_DEFINES = ["-DUNICODE", "-D_UNICODE", "-DWIN32", "-DWIN64", "-D_WIN64", "-DMINGW_HAS_SECURE_API=1"]

# The libraries found in /usr/include by the Linux build; only these are shown to the cross compiler.
SHARED_HEADERS = ["nlohmann", "boost", "ZXing", "qt6keychain", "sqlite3.h", "sqlite3ext.h"]

DROPPED = ("-fsanitize", "-fno-sanitize", "-g", "-fPIC", "-fPIE", "-Winvalid-pch", "-fno-omit-frame-pointer",
           "-Werror", "-fdiagnostics-color", "-MD", "-MMD")
WITH_VALUE = {"-o", "-c", "-x", "-MF", "-MT", "-MQ"}


class Compile:
    """One compile command of the build: its source, the units of src/ it compiles, its flags."""

    def __init__(self, entry):
        arguments = list(entry["arguments"]) if "arguments" in entry else shlex.split(entry["command"])
        self.directory = entry["directory"]
        self.source = pathlib.Path(self.directory, entry["file"]).resolve()
        self.pch = None
        self.flags = []
        skip = False
        for i, arg in enumerate(arguments[1:], start=1):
            if skip:
                skip = False
            elif arg in WITH_VALUE:
                skip = True
            elif arg == "-include" and arguments[i + 1].endswith("cmake_pch.hxx"):
                self.pch = arguments[i + 1]
                skip = True
            elif arg.startswith(DROPPED) or i == len(arguments) - 1:
                continue
            else:
                self.flags.append(arg.replace("/mkspecs/linux-g++", "/mkspecs/win32-g++"))
        self.units = set()
        if "Unity" in self.source.parts and self.source.exists():
            for path in re.findall(r'^#include\s+"([^"]+)"', self.source.read_text(), re.M):
                self.units.add(pathlib.Path(path).resolve())
        else:
            self.units.add(self.source)
        self.units = {u for u in self.units if SRC in u.parents}


def run(command, directory):
    result = subprocess.run(command, cwd=directory, capture_output=True, text=True)
    return result.returncode, result.stderr


def main():
    build_dir = (ROOT / sys.argv[1]).resolve()
    compiler = sys.argv[2]
    entries = json.loads((build_dir / "compile_commands.json").read_text())
    compiles = [Compile(e) for e in entries]
    pch_builds = {str(c.source.parent / "cmake_pch.hxx"): c for c in compiles
                  if c.source.name == "cmake_pch.hxx.cxx"}
    checked = [c for c in compiles if c.units and c.source.name != "cmake_pch.hxx.cxx"]
    only = sys.argv[3] if len(sys.argv) > 3 else ""

    wanted = {u for u in SRC.rglob("*.cpp") if str(u.relative_to(ROOT)) not in LINUX_ONLY_UNITS}
    covered = set().union(*(c.units for c in checked))
    for unit in sorted(wanted - covered):
        print(f"check-windows: nenhum comando do build compila {unit.relative_to(ROOT)}", file=sys.stderr)
    if wanted - covered:
        return 1
    if only:
        checked = [c for c in checked if any(only in str(u) for u in c.units)]
    with tempfile.TemporaryDirectory(prefix="pdv-windows-") as folder:
        tmp = pathlib.Path(folder)
        headers = tmp / "include"
        headers.mkdir()
        for name in SHARED_HEADERS:
            target = pathlib.Path("/usr/include", name)
            if target.exists():
                (headers / name).symlink_to(target)
        extra = WINDOWS_DEFINES + ["-isystem", str(headers)]

        # A batch that holds a unit only Linux compiles is checked as the batch a Windows build would make.
        for index, compile in enumerate(checked):
            if compile.units - wanted:
                text = compile.source.read_text()
                for unit in compile.units - wanted:
                    text = re.sub(rf'^#include\s+"{re.escape(str(unit))}"\n', "", text, flags=re.M)
                compile.source = tmp / f"windows_batch{index}.cxx"
                compile.source.write_text(text)
                compile.units &= wanted

        # The precompiled headers the checked commands use, built by the cross compiler beside a copy.
        windows_pch = {}
        for index, original in enumerate(sorted({c.pch for c in checked if c.pch})):
            build = pch_builds.get(original)
            copy = tmp / f"pch{index}" / "cmake_pch.hxx"
            copy.parent.mkdir()
            shutil.copy(original, copy)
            if build is not None:
                code, errors = run([compiler] + build.flags + extra + ["-x", "c++-header", str(copy), "-o",
                                                                       str(copy) + ".gch"], build.directory)
                if code != 0:
                    print(f"check-windows: o cabeçalho pré-compilado {original} não compila para o Windows:\n"
                          f"{errors}", file=sys.stderr)
                    return 1
            windows_pch[original] = str(copy)

        def check(compile):
            command = [compiler] + compile.flags + extra + ["-fsyntax-only"]
            if compile.pch:
                command += ["-include", windows_pch[compile.pch]]
            return compile, *run(command + [str(compile.source)], compile.directory)

        failed = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            for compile, code, errors in pool.map(check, checked):
                if code != 0:
                    failed.append(compile)
                    names = ", ".join(sorted(str(u.relative_to(ROOT)) for u in compile.units))
                    print(f"check-windows: não compila para o Windows ({names}):\n{errors}", file=sys.stderr)
        print(f"check-windows: {len(wanted)} unidades de src/ em {len(checked)} compilações; "
              f"{len(failed)} com erro")
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
