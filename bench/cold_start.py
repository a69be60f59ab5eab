#!/usr/bin/env python3
"""The terminal's cold start beside the bare program, in one run (see bench/README.md).

Each round starts both programs once, in alternating order, on the same X display, and reads from their
start-up trace (PDV_STARTUP_TRACE):
  - window mapped: from the launch to the window's first expose;
  - first frame with content: from the launch to the first frame showing the login page (the bare
    program's first frame);
  - idle RSS: resident memory a few seconds after that frame, at rest on the login page.
Two starts are measured, both programs alike, and each is printed with its medians and ratios against the
targets:
  - fresh home: every start in a new home, without the caches of an earlier start: the first start of a
    terminal, where the graphics driver compiles every shader of the first page;
  - warm: one unmeasured start first, then the caches (XDG_CACHE_HOME: the driver's and Qt's shader
    caches) kept from one start to the next, the rest of the home new each time: the everyday start.
The exit status says whether every figure printed is within its target.

Nothing leaves the machine: the terminal's addresses point at a closed port on 127.0.0.1 and its HTTP
goes through a proxy on 127.0.0.1 that refuses every connection.
"""

import argparse
import os
import select
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

TARGETS = {"mapped": 1.3, "content": 1.5, "rss": 1.3}
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def closed_port_server():
    """A listener on 127.0.0.1 that closes every connection: the proxy and the addresses lead nowhere."""
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(64)

    def serve():
        while True:
            try:
                connection, _ = server.accept()
                connection.close()
            except OSError:
                return

    threading.Thread(target=serve, daemon=True).start()
    return server, server.getsockname()[1]


def terminal_assets(folder, port):
    base = f"http://127.0.0.1:{port}"
    lines = "\n".join([
        f"COMPARTILHADOR_SOCKET_IO_URL={base}",
        f"LOCALIDADES_BASE_URL={base}/localidades",
        f"POWERSYNC_SERVICE={base}",
        f"POWERSYNC_AUTH_URL={base}/api/v1/powersync/token",
        f"BACKEND_BASE_URL={base}/api/v1",
        f"COMPARTILHADOR_BASE_URL={base}/compartilhador/api/v1",
        f"GESTOR_BASE_URL={base}/gestor",
    ]) + "\n"
    for name in (".env", ".env.prod", ".env.dev", ".env.hom"):
        with open(os.path.join(folder, name), "w") as f:
            f.write(lines)
    os.makedirs(os.path.join(folder, "environment_values"), exist_ok=True)
    with open(os.path.join(folder, "environment_values", "environment.json"), "w") as f:
        f.write(f'{{"baseUrl": "{base}/api/v1"}}\n')


def start_xvfb():
    read, write = os.pipe()
    process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                               pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise RuntimeError("Xvfb não iniciou")
        number += chunk
    os.close(read)
    return process, ":" + number.decode().strip()


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def run_once(command, env, settle, timeout, cache=None):
    """Launches one program with a fresh home; its mapped and content times (ms) and idle RSS (MiB).
    cache: a folder kept between starts for XDG_CACHE_HOME; a new one inside the home when None."""
    home = tempfile.mkdtemp(prefix="pdv-cold-")
    try:
        env = dict(env)
        env.update({"HOME": home, "XDG_DATA_HOME": f"{home}/data", "XDG_CONFIG_HOME": f"{home}/config",
                    "XDG_CACHE_HOME": cache or f"{home}/cache", "XDG_RUNTIME_DIR": f"{home}/run",
                    "DBUS_SESSION_BUS_ADDRESS": f"unix:path={home}/nenhum-barramento", "PDV_STARTUP_TRACE": "1"})
        os.makedirs(f"{home}/run", mode=0o700)
        launched = time.monotonic_ns()
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        marks = {}
        buffer = b""
        deadline = time.monotonic() + timeout
        try:
            while "content" not in marks:
                left = deadline - time.monotonic()
                if left <= 0 or process.poll() is not None:
                    raise RuntimeError(f"{os.path.basename(command[0])}: sem o primeiro quadro com conteúdo\n"
                                       + buffer.decode(errors="replace")[-2000:])
                ready, _, _ = select.select([process.stderr], [], [], left)
                if not ready:
                    continue
                chunk = os.read(process.stderr.fileno(), 65536)
                buffer += chunk
                for line in buffer.split(b"\n"):
                    parts = line.split()
                    if len(parts) == 3 and parts[0] == b"pdv-startup":
                        marks.setdefault(parts[1].decode(), (int(parts[2]) - launched) / 1e6)
            time.sleep(settle)
            rss = rss_kib(process.pid) / 1024
        finally:
            process.send_signal(signal.SIGKILL)
            process.wait()
        return marks["mapped"], marks["content"], rss
    finally:
        shutil.rmtree(home, ignore_errors=True)


def measure(programs, env, args, warm):
    """The rounds of one kind of start; per program, a list of (mapped, content, rss)."""
    caches = {name: tempfile.mkdtemp(prefix=f"pdv-cold-cache-{name}-") for name in programs} if warm else {}
    results = {name: [] for name in programs}
    try:
        for name in programs:
            if warm:
                run_once(programs[name], env, 0, args.timeout, caches[name])
        for round_ in range(args.rounds):
            order = ["terminal", "bare"] if round_ % 2 == 0 else ["bare", "terminal"]
            for name in order:
                results[name].append(run_once(programs[name], env, args.settle, args.timeout, caches.get(name)))
            t, b = results["terminal"][-1], results["bare"][-1]
            print(f"{'warm' if warm else 'fresh'} round {round_ + 1}: terminal {t[0]:.0f} / {t[1]:.0f} ms, "
                  f"{t[2]:.0f} MiB; bare {b[0]:.0f} / {b[1]:.0f} ms, {b[2]:.0f} MiB", flush=True)
    finally:
        for folder in caches.values():
            shutil.rmtree(folder, ignore_errors=True)
    return results


def report(title, results, rounds):
    """Prints the medians and ratios; whether all are within their targets."""
    met = True
    print(f"\n{title}: medians of {rounds} rounds (load {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores)")
    print(f"{'':28}{'terminal':>10}{'bare':>10}{'ratio':>9}{'target':>9}")
    for index, (key, label, unit) in enumerate([("mapped", "window mapped", "ms"),
                                                ("content", "first frame with content", "ms"),
                                                ("rss", "idle RSS at the login page", "MiB")]):
        ours = statistics.median(r[index] for r in results["terminal"])
        theirs = statistics.median(r[index] for r in results["bare"])
        ratio = ours / theirs
        met = met and ratio <= TARGETS[key]
        print(f"{label:28}{ours:>8.0f}{unit:>2}{theirs:>8.0f}{unit:>2}{ratio:>8.2f}x{TARGETS[key]:>8.2f}x")
    print("within the targets" if met else "OUTSIDE the targets")
    return met


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"), help="build folder (bench preset)")
    parser.add_argument("--rounds", type=int, default=8)
    parser.add_argument("--settle", type=float, default=3.0, help="seconds at rest before the RSS is read")
    parser.add_argument("--timeout", type=float, default=60.0)
    parser.add_argument("--xvfb", action="store_true", help="own Xvfb display even when DISPLAY is set")
    only = parser.add_mutually_exclusive_group()
    only.add_argument("--fresh", action="store_true", help="only the start in a fresh home")
    only.add_argument("--warm", action="store_true", help="only the everyday start, with the caches kept")
    args = parser.parse_args()

    terminal = os.path.join(args.build, "src", "app", "pdv")
    bare = os.path.join(args.build, "bench", "pdv_bare_window")
    for program in (terminal, bare):
        if not os.access(program, os.X_OK):
            sys.exit(f"não encontrado: {program} (cmake --build --preset bench --target pdv pdv_bare_window)")

    xvfb = None
    env = dict(os.environ)
    for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "all_proxy", "ALL_PROXY", "MESA_SHADER_CACHE_DIR",
                 "MESA_GLSL_CACHE_DIR"):
        env.pop(name, None)
    if args.xvfb or not env.get("DISPLAY"):
        xvfb, env["DISPLAY"] = start_xvfb()
    server, port = closed_port_server()
    assets = tempfile.mkdtemp(prefix="pdv-cold-assets-")
    terminal_assets(assets, port)
    proxy = f"http://127.0.0.1:{port}"
    for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"):
        env[name] = proxy
    env["no_proxy"] = env["NO_PROXY"] = "127.0.0.1,localhost"

    programs = {"terminal": [terminal, "--assets", assets], "bare": [bare]}
    kinds = [False] if args.fresh else [True] if args.warm else [False, True]
    measured = []
    try:
        for warm in kinds:
            measured.append((warm, measure(programs, env, args, warm)))
    finally:
        server.close()
        shutil.rmtree(assets, ignore_errors=True)
        if xvfb:
            xvfb.terminate()
            xvfb.wait()

    met = True
    for warm, results in measured:
        title = "Warm (caches kept between starts)" if warm else "Fresh home (no caches)"
        met = report(title, results, args.rounds) and met
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
