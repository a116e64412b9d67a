#!/usr/bin/env python3
"""Side-by-side timing of whole commands on one export file.

Each command runs as a fresh process, after one warm-up round that also
brings the file into the page cache. Every run of one of ours comes right
after a run of node: on the virtual machines here, memory that a process gave
back is slow to touch again for the next one, and node gives back the most,
so each of ours is measured in its slowest setting (node, A, node, B, ...). Prints the median
wall time and peak memory of each, and each one's ratio to the first command.

    bench/compare.py FILE --runs 5 --build build/release
"""
import argparse
import os
import re
import statistics
import subprocess
import sys


def measure(cmd):
    out = subprocess.run(["/usr/bin/time", "-f", "%e %M"] + cmd, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, check=True)
    seconds, kb = out.stderr.strip().splitlines()[-1].split()
    return float(seconds), int(kb) * 1024


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("file")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--build", default="build/release")
    args = ap.parse_args()

    node = ["node", "-e", "JSON.parse(require('fs').readFileSync(process.argv[1], 'utf8'))", args.file]
    commands = {"node JSON.parse": node,
                "parse_bench (read + parse)": [f"{args.build}/bench/parse_bench", args.file]}
    cli = f"{args.build}/src/cli/parleydeck-cli"
    if os.path.exists(cli):
        commands["parleydeck-cli list"] = [cli, "list", args.file]

    size = os.path.getsize(args.file)
    for cmd in commands.values():  # warm-up
        measure(cmd)
    results = {name: [] for name in commands}
    ours = [name for name in commands if name != "node JSON.parse"]
    for _ in range(args.runs):
        for name in ours:
            results["node JSON.parse"].append(measure(node))
            results[name].append(measure(commands[name]))

    base = statistics.median(t for t, _ in results["node JSON.parse"])
    print(f"file: {args.file} ({size / 1e6:.0f} MB), {args.runs} runs each, median")
    print(f"{'command':32} {'seconds':>8} {'vs node':>8} {'MB/s':>7} {'peak MB':>8} {'peak/byte':>9}")
    for name, runs in results.items():
        t = statistics.median(x for x, _ in runs)
        m = statistics.median(y for _, y in runs)
        print(f"{name:32} {t:8.3f} {t / base:8.3f} {size / 1e6 / t:7.0f} {m / 1e6:8.0f} {m / size:9.2f}")


if __name__ == "__main__":
    sys.exit(main())
