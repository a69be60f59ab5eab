#!/usr/bin/env python3
"""The terminal's cold start beside two bare programs on the same Qt, in one run (see bench/README.md).

The bare programs: a login form drawn with the terminal's own Controls style and fonts (two fields and a
button: the toolkit's own cost, the fair anchor for the terminal's login page), and an empty window.
Each round starts every program once, in turn and in a rotating order, on the same X display, and reads
what a person at that screen would see, from outside the programs (bench/xwatch.py):
  - window mapped: from the launch to the X server's MapNotify of the program's window;
  - first content: from the launch to the first drawing into that window after which it shows more than
    one colour (X Damage, then its pixels read back); for the empty window, its first drawing;
  - idle RSS: the program's resident memory a few seconds after that, at rest. Shown for reference only, with
    no target: the login page is seen once in a terminal's life, and most of the gap is the pages the start
    touches, mapped whole by the kernel.
Each is measured on each program's default renderer (the terminal picks Qt Quick's software renderer where
there is no GPU; the bare programs keep Qt's default, OpenGL) and on the same renderer for all (software),
in a fresh home (no caches: a terminal's first start) and warm (the caches kept between starts: the
everyday start). The window's and the first content's ratios against the bare login form on the same
renderer have targets; the exit
status says whether each is within its own.

Nothing leaves the machine: the terminal's addresses point at a closed port on 127.0.0.1 and its HTTP
goes through a proxy on 127.0.0.1 that refuses every connection.
"""

import argparse
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xwatch  # noqa: E402

# Idle memory has none (see the top of this file): its line is printed, never judged.
TARGETS = {"mapped": 1.3, "content": 1.3, "rss": None}
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAMS = ("terminal", "login", "window")
RENDERERS = {"default": {}, "software": {"QT_QUICK_BACKEND": "software"}, "opengl": {"QSG_RHI_BACKEND": "opengl"}}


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


def home_environment(home, cache=None):
    """The variables that give a program a home of its own: its data, configuration, caches (cache, when given)
    and runtime folder inside home, and a session bus address that leads nowhere."""
    return {"HOME": home, "XDG_DATA_HOME": f"{home}/data", "XDG_CONFIG_HOME": f"{home}/config",
            "XDG_CACHE_HOME": cache or f"{home}/cache", "XDG_RUNTIME_DIR": f"{home}/run",
            "DBUS_SESSION_BUS_ADDRESS": f"unix:path={home}/nenhum-barramento"}


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def run_once(command, env, args, cache=None):
    any_frame = os.path.basename(command[0]) == "pdv_bare_window"
    """Launches one program with a fresh home; its mapped and content times (ms) and idle RSS (MiB).
    cache: a folder kept between starts for XDG_CACHE_HOME; a new one inside the home when None."""
    home = tempfile.mkdtemp(prefix="pdv-cold-")
    watch = xwatch.Watch(env["DISPLAY"])
    try:
        env = dict(env)
        env.update(home_environment(home, cache))
        os.makedirs(f"{home}/run", mode=0o700)
        with open(f"{home}/stderr", "wb") as errors:
            launched = time.monotonic_ns()
            process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=errors)
        try:
            deadline = time.monotonic() + args.timeout
            while watch.first_content_ns(any_frame) is None:
                if time.monotonic() > deadline or process.poll() is not None:
                    with open(f"{home}/stderr", "rb") as f:
                        said = f.read().decode(errors="replace")[-2000:]
                    raise RuntimeError(f"{os.path.basename(command[0])}: nenhum conteúdo na janela\n{said}")
                watch.pump(0.05)
            watch.read_pixels = False
            settled = time.monotonic() + args.settle
            while time.monotonic() < settled:
                watch.pump(settled - time.monotonic())
            rss = rss_kib(process.pid) / 1024
        finally:
            process.send_signal(signal.SIGKILL)
            process.wait()
        return (watch.mapped_ns - launched) / 1e6, (watch.first_content_ns(any_frame) - launched) / 1e6, rss
    finally:
        watch.close()
        shutil.rmtree(home, ignore_errors=True)


def measure(programs, env, args, warm, renderer):
    """The rounds of one kind of start on one renderer; per program, a list of (mapped, content, rss)."""
    env = dict(env, **RENDERERS[renderer])
    caches = {name: tempfile.mkdtemp(prefix=f"pdv-cold-cache-{name}-") for name in programs} if warm else {}
    results = {name: [] for name in programs}
    try:
        for name in programs:
            if warm:
                run_once(programs[name], env, argparse.Namespace(timeout=args.timeout, settle=0), caches[name])
        names = list(programs)
        for round_ in range(args.rounds):
            shift = round_ % len(names)
            for name in names[shift:] + names[:shift]:
                results[name].append(run_once(programs[name], env, args, caches.get(name)))
            line = "; ".join(f"{name} {results[name][-1][0]:.0f} / {results[name][-1][1]:.0f} ms, "
                             f"{results[name][-1][2]:.0f} MiB" for name in names)
            print(f"{renderer} {'warm' if warm else 'fresh'} round {round_ + 1} (load {os.getloadavg()[0]:.1f}): "
                  f"{line}", flush=True)
    finally:
        for folder in caches.values():
            shutil.rmtree(folder, ignore_errors=True)
    return results


def report(title, results, rounds, renderer):
    """Prints the medians and the terminal's ratios to each bare program; whether those with a target (the
    same renderer, against the login form) are within it."""
    met = True
    same = renderer != "default"
    print(f"\n{title}: medians of {rounds} rounds (load {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores)")
    print(f"{'':22}{'terminal':>10}{'login':>10}{'window':>10}{'/login':>9}{'/window':>9}{'target':>9}")
    for index, (key, label, unit) in enumerate([("mapped", "window mapped", "ms"), ("content", "first content", "ms"),
                                                ("rss", "idle RSS", "MiB")]):
        medians = {name: statistics.median(r[index] for r in results[name]) for name in PROGRAMS}
        to_login = medians["terminal"] / medians["login"]
        to_window = medians["terminal"] / medians["window"]
        judged = same and TARGETS[key] is not None
        if judged:
            met = met and to_login <= TARGETS[key]
        target = f"{TARGETS[key]:>8.2f}x" if judged else (f"{'no target':>11}" if same else f"{'—':>9}")
        print(f"{label:22}" + "".join(f"{medians[n]:>7.0f}{unit:>3}" for n in PROGRAMS)
              + f"{to_login:>8.2f}x{to_window:>8.2f}x{target}")
    if same:
        print("within the targets" if met else "OUTSIDE the targets")
    else:
        print("(each on its own default renderer: no target)")
    return met


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"), help="build folder (bench preset: the release build and the benchmarks)")
    parser.add_argument("--rounds", type=int, default=6)
    parser.add_argument("--settle", type=float, default=3.0, help="seconds at rest before the RSS is read")
    parser.add_argument("--timeout", type=float, default=60.0)
    parser.add_argument("--renderers", default="default,software",
                        help="comma-separated, of: default (each program's own), software, opengl")
    parser.add_argument("--xvfb", action="store_true", help="own Xvfb display even when DISPLAY is set")
    only = parser.add_mutually_exclusive_group()
    only.add_argument("--fresh", action="store_true", help="only the start in a fresh home")
    only.add_argument("--warm", action="store_true", help="only the everyday start, with the caches kept")
    args = parser.parse_args()
    renderers = args.renderers.split(",")
    for renderer in renderers:
        if renderer not in RENDERERS:
            sys.exit(f"renderizador desconhecido: {renderer}")

    terminal = os.path.join(args.build, "src", "app", "pdv")
    login = os.path.join(args.build, "bench", "pdv_bare_login")
    window = os.path.join(args.build, "bench", "pdv_bare_window")
    for program in (terminal, login, window):
        if not os.access(program, os.X_OK):
            sys.exit(f"não encontrado: {program} (cmake --build --preset bench --target pdv pdv_bare_login "
                     "pdv_bare_window)")

    xvfb = None
    env = dict(os.environ)
    for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "all_proxy", "ALL_PROXY", "MESA_SHADER_CACHE_DIR",
                 "MESA_GLSL_CACHE_DIR", "QT_QUICK_BACKEND", "QSG_RHI_BACKEND"):
        env.pop(name, None)
    if args.xvfb or not env.get("DISPLAY"):
        xvfb, env["DISPLAY"] = xwatch.start_xvfb()
    server, port = closed_port_server()
    assets = tempfile.mkdtemp(prefix="pdv-cold-assets-")
    terminal_assets(assets, port)
    proxy = f"http://127.0.0.1:{port}"
    for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"):
        env[name] = proxy
    env["no_proxy"] = env["NO_PROXY"] = "127.0.0.1,localhost"

    programs = {"terminal": [terminal, "--assets", assets], "login": [login], "window": [window]}
    kinds = [False] if args.fresh else [True] if args.warm else [False, True]
    measured = []
    try:
        for renderer in renderers:
            for warm in kinds:
                measured.append((renderer, warm, measure(programs, env, args, warm, renderer)))
    finally:
        server.close()
        shutil.rmtree(assets, ignore_errors=True)
        if xvfb:
            xvfb.terminate()
            xvfb.wait()

    met = True
    for renderer, warm, results in measured:
        kind = "warm (caches kept between starts)" if warm else "fresh home (no caches)"
        where = "each program's default renderer" if renderer == "default" else f"all on the {renderer} renderer"
        met = report(f"{where}, {kind}", results, args.rounds, renderer) and met
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
