#!/usr/bin/env python3
"""rura-spectra's constant-ductility spectra as a whole process, on the
6001-sample Loma Prieta record of ../shared/records (3 components): 100
periods from 0.05 s to 10 s at 5 %, ductilities 2, 4 and 6, run in turns
with the same job without --ductility, so that a change in the machine's
load falls on all alike. Each yield kernel of this CPU is timed (--kernel;
all give the same numbers); the split is the plain job (reading, elastic
spectra, writing) and what --ductility adds. Median, first quartile and
fastest of each.

  make bench
  python3 bench/inelastic_timing.py [--runs N] [--program build-bench/rura-spectra] [RECORD]

Skips (exit status 0) when the record is absent: the project does not ship it.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from shared_records import ROOT, shared_record

KERNELS = ("scalar", "sse2", "avx2", "avx512", "neon", "simd128")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--program", default=str(ROOT / "build-bench" / "rura-spectra"))
    parser.add_argument("record", nargs="?")
    args = parser.parse_args()
    record = Path(args.record) if args.record else shared_record("lomaprieta1989_USGS_SF_1295Shafter.txt")
    if not record.exists():
        print("skipped: the shared Loma Prieta record is absent")
        return 0
    base = [str(record), "--periods", "log:0.05:10:100", "--rotd", "none"]
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "out.csv")
        cases = [("elastic spectra only", base)]
        for k in KERNELS:
            probe = subprocess.run([args.program, *base, "--kernel", k, "-o", out], capture_output=True)
            if probe.returncode == 0:
                cases.append((f"--ductility 2,4,6, {k}", base + ["--ductility", "2,4,6", "--kernel", k]))
        times = {name: [] for name, _ in cases}
        outputs = {}
        for _ in range(args.runs + 1):  # the first round warms the file cache
            for name, options in cases:
                started = time.perf_counter()
                done = subprocess.run([args.program, *options, "-o", out], stdout=subprocess.DEVNULL,
                                      stderr=subprocess.PIPE)
                times[name].append((time.perf_counter() - started) * 1000)
                if done.returncode != 0:
                    sys.exit(f"{name}: {done.stderr.decode().strip()}")
                with open(out) as f:  # the tables, without the command line
                    outputs[name] = [l for l in f if not l.startswith("# command")]
    print(f"{record.name}: whole process, wall time over {args.runs} runs (ms)")
    plain = statistics.median(times[cases[0][0]][1:])
    for name, _ in cases:
        t = sorted(times[name][1:])
        line = f"  {name:32s} median {statistics.median(t):7.1f}  quartile {t[len(t) // 4]:7.1f}  fastest {t[0]:7.1f}"
        if name != cases[0][0]:
            line += f"   of which --ductility {statistics.median(t) - plain:6.1f}"
        print(line)
    inelastic = [n for n, _ in cases[1:]]
    if any(outputs[n] != outputs[inelastic[0]] for n in inelastic):
        sys.exit("the kernels gave different tables")
    print("  every kernel wrote the same tables")
    return 0


if __name__ == "__main__":
    sys.exit(main())
