#!/usr/bin/env python3
"""The service day's memory read from outside its process (bench/README.md, "A service day").

Runs the service-day benchmark given on the command line, passes its output on, and each time it reports a
multiple of --every sales reads the process's resident memory from the kernel (/proc/PID/status: VmRSS, and
of it the anonymous memory and the pages of files), so that the figures do not come from the program
measured. At the end it prints the series and the growth from the first reading after the warm-up.

With --kinds it also sorts the resident anonymous memory by what holds it, from /proc/PID/smaps: glibc's
main heap, the heaps of the other threads' arenas (each reserved as 64 MiB aligned to 64 MiB, the part in
use readable and the rest not), the threads' stacks (8 MiB behind a guard page) and the rest (the QML
engine's JavaScript heap, Qt's and SQLite's own mappings): which of them grows is where to look.

    bench/long_shift_rss.py [--every 50] [--kinds] -- build/bench/bench/pdv_long_shift_bench
"""

import argparse
import os
import re
import subprocess
import sys

VENDAS = re.compile(r"^\[turno\] (\d+) vendas em ")
MAPPING = re.compile(r"^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \S+\s*(.*)$")
ARENA = 64 * 1024 * 1024
STACK = 8 * 1024 * 1024
KINDS = ("heap", "arenas", "stacks", "other")


def status(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile", "Threads"):
                fields[key] = int(value.split()[0])
    return fields


def kinds(pid):
    """Resident anonymous KiB by kind (KINDS), and how many arenas and stacks."""
    mappings = []
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            match = MAPPING.match(line)
            if match:
                mappings.append([int(match.group(1), 16), int(match.group(2), 16), match.group(3),
                                 match.group(4).strip(), 0])
            elif line.startswith("Anonymous:") and mappings:
                mappings[-1][4] = int(line.split()[1])
    resident = dict.fromkeys(KINDS, 0)
    count = {"arenas": 0, "stacks": 0}
    for i, (start, end, perms, path, anonymous) in enumerate(mappings):
        if not anonymous:
            continue
        if path == "[heap]":
            kind = "heap"
        elif path and not path.startswith("[anon"):
            kind = "other"  # a file's private pages written to (relocations, data)
        elif start % ARENA == 0 and i + 1 < len(mappings) and mappings[i + 1][0] == end \
                and mappings[i + 1][2].startswith("---") and mappings[i + 1][1] - start == ARENA:
            kind = "arenas"
        elif end - start == STACK and i > 0 and mappings[i - 1][1] == start and mappings[i - 1][2].startswith("---"):
            kind = "stacks"
        else:
            kind = "other"
        resident[kind] += anonymous
        if kind in count:
            count[kind] += 1
    return resident, count


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--every", type=int, default=50)
    parser.add_argument("--kinds", action="store_true", help="a anônima por tipo, de /proc/PID/smaps")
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
        detail = ""
        if args.kinds:
            try:
                resident, count = kinds(process.pid)
            except OSError:
                continue
            fields.update({"kind " + k: v for k, v in resident.items()})
            detail = (f"; anônima: heap principal {resident['heap'] / 1024:.1f}, {count['arenas']} arenas "
                      f"{resident['arenas'] / 1024:.1f}, {count['stacks']} pilhas {resident['stacks'] / 1024:.1f}, "
                      f"outras {resident['other'] / 1024:.1f} MiB")
        series.append((int(match.group(1)), fields))
        print(f"[fora] {match.group(1)} vendas: RSS {fields['VmRSS'] / 1024:.1f} MiB (anônima "
              f"{fields['RssAnon'] / 1024:.1f}, arquivos {fields['RssFile'] / 1024:.1f}), "
              f"{fields['Threads']} threads{detail}", flush=True)
    code = process.wait()
    if len(series) >= 2:
        first, last = series[0], series[-1]
        print(f"[fora] de {first[0]} a {last[0]} vendas: RSS "
              f"{(last[1]['VmRSS'] - first[1]['VmRSS']) / 1024:+.1f} MiB (anônima "
              f"{(last[1]['RssAnon'] - first[1]['RssAnon']) / 1024:+.1f}); maior "
              f"{max(f['VmRSS'] for _, f in series) / 1024:.1f} MiB", flush=True)
        if args.kinds:
            print("[fora] anônima por tipo, de " + str(first[0]) + " a " + str(last[0]) + " vendas: " + ", ".join(
                f"{k} {(last[1]['kind ' + k] - first[1]['kind ' + k]) / 1024:+.1f} MiB" for k in KINDS), flush=True)
    sys.exit(code)


if __name__ == "__main__":
    main()
