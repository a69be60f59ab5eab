#!/usr/bin/env python3
"""An outage of the back office under the running terminal, read in the back office's own log (bench/README.md).

Starts the loopback back office with its seed (the end-to-end checks' restaurant), then the terminal (bench build)
on an X display of its own, and logs in as an operator does (the demo user and password typed through XTest,
bench/xwatch.py). Once the terminal's download stream is connected, the back office goes away (every
connection cut, the port closed: SIGUSR1) for --outage seconds and comes back on the same port (SIGUSR2).
From the back office's control log it prints the first request that reached it after the return, the first
download stream opened after it, and every request between the two; the verdict is whether the stream came
back within --target seconds of that first request.

    bench/outage_window.py [--outage 45] [--target 5]

Nothing leaves the machine: the terminal talks to the back office on 127.0.0.1 only, through a proxy that
refuses the rest.
"""

import argparse
import datetime
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from first_sync_window import closed_proxy, save_picture, start_terminal  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STREAM = ("POST", "/sync/stream")


def start_back_office(data, build):
    """The back office and the lines of its output, read on as it signals its going and coming back."""
    env = dict(os.environ, PDV_BACKOFFICE_SCHEMA_DIR=os.path.join(build, "backoffice"))
    process = subprocess.Popen(["node", os.path.join(ROOT, "tests", "peers", "backoffice"), "--port-base", "0",
                                "--data", data],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True, env=env,
                               text=True)
    deadline = time.monotonic() + 300
    while time.monotonic() < deadline:
        line = process.stdout.readline()
        if not line:
            break
        try:
            ready = json.loads(line).get("ready")
        except ValueError:
            continue
        if ready:
            return process, ready["http"]
    process.kill()
    raise RuntimeError("o back office não iniciou (node e tests/peers/node_modules são necessários)")


def wait_for_line(process, key, limit):
    """Reads the back office's output until a line holding `key` (its "away" or "back")."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        line = process.stdout.readline()
        if not line:
            return False
        try:
            if key in json.loads(line):
                return True
        except ValueError:
            continue
    return False


def control_log(port):
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/_control/log", timeout=60) as answer:
        return json.load(answer)


def at(entry):
    return datetime.datetime.fromisoformat(entry["time"].replace("Z", "+00:00"))


def line_of(entry):
    return f"{entry['time']} {entry.get('method', '')} {entry.get('path', '')} {entry.get('status', '')}".rstrip()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"), help="build folder (bench preset)")
    parser.add_argument("--outage", type=float, default=45.0, help="seconds the back office stays away")
    parser.add_argument("--target", type=float, default=5.0,
                        help="seconds from its first answer after the return to the download stream")
    args = parser.parse_args()
    terminal = os.path.join(args.build, "src", "app", "pdv")
    if not os.access(terminal, os.X_OK):
        sys.exit(f"não encontrado: {terminal} (cmake --build --preset bench --target pdv pdv_backoffice_schema_files)")

    work = tempfile.mkdtemp(prefix="pdv-outage-")
    xvfb = back_office = process = None
    proxy_server, proxy = closed_proxy()
    try:
        back_office, port = start_back_office(os.path.join(work, "backoffice"), args.build)
        xvfb, process, watch = start_terminal(work, terminal, proxy)
        watch.focus()
        watch.pump(0.2)
        # The user's field has the focus as the page opens.
        watch.type_text("demo")
        watch.key("Tab")
        watch.type_text("demo123")
        watch.pump(0.3)
        watch.key("Return")

        # Logged in and syncing: the download stream open on the back office.
        deadline = time.monotonic() + 120
        while not any((e.get("method"), e.get("path")) == STREAM for e in control_log(port)):
            if time.monotonic() > deadline or process.poll() is not None:
                save_picture(watch, os.path.join(tempfile.gettempdir(), "outage_window.png"))
                seen = sorted({f"{e.get('method')} {e.get('path')} {e.get('status')}" for e in control_log(port)})
                raise RuntimeError("o terminal não abriu o stream de download; o back office viu: " + "; ".join(seen))
            watch.pump(2.0)
        watch.pump(5.0)   # past the first sync's writes

        load = os.getloadavg()[0]
        back_office.send_signal(signal.SIGUSR1)
        if not wait_for_line(back_office, "away", 30):
            raise RuntimeError("o back office não saiu")
        away = datetime.datetime.now(datetime.timezone.utc)
        end = time.monotonic() + args.outage
        while time.monotonic() < end:
            watch.pump(min(1.0, max(0.0, end - time.monotonic())))
        back_office.send_signal(signal.SIGUSR2)
        if not wait_for_line(back_office, "back", 30):
            raise RuntimeError("o back office não voltou")
        back = datetime.datetime.now(datetime.timezone.utc)

        first = stream = None
        deadline = time.monotonic() + 330
        while stream is None and time.monotonic() < deadline:
            watch.pump(1.0)
            after = [e for e in control_log(port) if at(e) >= back]
            first = after[0] if after else None
            stream = next((e for e in after if (e.get("method"), e.get("path")) == STREAM), None)
        print(f"back office away {away.isoformat(timespec='milliseconds')}, back "
              f"{back.isoformat(timespec='milliseconds')} ({(back - away).total_seconds():.1f} s; load {load:.1f} "
              f"before, {os.getloadavg()[0]:.1f} now, on {os.cpu_count()} cores)")
        if stream is None:
            print("the download stream did not come back within 330 s: OUTSIDE the target")
            return 1
        for entry in after:
            print("  " + line_of(entry))
            if entry is stream:
                break
        delay = (at(stream) - at(first)).total_seconds()
        within = delay <= args.target
        print(f"first request after the return {first['time']}, download stream {stream['time']}: {delay:.2f} s "
              f"(target <= {args.target:.0f} s): {'within the target' if within else 'OUTSIDE the target'}")
        return 0 if within else 1
    finally:
        for p in (process, back_office):
            if p and p.poll() is None:
                p.kill()
                p.wait()
        if xvfb:
            xvfb.kill()
            xvfb.wait()
        proxy_server.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
