#!/usr/bin/env python3
"""Throughput of scripts/run-batch: records a second, and what the script
itself adds to each record next to the program's own time.

    bench/batch_throughput.py [--records DIR] [--copies 200] [--jobs 2]
                              [--program build/rura-vUv]

Reads the real records of ../shared/records (outside the project; says so
and stops where they are absent). In a temporary folder:
  1. the program alone on each record, by hand, a few times: its time per
     record, over the same mix of records as the batch;
  2. run-batch --jobs 1 on the copies: the batch's time per record, less
     the program's, is the script's own overhead (its start and option
     check shared out, the folder, the link, the settings, the table);
  3. run-batch --jobs N on the copies: records a second.
A benchmark, not a test: it prints figures and checks only that every
record succeeded.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))


def program_alone(program, records, repeats):
    """Seconds a run of the program takes on each record (median of repeats)."""
    times = {}
    with tempfile.TemporaryDirectory(prefix="bench-alone-") as folder:
        for record in records:
            shutil.copy(record, os.path.join(folder, "record.txt"))
            spans = []
            for _ in range(repeats):
                start = time.perf_counter()
                subprocess.run([program], input="record.txt\n0.05\nspectra.csv\n", cwd=folder,
                               capture_output=True, text=True, check=True)
                spans.append(time.perf_counter() - start)
            times[record] = statistics.median(spans)
    return times


def batch(program, copies, jobs, outdir):
    start = time.perf_counter()
    run = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "run-batch"), "--program", program,
                          "--damping", "0.05", "--jobs", str(jobs), "--outdir", outdir] + copies,
                         capture_output=True, text=True)
    seconds = time.perf_counter() - start
    if run.returncode != 0:
        sys.exit("run-batch failed (exit status %d):\n%s" % (run.returncode, run.stdout[-2000:] + run.stderr[-2000:]))
    return seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--records", default=os.path.join(ROOT, "..", "shared", "records"))
    parser.add_argument("--copies", type=int, default=200)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "rura-vUv"))
    args = parser.parse_args()
    records = sorted(os.path.join(args.records, n) for n in os.listdir(args.records)
                     if n.endswith(".txt")) if os.path.isdir(args.records) else []
    if not records:
        print("batch_throughput: no records in %s (the shared records live outside the project)"
              % args.records)
        return 0
    program = os.path.abspath(args.program)
    alone = program_alone(program, records, args.repeats)
    with tempfile.TemporaryDirectory(prefix="bench-batch-") as folder:
        copies = []
        for i in range(args.copies):
            source = records[i % len(records)]
            name = os.path.join(folder, "in", "%s-%03d.txt" % (os.path.splitext(os.path.basename(source))[0], i))
            os.makedirs(os.path.dirname(name), exist_ok=True)
            os.symlink(source, name)
            copies.append(name)
        program_mean = statistics.mean(alone[records[i % len(records)]] for i in range(args.copies))
        one = batch(program, copies, 1, os.path.join(folder, "one"))
        many = batch(program, copies, args.jobs, os.path.join(folder, "many"))
    per_record = one / args.copies
    overhead = per_record - program_mean
    print("records: %d copies of %s" % (args.copies, ", ".join(os.path.basename(r) for r in records)))
    for record in records:
        print("  program alone on %s: %.1f ms" % (os.path.basename(record), 1000 * alone[record]))
    print("program alone, mean over the copies: %.1f ms a record" % (1000 * program_mean))
    print("run-batch --jobs 1: %.2f s, %.1f ms a record; the script's own overhead %.1f ms a record "
          "(%.0f %% of the program's time)" % (one, 1000 * per_record, 1000 * overhead,
                                               100 * overhead / program_mean))
    print("run-batch --jobs %d: %.2f s, %.1f records/s" % (args.jobs, many, args.copies / many))
    return 0


if __name__ == "__main__":
    sys.exit(main())
