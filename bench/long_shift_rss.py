#!/usr/bin/env python3
"""The service day's memory read from outside its process (bench/README.md, "A service day").

Runs the service-day benchmark given on the command line, passes its output on, and each time it reports a
multiple of --every sales reads the process's resident memory from the kernel (/proc/PID/status: VmRSS, and
of it the anonymous memory and the pages of files), so that the figures do not come from the program
measured. At the end it prints the series and the growth from the first reading after the warm-up.

    bench/long_shift_rss.py [--every 50] -- build/bench/bench/pdv_long_shift_bench
"""

import argparse
import os
import re
import subprocess
import sys

VENDAS = re.compile(r"^\[turno\] (\d+) vendas em ")


def status(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile", "Threads"):
                fields[key] = int(value.split()[0])
    return fields


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--every", type=int, default=50)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("o comando do benchmark falta")
    process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True, bufsize=1)
    series = []
    for line in process.stdout:
        sys.stdout.write(line)
        match = VENDAS.match(line)
        if not match or int(match.group(1)) % args.every:
            continue
        try:
            fields = status(process.pid)
        except OSError:
            continue
        series.append((int(match.group(1)), fields))
        print(f"[fora] {match.group(1)} vendas: RSS {fields['VmRSS'] / 1024:.1f} MiB (anônima "
              f"{fields['RssAnon'] / 1024:.1f}, arquivos {fields['RssFile'] / 1024:.1f}), "
              f"{fields['Threads']} threads", flush=True)
    code = process.wait()
    if len(series) >= 2:
        first, last = series[0], series[-1]
        print(f"[fora] de {first[0]} a {last[0]} vendas: RSS "
              f"{(last[1]['VmRSS'] - first[1]['VmRSS']) / 1024:+.1f} MiB (anônima "
              f"{(last[1]['RssAnon'] - first[1]['RssAnon']) / 1024:+.1f}); maior "
              f"{max(f['VmRSS'] for _, f in series) / 1024:.1f} MiB", flush=True)
    sys.exit(code)


if __name__ == "__main__":
    main()
