#!/usr/bin/env python3
"""A big restaurant's first sync in the terminal's own window, watched from outside (see bench/README.md).

Starts the loopback back office with a generated restaurant (tests/peers/backoffice/large_seed.js), then the
terminal on an X display of its own; types the demo user and password into the login page and presses Enter,
as a keyboard at the X server does (XTest); then follows, through the X server (bench/xwatch.py), every
drawing into the window while the loading layer's animation turns, and sends the window a window manager's
ping every 10 ms, which the toolkit answers on the UI thread, as it would handle a key or a click.

The time each ping waits for its answer is how long the UI thread kept input waiting: the longest is the
stall figure, and the verdict is whether none waited more than 100 ms. The gaps between drawings are
printed too, but they measure the animation as much as the thread: its GIF draws a frame every 80 ms, each
through two timers, so a gap is that pace plus how late those timers ran. Prints the longest waits and
gaps and when they came, the time from Enter to the home page and the terminal's peak resident memory. A
picture of the window at the end goes to --picture.

    bench/first_sync_window.py [--seed full|ci] [--busy N]

--busy N runs N processes spinning on the CPU meanwhile, to see the same under load. Nothing leaves the
machine: the terminal talks to the back office on 127.0.0.1 only, through a proxy that refuses the rest.
"""

import argparse
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xwatch  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TARGET_MS = 100
# The loading animation's own pace (the delay of each frame of its GIF): a gap between two drawings is at
# least this long with the UI thread idle.
ANIMATION_FRAME_MS = 80


def closed_proxy():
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
    return server, f"http://127.0.0.1:{server.getsockname()[1]}"


def start_back_office(seed, data, build):
    # The back office reads the schema the build wrote from the terminal's tables.
    env = dict(os.environ, PDV_BACKOFFICE_SCHEMA_DIR=os.path.join(build, "backoffice"))
    process = subprocess.Popen(["node", os.path.join(ROOT, "tests", "peers", "backoffice"), "--port-base", "0",
                                "--data", data, "--large-seed", seed],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True, env=env)
    deadline = time.monotonic() + 300
    while time.monotonic() < deadline:
        line = process.stdout.readline()
        if not line:
            break
        try:
            if "ready" in json.loads(line):
                return process
        except ValueError:
            continue
    process.kill()
    raise RuntimeError("o back office não iniciou (node e tests/peers/node_modules são necessários)")


def write_assets(folder, environment):
    for name in (".env", ".env.prod"):
        with open(os.path.join(folder, name), "w") as f:
            f.write(environment)
    base = next(line.split("=", 1)[1].strip() for line in environment.splitlines() if line.startswith("BACKEND_BASE_URL="))
    os.makedirs(os.path.join(folder, "environment_values"), exist_ok=True)
    with open(os.path.join(folder, "environment_values", "environment.json"), "w") as f:
        f.write(json.dumps({"baseUrl": base}) + "\n")


def start_terminal(work, terminal, proxy):
    """The built terminal on an Xvfb display of its own at 1366x768, its assets pointing at the back office whose
    terminal.env lies in work/backoffice, with a home of its own and every proxy a closed one: (xvfb, process,
    watch) once its login page has drawn and its entrance animations have run."""
    with open(os.path.join(work, "backoffice", "terminal.env")) as f:
        environment = f.read()
    assets, home = os.path.join(work, "assets"), os.path.join(work, "home")
    os.makedirs(assets)
    os.makedirs(os.path.join(home, "run"), mode=0o700)
    write_assets(assets, environment)
    xvfb, display = xwatch.start_xvfb("1366x768x24")
    env = {k: v for k, v in os.environ.items()
           if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "all_proxy", "ALL_PROXY", "QT_QUICK_BACKEND",
                        "QSG_RHI_BACKEND")}
    env.update({"DISPLAY": display, "HOME": home, "XDG_DATA_HOME": f"{home}/data",
                "XDG_CONFIG_HOME": f"{home}/config", "XDG_CACHE_HOME": f"{home}/cache",
                "XDG_RUNTIME_DIR": f"{home}/run", "DBUS_SESSION_BUS_ADDRESS": f"unix:path={home}/nenhum-barramento",
                "http_proxy": proxy, "https_proxy": proxy, "HTTP_PROXY": proxy, "HTTPS_PROXY": proxy,
                "no_proxy": "127.0.0.1,localhost", "NO_PROXY": "127.0.0.1,localhost"})
    watch = xwatch.Watch(display)
    with open(os.path.join(work, "stderr"), "wb") as errors:
        process = subprocess.Popen([terminal, "--assets", assets], env=env, stdout=subprocess.DEVNULL, stderr=errors)
    deadline = time.monotonic() + 120
    while watch.first_content_ns() is None:
        if time.monotonic() > deadline or process.poll() is not None:
            raise RuntimeError("o terminal não mostrou a página de login")
        watch.pump(0.05)
    watch.read_pixels = False
    watch.pump(2.0)   # the page's entrance animations
    return xvfb, process, watch


def status_mib(pid, field):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


def save_picture(watch, path):
    """The window as it shows now, as a PNG."""
    w, h = watch.size(watch.window)
    image = xwatch._x11.XGetImage(watch.dpy, watch.window, 0, 0, w, h, xwatch.ALL_PLANES, xwatch.Z_PIXMAP)
    if not image:
        return
    try:
        img = image.contents
        data = xwatch.ctypes.string_at(img.data, img.bytes_per_line * h)
        rows = bytearray()
        for y in range(h):
            line = data[y * img.bytes_per_line:y * img.bytes_per_line + w * 4]
            rgb = bytearray(w * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows += b"\x00" + rgb
    finally:
        image.contents.f.destroy_image(image)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"), help="build folder (bench preset: the release build and the benchmarks)")
    parser.add_argument("--seed", default="full", choices=["full", "ci"])
    parser.add_argument("--busy", type=int, default=0, help="processes spinning on the CPU meanwhile")
    parser.add_argument("--quiet", type=float, default=4.0,
                        help="seconds without a drawing after which the window is at rest (the home page)")
    parser.add_argument("--timeout", type=float, default=600.0)
    parser.add_argument("--picture", default=os.path.join(tempfile.gettempdir(), "first_sync_window.png"),
                        help="the window at the end, as a PNG")
    parser.add_argument("--log", help="where to keep what the terminal wrote to stderr")
    args = parser.parse_args()
    terminal = os.path.join(args.build, "src", "app", "pdv")
    if not os.access(terminal, os.X_OK):
        sys.exit(f"não encontrado: {terminal} (cmake --build --preset bench --target pdv pdv_backoffice_schema_files)")

    work = tempfile.mkdtemp(prefix="pdv-first-sync-")
    xvfb = back_office = process = None
    busy = []
    proxy_server, proxy = closed_proxy()
    try:
        print(f"Starting the loopback back office with the {args.seed} seed...", flush=True)
        back_office = start_back_office(args.seed, os.path.join(work, "backoffice"), args.build)
        xvfb, process, watch = start_terminal(work, terminal, proxy)
        for _ in range(args.busy):
            busy.append(subprocess.Popen(["sh", "-c", "while :; do :; done"], start_new_session=True))
        watch.focus()
        watch.pump(0.2)
        watch.key("Tab")
        watch.type_text("demo")
        watch.key("Tab")
        watch.type_text("demo123")
        watch.pump(0.3)
        watch.frames.clear()
        watch.pump(0.1)
        watch.pings.clear()
        watch.pings_out.clear()
        entered = time.monotonic_ns()
        watch.key("Return")
        load_start = os.getloadavg()[0]
        deadline = time.monotonic() + args.timeout
        while True:
            # A ping every 10 ms: a stop of the UI thread leaves the pings sent during it unanswered until it
            # ends, and the longest wait for an answer is the longest stop.
            for _ in range(50):
                watch.ping()
                watch.pump(0.01)
            last = watch.frames[-1].at_ns if watch.frames else entered
            if time.monotonic_ns() - last > args.quiet * 1e9 and len(watch.frames) > 10:
                break
            if time.monotonic() > deadline or process.poll() is not None:
                raise RuntimeError("a sincronização não terminou")
        load_end = os.getloadavg()[0]
        peak = status_mib(process.pid, "VmHWM")
        rest = status_mib(process.pid, "VmRSS")
        save_picture(watch, args.picture)
    finally:
        for spinner in busy:
            os.killpg(spinner.pid, signal.SIGKILL)
            spinner.wait()
        if process:
            process.send_signal(signal.SIGKILL)
            process.wait()
        if back_office:
            os.killpg(back_office.pid, signal.SIGTERM)
            back_office.wait()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        proxy_server.close()
        if args.log and os.path.exists(os.path.join(work, "stderr")):
            shutil.copy(os.path.join(work, "stderr"), args.log)
        shutil.rmtree(work, ignore_errors=True)

    times = [entered] + [frame.at_ns for frame in watch.frames]
    gaps = [((times[i] - times[i - 1]) / 1e6, (times[i - 1] - entered) / 1e9) for i in range(1, len(times))]
    end = (times[-1] - entered) / 1e9
    # The last drawing is the home page's: the gap before it is the loading's end until the home page shows.
    longest = sorted(gaps, reverse=True)[:8]
    # Pings still unanswered at the end count as waiting until then.
    waits = [((answered - sent) / 1e6, (sent - entered) / 1e9) for sent, answered in watch.pings]
    waits += [((times[-1] - sent) / 1e6, (sent - entered) / 1e9) for sent in watch.pings_out.values()
              if sent < times[-1]]
    waits = [w for w in waits if w[1] <= end]
    over = [w for w in sorted(waits, key=lambda w: w[1]) if w[0] > TARGET_MS]
    print(f"\nFirst sync of the {args.seed} seed in the terminal's window ({len(watch.frames)} drawings; "
          f"load {load_start:.1f} at Enter, {load_end:.1f} at the end, on {os.cpu_count()} cores; "
          f"{args.busy} busy processes)")
    print(f"  Enter to the home page          {end:8.2f} s")
    print(f"  longest gaps between drawings   " + ", ".join(f"{ms:.0f} ms at {at:.2f} s" for ms, at in longest))
    print(f"  gaps over {TARGET_MS} ms               {len([g for g in gaps if g[0] > TARGET_MS]):8d} "
          f"(the animation's own pace is {ANIMATION_FRAME_MS} ms: its frames came at most "
          f"{max(0, longest[0][0] - ANIMATION_FRAME_MS):.0f} ms late)")
    print(f"  pings answered                  {len(waits):8d}, longest waits "
          + ", ".join(f"{ms:.0f} ms at {at:.2f} s" for ms, at in sorted(waits, reverse=True)[:8]))
    print(f"  waits over {TARGET_MS} ms              {len(over):8d}"
          + (": " + ", ".join(f"{ms:.0f} at {at:.1f} s" for ms, at in over[-40:]) if over else ""))
    print(f"  the last gap (loading's end to the home page) {gaps[-1][0]:.0f} ms")
    print(f"  peak resident {peak:.0f} MiB, at rest on the home page {rest:.0f} MiB")
    print(f"  picture of the window at the end: {args.picture}")
    met = not over
    print("within the target" if met else "OUTSIDE the target")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
