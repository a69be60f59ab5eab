#!/usr/bin/env python3
"""Lists the sections of the terminal's binary that its start touches, for the link to lay them side by side.

Starts the built terminal signed out on a display of its own (Xvfb), its addresses at a closed port on
127.0.0.1, until its login page is on screen and the process has been idle a while (the boot lists done),
twice: under callgrind, for the functions of its own binary that it runs, and with a small preloaded library
that guards the binary's read-only data and notes each page read, for the constants it reads. It writes one
input section per line (".text.<function>", ".rodata.<object>") to src/app/start_up_sections.txt.

An optimised Linux build compiles each function and object into a section of its own and its link places
those sections first (src/app/CMakeLists.txt): the pages a start touches are then few and together instead of
scattered over the whole binary, each fault mapping 64 KiB around it. A name the code no longer has matches
nothing; run this again after large changes (it needs valgrind and a C compiler):

    cmake --build --preset bench --target pdv
    scripts/start-up-sections.py --build build/bench
"""

import argparse
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "bench"))
import cold_start  # noqa: E402
import xwatch  # noqa: E402

SYMBOL = re.compile(r"[A-Za-z_][A-Za-z0-9_.$]*")
# A complete constructor or destructor (C1, D1) is an alias in its base variant's section (C2, D2).
STRUCTOR = re.compile(r"(?<=[0-9A-Za-z_])([CD])1([EI])")
HEADER = """\
# The sections of the terminal's binary that its start touches, up to the login page at rest: the optimised
# Linux link lays them side by side (src/app/CMakeLists.txt). Written by scripts/start-up-sections.py.
"""

# Preloaded into the terminal: takes every access right off the binary's read-only data and, at each page
# first read, writes the page's offset from the binary's base to TRACE_OUT and gives the page back.
PAGE_TRACER = r"""
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

static unsigned long lo, hi, base;
static int out = -1;

static void noteRead(int sig, siginfo_t *info, void *context) {
    (void)context;
    const unsigned long at = (unsigned long)info->si_addr;
    if (at < lo || at >= hi) {
        signal(sig, SIG_DFL);
        return;
    }
    const unsigned long page = at & ~4095UL, offset = page - base;
    if (write(out, &offset, sizeof offset) != sizeof offset) _exit(90);
    mprotect((void *)page, 4096, PROT_READ);
}

__attribute__((constructor)) static void guard(void) {
    const char *first = getenv("TRACE_LO"), *end = getenv("TRACE_HI"), *path = getenv("TRACE_OUT");
    if (!first || !end || !path) return;
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return;
    exe[n] = 0;
    FILE *maps = fopen("/proc/self/maps", "r");
    char line[8192];
    while (fgets(line, sizeof line, maps)) {
        unsigned long from, to, offset;
        char file[4096] = "";
        if (sscanf(line, "%lx-%lx %*s %lx %*s %*s %4095s", &from, &to, &offset, file) >= 3 && offset == 0 &&
            strcmp(file, exe) == 0) {
            base = from;
            break;
        }
    }
    fclose(maps);
    out = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    lo = (base + strtoul(first, 0, 16) + 4095) & ~4095UL;
    hi = (base + strtoul(end, 0, 16)) & ~4095UL;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = noteRead;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigaction(SIGSEGV, &action, 0);
    mprotect((void *)lo, hi - lo, PROT_NONE);
}
"""


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wait_until_idle(pid, quiet_seconds, timeout):
    """Returns once the process has used no CPU for quiet_seconds."""
    deadline = time.monotonic() + timeout
    last, since = cpu_ticks(pid), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.5)
        now = cpu_ticks(pid)
        if now - last > 2:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet_seconds:
            return
    raise RuntimeError("o terminal não ficou em repouso a tempo")


def read_only_data(binary):
    """The first address and the size of the binary's read-only data, what an earlier link laid first included."""
    out = subprocess.run(["readelf", "-S", "-W", binary], check=True, capture_output=True, text=True).stdout
    spans = []
    for line in out.splitlines():
        fields = line.replace("[ ", "[").split()
        if len(fields) > 5 and fields[1] in (".rodata.start_up", ".rodata"):
            spans.append((int(fields[3], 16), int(fields[5], 16)))
    if not spans:
        raise RuntimeError(f"{binary} não tem a seção .rodata")
    start = min(address for address, _ in spans)
    return start, max(address + size for address, size in spans) - start


def symbols(binary):
    """(address, size, name) of every sized symbol."""
    out = subprocess.run(["nm", "-S", "--defined-only", binary], check=True, capture_output=True, text=True).stdout
    found = []
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 4:
            found.append((int(fields[0], 16), int(fields[1], 16), fields[3]))
    return found


class Terminal:
    """The environment of a signed-out start whose addresses lead nowhere."""

    def __init__(self, work, display, port):
        assets = os.path.join(work, "assets")
        os.makedirs(assets)
        cold_start.terminal_assets(assets, port)
        self.assets, self.work, self.display, self.port = assets, work, display, port

    def start(self, command, extra_env):
        home = tempfile.mkdtemp(dir=self.work)
        os.makedirs(f"{home}/run", mode=0o700)
        env = {name: value for name, value in os.environ.items()
               if name not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_QUICK_BACKEND", "QSG_RHI_BACKEND")}
        env.update(cold_start.home_environment(home))
        env.update({"DISPLAY": self.display, "QT_QUICK_BACKEND": "software"})
        for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"):
            env[name] = f"http://127.0.0.1:{self.port}"
        env.update(extra_env)
        return subprocess.Popen(command + ["--assets", self.assets], env=env, stdout=subprocess.DEVNULL,
                                stderr=open(os.path.join(home, "stderr"), "wb"))

    def wait_for_login_at_rest(self, process, timeout):
        watch = xwatch.Watch(self.display)
        try:
            deadline = time.monotonic() + timeout
            while watch.first_content_ns() is None:
                if time.monotonic() > deadline or process.poll() is not None:
                    raise RuntimeError("o terminal não mostrou a página de login")
                watch.pump(0.2)
        finally:
            watch.close()
        wait_until_idle(process.pid, 10, timeout)


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGKILL)
        process.wait()


def functions_run(terminal, binary, defined, timeout):
    profile = os.path.join(terminal.work, "callgrind.out")
    process = terminal.start(["valgrind", "--tool=callgrind", "--demangle=no", "--dump-instr=no",
                              "--compress-strings=no", "--compress-pos=no",
                              f"--callgrind-out-file={profile}", binary], {})
    try:
        terminal.wait_for_login_at_rest(process, timeout)
        # Written while it runs: its way out is not part of the start.
        subprocess.run(["callgrind_control", "--dump", str(process.pid)], check=True, stdout=subprocess.DEVNULL)
        profile += ".1"
        while not os.path.exists(profile):
            time.sleep(0.5)
        wait_until_idle(process.pid, 3, timeout)
    finally:
        stop(process)
    # The profile names each function once with its object, and the object may be given only where it
    # changes: a function is the binary's own when the binary defines its symbol.
    own = {name for _, _, name in defined if SYMBOL.fullmatch(name)}
    names = set()
    with open(profile, errors="replace") as f:
        for line in f:
            if line.startswith(("fn=", "cfn=")):
                name = line.split("=", 1)[1].strip().split("'")[0]
                if name in own:
                    names.update({name, STRUCTOR.sub(r"\g<1>2\g<2>", name)})
    # A function's jump tables are in a read-only section named after it.
    return {".text." + name for name in names} | {".rodata." + name for name in names}


def constants_read(terminal, binary, defined, timeout):
    tracer = os.path.join(terminal.work, "page_tracer.so")
    source = os.path.join(terminal.work, "page_tracer.c")
    with open(source, "w") as f:
        f.write(PAGE_TRACER)
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", tracer, source], check=True)
    rodata, rodata_size = read_only_data(binary)
    pages_file = os.path.join(terminal.work, "pages")
    process = terminal.start([binary], {"LD_PRELOAD": tracer, "TRACE_LO": f"{rodata:x}",
                                        "TRACE_HI": f"{rodata + rodata_size:x}", "TRACE_OUT": pages_file})
    try:
        terminal.wait_for_login_at_rest(process, timeout)
    finally:
        stop(process)
    with open(pages_file, "rb") as f:
        data = f.read()
    pages = set(struct.unpack(f"<{len(data) // 8}Q", data))
    names = set()
    for address, size, name in defined:
        if rodata <= address < rodata + rodata_size and size and SYMBOL.fullmatch(name):
            first, last = address // 4096 * 4096, (address + size - 1) // 4096 * 4096
            if any(page in pages for page in range(first, last + 1, 4096)):
                names.add(name)
    return {".rodata." + name for name in names}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"))
    parser.add_argument("--output", default=os.path.join(ROOT, "src", "app", "start_up_sections.txt"))
    parser.add_argument("--timeout", type=float, default=600)
    args = parser.parse_args()
    binary = os.path.realpath(os.path.join(args.build, "src", "app", "pdv"))

    work = tempfile.mkdtemp(prefix="pdv-start-up-sections-")
    xvfb, display = xwatch.start_xvfb()
    server, port = cold_start.closed_port_server()
    try:
        terminal = Terminal(work, display, port)
        defined = symbols(binary)
        constants = constants_read(terminal, binary, defined, args.timeout)
        functions = functions_run(terminal, binary, defined, args.timeout)
        if not functions or not constants:
            raise RuntimeError("nenhuma seção do terminal foi tocada: o terminal iniciou?")
        with open(args.output, "w") as f:
            f.write(HEADER)
            f.write("".join(name + "\n" for name in sorted(functions) + sorted(constants)))
        print(f"{len(functions) // 2} funções e {len(constants)} constantes em {os.path.relpath(args.output, ROOT)}")
    finally:
        xvfb.terminate()
        server.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
