#!/usr/bin/env python3
"""Two whole commands side by side: A and B run in turn (A B A B ...) as
fresh processes, after one warm-up pair, and each figure is compared pair by
pair, so the ratio holds while the machine's speed drifts. Prints the
median, min and max of wall, user, sys and cpu seconds and of peak memory
(from /usr/bin/time), and of the ratio A/B of each.

    bench/pair_bench.py --runs 7 'COMMAND A' 'COMMAND B'
    bench/pair_bench.py --runs 7 'COMMAND A'          (one command alone)

Each command is one shell command line (sh -c), so it may redirect its
output or make a fresh folder: 'exec parleydeck-cli export F $(mktemp -d -p runs)'.
"""
import argparse
import statistics
import subprocess
import sys
import time


def measure(command):
    """Wall, user and sys seconds and peak memory of one run of `command`:
    the wall time by this clock (/usr/bin/time gives only hundredths)."""
    start = time.monotonic()
    done = subprocess.run(["/usr/bin/time", "-f", "@@ %e %U %S %M", "sh", "-c", command],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    wall = time.monotonic() - start
    line = [x for x in done.stderr.splitlines() if x.startswith("@@ ")][-1]
    user, system, kib = (float(x) for x in line.split()[2:])
    if done.returncode != 0:
        print(f"exit status {done.returncode}: {command}", file=sys.stderr)
    return {"wall s": wall, "user s": user, "sys s": system, "cpu s": user + system, "peak MiB": kib / 1024}


def spread(values):
    return f"{statistics.median(values):10.3f} {min(values):10.3f} {max(values):10.3f}"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--runs", type=int, default=5, help="counted pairs (default 5)")
    ap.add_argument("a", help="command A")
    ap.add_argument("b", nargs="?", help="command B, the yardstick")
    args = ap.parse_args()

    commands = [args.a] + ([args.b] if args.b else [])
    for command in commands:
        measure(command)
    pairs = [[measure(command) for command in commands] for _ in range(args.runs)]
    print(f"{args.runs} runs each; A: {args.a}" + (f"\n{'':12}B: {args.b}" if args.b else ""))
    print(f"{'':12} {'median':>10} {'min':>10} {'max':>10}")
    for k, side in enumerate("AB"[:len(commands)]):
        for figure in pairs[0][k]:
            print(f"{side} {figure:10} {spread([p[k][figure] for p in pairs])}")
    for figure in ("wall s", "cpu s", "peak MiB") if args.b else ():
        ratios = [a[figure] / b[figure] for a, b in pairs if b[figure] > 0]
        if ratios:
            print(f"A/B {figure:8} {spread(ratios)}")


if __name__ == "__main__":
    main()
