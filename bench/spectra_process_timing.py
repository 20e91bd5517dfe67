#!/usr/bin/env python3
"""The whole rura-spectra process on the 31932-sample Ridgecrest record of
../shared/records, as an engineer runs it: wall time from the start of the
process to its end, reading, computing and writing included. Five cases
(the 111 NGA-West2 periods at 5 % with RotD00/50/100; the same at 2, 5 and
10 %; the program's 300 periods; the first with --oversample 2 and 4), run
in turns so that a change in the machine's load falls on all of them alike;
the median, the first quartile and the fastest of each, and the median
ratio of each to the first case in the same round. Then, for the same cases, the split by stage and
the floor of each stage side by side, from spectra_timing (built beside the
program; its header says what each floor is).

  make bench
  python3 bench/spectra_process_timing.py [--runs N] [--program build-bench/rura-spectra] [RECORD]

Skips (exit status 0) when the record is absent: the project does not ship it.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from shared_records import ROOT, shared_record


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("--program", default=str(ROOT / "build-bench" / "rura-spectra"))
    parser.add_argument("record", nargs="?")
    args = parser.parse_args()
    record = Path(args.record) if args.record else shared_record("ridgecrest2019_CI_CLC_chinalake.txt")
    if not record.exists():
        print("skipped: the shared Ridgecrest record is absent")
        return 0
    # The pair named, so that the cases do not hang on what the record's
    # header says of its components' directions.
    rotd = ["--rotd", "0,50,100", "--horizontals", "1,2"]
    cases = [
        ("111 periods, 5 %, RotD00/50/100", rotd),
        ("111 periods, 2 %, 5 %, 10 %", [*rotd, "--damping", "0.02,0.05,0.1"]),
        ("program's 300 periods, 5 %", [*rotd, "--periods", "program"]),
        ("the first with --oversample 2", [*rotd, "--oversample", "2"]),
        ("the first with --oversample 4", [*rotd, "--oversample", "4"]),
    ]
    times = {name: [] for name, _ in cases}
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "out.csv")
        for _ in range(args.runs + 1):  # the first round warms the file cache
            for name, options in cases:
                started = time.perf_counter()
                done = subprocess.run([args.program, str(record), *options, "-o", out],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                elapsed = (time.perf_counter() - started) * 1000
                if done.returncode != 0:
                    sys.exit(f"{name}: {done.stderr.decode().strip()}")
                times[name].append(elapsed)
    print(f"{record.name}: whole process, wall time over {args.runs} runs")
    first = cases[0][0]
    for name, t in times.items():
        # Each run against the first case's run of the same round: a ratio
        # the machine's drift moves less than either time.
        ratios = sorted(a / b for a, b in zip(t[1:], times[first][1:]))
        t = sorted(t[1:])
        print(f"  {name:<34} median {t[len(t) // 2]:6.1f} ms   first quartile {t[len(t) // 4]:6.1f} ms"
              f"   fastest {t[0]:6.1f} ms   {ratios[len(ratios) // 2]:5.2f}x the first")
    stages = Path(args.program).with_name("spectra_timing")
    if stages.exists():
        print("split by stage and the floor of each (processor time, the best of 5):")
        sys.stdout.flush()
        done = subprocess.run([str(stages), str(record), "5"])
        if done.returncode != 0:
            sys.exit("spectra_timing failed")
    else:
        print(f"no {stages}: the split by stage needs make bench")
    return 0


if __name__ == "__main__":
    sys.exit(main())
