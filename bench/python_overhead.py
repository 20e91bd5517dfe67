#!/usr/bin/env python3
"""What the Python module adds to the core's computation, per call, on the
31932-sample Ridgecrest record of ../shared/records at the 111 NGA-West2
periods (5 % damping, RotD50 and RotD100), and how long 100 records' RotD50
take. The core measures its own time (from the samples handed over to the
numbers handed back); the difference to the call's wall time is what the
module adds: checking the arguments, the numpy arrays in and out.

  make python
  PYTHONPATH=python /usr/bin/python3 bench/python_overhead.py [--calls N] [RECORD]

Skips (exit status 0) when the record is absent: the project does not ship it.
"""

import argparse
import os
import statistics
import sys
import time
from pathlib import Path

from shared_records import shared_record

DEFAULT_RECORD = shared_record("ridgecrest2019_CI_CLC_chinalake.txt")


def timed(call, repeats):
    """Wall times of `repeats` calls, and the last result."""
    times = []
    result = None
    for _ in range(repeats):
        start = time.perf_counter()
        result = call()
        times.append(time.perf_counter() - start)
    return times, result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("record", nargs="?", default=str(DEFAULT_RECORD))
    parser.add_argument("--calls", type=int, default=30)
    args = parser.parse_args()
    if not Path(args.record).exists():
        print(f"skipped: {args.record} is absent")
        return 0

    import numpy as np
    import rura

    record = rura.read_record(args.record)
    # The samples in the record's own unit, which it states.
    acc = np.ascontiguousarray(record.acc)
    dt = record.stated_dt
    print(f"rura {rura.__version__}, record {Path(args.record).name}: {len(record)} samples, "
          f"dt {dt} s; kernels: program {rura.chosen_kernel()}, spectra {rura.chosen_kernel('spectra')}")

    def spectra():
        return rura.spectra(acc, dt, periods="nga-west2", damping=[0.05], rotd=(50, 100), input_unit=record.unit)

    spectra()  # the first call loads numpy's pieces and warms the caches
    walls, cores = [], []
    for _ in range(args.calls):
        (wall,), result = timed(spectra, 1)
        walls.append(wall)
        cores.append(result._core_seconds)
    added = [w - c for w, c in zip(walls, cores)]
    print(f"spectra, 111 periods, RotD50/100: call {statistics.median(walls) * 1e3:.2f} ms, "
          f"core {statistics.median(cores) * 1e3:.2f} ms, added by the module "
          f"{statistics.median(added) * 1e3:.3f} ms (median of {args.calls}; "
          f"least {min(added) * 1e3:.3f} ms, largest {max(added) * 1e3:.3f} ms)")

    # The fixed part, on a problem where the core takes next to nothing.
    tiny = np.random.default_rng(1).normal(0, 1, (200, 3))
    walls, cores = [], []
    for _ in range(2000):
        start = time.perf_counter()
        result = rura.spectra(tiny, dt, periods=[1.0], rotd=None)
        walls.append(time.perf_counter() - start)
        cores.append(result._core_seconds)
    print(f"spectra, 200 samples, 1 period: call {statistics.median(walls) * 1e6:.1f} us, "
          f"added by the module {statistics.median(w - c for w, c in zip(walls, cores)) * 1e6:.1f} us "
          f"(median of 2000)")

    # The record names its horizontals by azimuth only ("90", "360"): name the pair.
    times, _ = timed(lambda: rura.spectra(record, periods="nga-west2", damping=[0.05], rotd=(50,),
                                          horizontals=(0, 1)), 100)
    total = sum(times)
    print(f"100 calls of RotD50 at 5 %, 111 periods: {total:.2f} s, {total / 100 * 1e3:.1f} ms a record; "
          f"a package taking 3 s a record is {3.0 / (total / 100):.0f} times slower")

    times, _ = timed(lambda: rura.program_spectra(record, 0.05), args.calls)
    print(f"program_spectra, 300 periods: {statistics.median(times) * 1e3:.2f} ms a call")
    times, _ = timed(lambda: rura.read_record(args.record), 10)
    print(f"read_record: {statistics.median(times) * 1e3:.2f} ms a call")
    try:
        load = Path("/proc/loadavg").read_text().split()[:3]
    except OSError:
        load = ["?"]
    print(f"load average while measuring: {' '.join(load)} (on {os.cpu_count()} CPUs)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
