#!/usr/bin/env python3
"""The database paths and their bare baselines in one run, interleaved, with each pair's ratio (README.md).

Runs pdv_bench once over the pairs below, their repetitions in a random interleaved order (so that a
moment of load falls on both sides of a pair alike), and prints each pair's medians, wall and CPU time,
and its ratio against its target. The exit status says whether every ratio with a target is within it.

    bench/ratios.py [--repetitions 9] [--min-time 0.3] [--only Venda,Download]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (what is measured, our benchmark, its baseline, target on both wall and CPU time or None)
PAIRS = [
    ("History page (100,000 sales)", "BM_VendaHistoricoPagina", "BM_Bare_VendaHistoricoPagina", 1.5),
    ("One day's history page", "BM_VendaHistoricoPaginaDoDia", "BM_Bare_VendaHistoricoPaginaDoDia", 1.5),
    ("Storing a 60-line table", "BM_VendaGuardarMesa60Linhas", "BM_Bare_VendaGuardarMesa60Linhas", 1.5),
    ("Storing a 30-line kitchen event", "BM_CreatePendingEvent30Linhas", "BM_Bare_CreatePendingEvent30Linhas", 1.5),
    ("Applying a 10,000-row download", "BM_ApplyProductDownload/10000", "BM_Bare_ApplyProductDownload/10000", 1.5),
    ("Reading the 10,000-product menu", "BM_FindManyProdutos/1", "BM_Bare_FindManyProdutos/1", 1.3),
    ("Searching the menu (\"pizza\")", "BM_FindManyProdutos/0", "BM_Bare_FindManyProdutos/0", None),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"), help="build folder (bench preset: the release build and the benchmarks)")
    parser.add_argument("--repetitions", type=int, default=9)
    parser.add_argument("--min-time", type=float, default=0.3, help="seconds each repetition runs at least")
    parser.add_argument("--only", default="", help="comma-separated words: only the pairs whose benchmark has one")
    args = parser.parse_args()
    program = os.path.join(args.build, "bench", "pdv_bench")
    if not os.access(program, os.X_OK):
        sys.exit(f"não encontrado: {program} (cmake --build --preset bench --target pdv_bench)")
    words = [w for w in args.only.split(",") if w]
    pairs = [p for p in PAIRS if not words or any(w in p[1] for w in words)]
    names = [name for _, ours, bare, _ in pairs for name in (ours, bare)]
    pattern = "^(" + "|".join(n.replace("/", "/") for n in names) + ")$"

    load_before = os.getloadavg()[0]
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([program, f"--benchmark_filter={pattern}", f"--benchmark_repetitions={args.repetitions}",
                        "--benchmark_enable_random_interleaving=true", f"--benchmark_min_time={args.min_time}",
                        f"--benchmark_out={out.name}", "--benchmark_out_format=json",
                        "--benchmark_format=console"], check=True, stdout=subprocess.DEVNULL)
        report = json.load(open(out.name))
    load_after = os.getloadavg()[0]

    runs = {}
    for entry in report["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
        runs.setdefault(entry["run_name"], []).append((entry["real_time"] * scale, entry["cpu_time"] * scale))

    print(f"\nMedians of {args.repetitions} interleaved repetitions, ms, wall (CPU); load {load_before:.1f} "
          f"before, {load_after:.1f} after, on {os.cpu_count()} cores")
    print(f"{'':34}{'ours':>18}{'bare':>18}{'ratio':>16}{'target':>8}")
    met = True
    for label, ours, bare, target in pairs:
        if ours not in runs or bare not in runs:
            print(f"{label:34}  (not run)")
            met = False
            continue
        o = [statistics.median(r[i] for r in runs[ours]) for i in (0, 1)]
        b = [statistics.median(r[i] for r in runs[bare]) for i in (0, 1)]
        ratio = [o[i] / b[i] for i in (0, 1)]
        within = target is None or max(ratio) <= target
        met = met and within
        print(f"{label:34}{o[0]:>9.3f} ({o[1]:.3f}){b[0]:>9.3f} ({b[1]:.3f}){ratio[0]:>7.2f}x ({ratio[1]:.2f}x)"
              f"{(f'{target:.1f}x' if target else '—'):>8}{'' if within else '  OUTSIDE'}")
    print("within the targets" if met else "OUTSIDE the targets")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
