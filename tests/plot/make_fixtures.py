#!/usr/bin/env python3
"""Write the small hand-made input files used by test_plot_results.py.

The files imitate the program's output exactly: a header line with a
leading blank, LF line ends, the first column in a field of width 8 with
4 decimals and every other value in a field of width 8 with 2 decimals;
a value too large for its field becomes 8 asterisks, a non-finite value
is written as nan/inf.

Usage: make_fixtures.py [FOLDER]   (default: the fixtures folder here)
The output is deterministic, so the stored files can be checked against it.
"""

import math
import os
import sys

VELOCITY_HEADER = " time(s), vel1, vel2, vel3"
RESPONSE_HEADER = (" period(s), acc1, acc2, acc3, vel1, vel2, vel3, "
                   "Avel1,Avel2, Avel3, dis1, dis2, dis3")


def value_field(value):
    text = "%8.2f" % value
    return text if len(text) <= 8 else "*" * 8


def row(first, values):
    return "%8.4f" % first + "".join("," + value_field(v) for v in values)


def velocity_rows(gaps):
    rows = []
    for i in range(1, 51):
        t = 0.01 * i
        v = [30.0 * math.sin(2 * math.pi * 2.0 * t) * math.exp(-t),
             -18.0 * math.sin(2 * math.pi * 3.0 * t + 0.5),
             7.5 * math.cos(2 * math.pi * 1.5 * t) * (1 - t)]
        if gaps:
            if 10 <= i <= 12:
                v[0] = 1.0e6           # too large: asterisks
            if i == 20:
                v[1] = float("nan")
            if i == 30:
                v[2] = float("inf")
            if i == 31:
                v[2] = -float("inf")
        rows.append(row(t, v))
    return rows


def response_rows(asterisks):
    rows = []
    for i in range(300):
        period = 0.05 * 300.0 ** (i / 299.0)
        shape = 1.0 / (1.0 + ((period - 0.35) / 0.5) ** 2) + 0.3 / (1.0 + period)
        values = []
        for amp in (800.0, 600.0, 400.0):
            acc = amp * shape
            omega = 2 * math.pi / period
            values.append([acc, acc / omega, acc / omega * 1.1,
                           acc / omega ** 2])
        # columns: acc1..3, vel1..3, Avel1..3, dis1..3
        out = [values[c][q] for q in range(4) for c in range(3)]
        if asterisks:
            if 60 <= i < 90:
                out[0] = 1.0e6         # acc1: too large for its field
            if i in (40, 41, 150):
                out[4] = float("nan")  # vel2: isolated non-finite values
            if i == 200:
                out[8] = float("inf")  # Avel3
            out[11] = 1.0e9            # dis3: too large everywhere
        rows.append(row(period, out))
    return rows


FILES = {
    "Ground-Vel.csv": (VELOCITY_HEADER, lambda: velocity_rows(False)),
    "Ground-Vel-gaps.csv": (VELOCITY_HEADER, lambda: velocity_rows(True)),
    "response.csv": (RESPONSE_HEADER, lambda: response_rows(False)),
    "response-asterisks.csv": (RESPONSE_HEADER, lambda: response_rows(True)),
}


def render(name):
    header, make = FILES[name]
    return "\n".join([header] + make()) + "\n"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "fixtures")
    os.makedirs(folder, exist_ok=True)
    for name in FILES:
        with open(os.path.join(folder, name), "w", newline="\n") as handle:
            handle.write(render(name))
        print(os.path.join(folder, name))


if __name__ == "__main__":
    main()
