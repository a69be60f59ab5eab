#!/usr/bin/env python3
"""The database paths and their bare baselines in one run, interleaved, with each pair's ratio (README.md).

Runs pdv_bench once per pair below, its repetitions in a random interleaved order (so that a moment of load
falls on both sides alike), and prints each pair's medians, wall and CPU time, its ratio against its target
and the machine's load around it. A pair whose two sides got the machine unequally (wall over CPU time apart
by more than --speed-tolerance) runs again, up to --retries times. The exit status says whether every ratio
with a target is within it.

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

# (what is measured, our benchmark, its baseline, target on both wall and CPU time or None, target of the worst
# round or None); a target given as (low, high) is a band: the same time within that much either way. A round
# is one repetition of each side, taken in the order they ran: its ratio is that repetition's over the
# baseline's.
PAIRS = [
    ("History page (100,000 sales)", "BM_VendaHistoricoPagina", "BM_Bare_VendaHistoricoPagina", 1.5, None),
    ("One day's history page", "BM_VendaHistoricoPaginaDoDia", "BM_Bare_VendaHistoricoPaginaDoDia", 1.5, None),
    ("Storing a 60-line table", "BM_VendaGuardarMesa60Linhas", "BM_Bare_VendaGuardarMesa60Linhas", 1.5, None),
    ("Storing a 30-line kitchen event", "BM_CreatePendingEvent30Linhas", "BM_Bare_CreatePendingEvent30Linhas", 1.5,
     None),
    ("Applying a 10,000-row download", "BM_ApplyProductDownload/10000", "BM_Bare_ApplyProductDownload/10000", 1.3,
     1.5),
    ("Reading the 10,000-product menu", "BM_FindManyProdutos/1", "BM_Bare_FindManyProdutos/1", 1.3, 1.5),
    ("Searching the menu (\"pizza\")", "BM_FindManyProdutos/0", "BM_Bare_FindManyProdutos/0", None, None),
    # The history's first page over a million closed sales beside the same page over a thousand.
    ("History at 1,000,000 / 1,000 sales", "BM_HistoricoAbreEmUmMilhaoDeVendas", "BM_HistoricoAbreEmMilVendas",
     (0.8, 1.2), None),
]


def run_pair(program, ours, bare, args):
    """One pair's interleaved repetitions: medians (wall, CPU) of each side, their ratios, the load around them
    and each side's wall over CPU time; None when a side did not run."""
    pattern = "^(" + ours + "|" + bare + ")$"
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
    if ours not in runs or bare not in runs:
        return None
    o = [statistics.median(r[i] for r in runs[ours]) for i in (0, 1)]
    b = [statistics.median(r[i] for r in runs[bare]) for i in (0, 1)]
    rounds = list(zip(runs[ours], runs[bare]))
    worst = [max(ours_round[i] / bare_round[i] for ours_round, bare_round in rounds) for i in (0, 1)]
    return {"ours": o, "bare": b, "ratio": [o[i] / b[i] for i in (0, 1)], "worst": worst,
            "load": (load_before, load_after), "share": (o[0] / o[1], b[0] / b[1])}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"), help="build folder (bench preset: the release build and the benchmarks)")
    parser.add_argument("--repetitions", type=int, default=9)
    parser.add_argument("--min-time", type=float, default=0.3, help="seconds each repetition runs at least")
    parser.add_argument("--only", default="", help="comma-separated words: only the pairs whose benchmark has one")
    parser.add_argument("--retries", type=int, default=3, help="runs again of a pair whose sides got the machine unequally")
    parser.add_argument("--speed-tolerance", type=float, default=0.10,
                        help="how far the two sides' wall over CPU time may differ before the pair runs again")
    args = parser.parse_args()
    program = os.path.join(args.build, "bench", "pdv_bench")
    if not os.access(program, os.X_OK):
        sys.exit(f"não encontrado: {program} (cmake --build --preset bench --target pdv_bench)")
    words = [w for w in args.only.split(",") if w]
    pairs = [p for p in PAIRS if not words or any(w in p[1] for w in words)]

    print(f"\nMedians of {args.repetitions} interleaved repetitions, ms, wall (CPU), each pair run on its own with the "
          f"machine's load (1-minute average) before and after it, on {os.cpu_count()} cores")
    print(f"{'':34}{'ours':>18}{'bare':>18}{'ratio':>16}{'target':>8}{'worst round':>18}{'load':>12}")
    met = True
    for label, ours, bare, target, worst_target in pairs:
        figures = None
        for attempt in range(1 + args.retries):
            figures = run_pair(program, ours, bare, args)
            # Wall over CPU time is how much of the machine each side got: sides that got it unequally ran at
            # different speeds, and their ratio says more about the neighbours than about the code.
            if figures is None or abs(figures["share"][0] / figures["share"][1] - 1) <= args.speed_tolerance:
                break
            print(f"{label:34}  (repeated: ours got {1 / figures['share'][0]:.0%} of a core, bare "
                  f"{1 / figures['share'][1]:.0%})")
        if figures is None:
            print(f"{label:34}  (not run)")
            met = False
            continue
        o, b, ratio, worst = figures["ours"], figures["bare"], figures["ratio"], figures["worst"]
        low, high = target if isinstance(target, tuple) else (None, target)
        within = (high is None or max(ratio) <= high) and (low is None or min(ratio) >= low)
        within = within and (worst_target is None or max(worst) <= worst_target)
        met = met and within
        load = f"{figures['load'][0]:.1f}-{figures['load'][1]:.1f}"
        shown = "—" if high is None else (f"{high:.1f}x" if low is None else f"{low:.1f}-{high:.1f}x")
        worst_shown = f"{worst[0]:.2f}x ({worst[1]:.2f}x)" + ("" if worst_target is None else f" <={worst_target:.1f}")
        print(f"{label:34}{o[0]:>9.3f} ({o[1]:.3f}){b[0]:>9.3f} ({b[1]:.3f}){ratio[0]:>7.2f}x ({ratio[1]:.2f}x)"
              f"{shown:>8}{worst_shown:>22}{load:>12}{'' if within else '  OUTSIDE'}")
    print("within the targets" if met else "OUTSIDE the targets")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
