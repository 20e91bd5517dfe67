#!/usr/bin/env python3
"""How far the program's spectra are from the true response, by period and
time step, measured against a fine double-precision integration.

Usage: python3 tools/accuracy_check.py PROGRAM [RECORD [STEPS [SCALE]]]
       (defaults: examples/synthetic-record.txt, 0.01,0.005,0.002,0.001, 10)

The record is resampled by linear interpolation to steps of 0.01, 0.005,
0.002 and 0.001 s. A ground acceleration linear between samples is the same
load at every one of these steps, so the true response is the same and any
difference between the steps is the program's own error. For each step the
program is run in a temporary folder (damping 0.05) and its spectra are
compared with a classical fourth-order Runge-Kutta integration in double
precision of x'' + 2 h w x' + w^2 x = -a(t), at substeps short enough that
w times the substep is at most 0.01, with its peaks taken at the samples,
started twice: like the program (at rest in position, velocity -a(1) dt)
and at rest (velocity 0). The first measures the program's arithmetic; the
second also holds the difference its start makes, which grows with the
period where the record's first sample is not zero.

The record's values are multiplied by SCALE (10: cm/s^2 to mm/s^2) so that
the two decimals of the spectra file resolve the long-period displacements
to better than 0.1 %. Given its own step alone, a record is used as it is.

Prints, per step and period, the largest relative error over the three
components of each of the four peaks (sa, sv, asv, sd), in percent, against
each of the two references.
Standard library only; a full run takes a minute or two.
"""

import math
import os
import subprocess
import sys
import tempfile

STEPS = (0.01, 0.005, 0.002, 0.001)
PERIODS = (0.1, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0)
DAMPING = 0.05
SCALE = 10.0


def read_record(path):
    with open(path) as f:
        lines = f.read().splitlines()
    header, rows = lines[:4], [l.split() for l in lines[4:] if l.strip()]
    time = [float(r[0]) for r in rows]
    acc = [[float(r[k]) * SCALE for r in rows] for k in (1, 2, 3)]
    return header, time, acc


def resample(time, acc, dt):
    """Linear interpolation of each component at steps of dt."""
    t0, t_end, step0 = time[0], time[-1], time[1] - time[0]
    n = int(round((t_end - t0) / dt)) + 1
    out = [[0.0] * n for _ in range(3)]
    for i in range(n):
        t = i * dt
        j = min(int(t / step0 + 1e-9), len(time) - 2)
        f = (t - j * step0) / step0
        for k in range(3):
            out[k][i] = acc[k][j] + (acc[k][j + 1] - acc[k][j]) * f
    return n, out


def write_record(path, header, n, dt, acc):
    with open(path, "w") as f:
        for h in header:
            f.write(h + "\n")
        for i in range(n):
            f.write("%.4f %.6E %.6E %.6E\n" % (i * dt, acc[0][i], acc[1][i], acc[2][i]))


def read_back(path):
    """The values as the program reads them (the printed decimal text)."""
    with open(path) as f:
        rows = [l.split() for l in f.read().splitlines()[4:]]
    return [[float(r[k]) for r in rows] for k in (1, 2, 3)]


def peaks(a, dt, period, h, at_rest=False):
    """Peaks of |x''+a|, |x'|, |x'+v_ground|, |x| by RK4 in double, started
    like the program (velocity -a(1) dt) or, with at_rest, at rest."""
    w = 2 * math.pi / period
    sub = max(1, math.ceil(w * dt / 0.01))
    hs = dt / sub
    c, k = 2 * h * w, w * w

    def f(x, v, load):
        return v, -load - c * v - k * x

    x, v = 0.0, (0.0 if at_rest else -a[0] * dt)
    vg = 0.0
    sa = sv = asv = sd = 0.0
    for m in range(1, len(a)):
        a0, a1 = a[m - 1], a[m]
        vg += (a0 + a1) * dt / 2
        for s in range(sub):
            l0 = a0 + (a1 - a0) * s / sub
            lh = a0 + (a1 - a0) * (s + 0.5) / sub
            l1 = a0 + (a1 - a0) * (s + 1) / sub
            k1x, k1v = f(x, v, l0)
            k2x, k2v = f(x + hs / 2 * k1x, v + hs / 2 * k1v, lh)
            k3x, k3v = f(x + hs / 2 * k2x, v + hs / 2 * k2v, lh)
            k4x, k4v = f(x + hs * k3x, v + hs * k3v, l1)
            x += hs / 6 * (k1x + 2 * k2x + 2 * k3x + k4x)
            v += hs / 6 * (k1v + 2 * k2v + 2 * k3v + k4v)
        sa = max(sa, abs(c * v + k * x))
        sv = max(sv, abs(v))
        asv = max(asv, abs(v + vg))
        sd = max(sd, abs(x))
    return sa, sv, asv, sd


def run_program(program, folder, record):
    answers = "%s\n%s\nspectra.csv\n" % (os.path.basename(record), DAMPING)
    subprocess.run([program], input=answers.encode(), cwd=folder, check=True,
                   stdout=subprocess.DEVNULL)
    rows = {}
    with open(os.path.join(folder, "spectra.csv")) as f:
        for line in f.read().splitlines()[1:]:
            v = [float(x) for x in line.split(",")]
            rows[round(v[0], 4)] = v[1:]
    return rows


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    source = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "examples", "synthetic-record.txt")
    global STEPS, SCALE
    if len(sys.argv) > 3:
        STEPS = tuple(float(x) for x in sys.argv[3].split(","))
    if len(sys.argv) > 4:
        SCALE = float(sys.argv[4])
    header, time, acc = read_record(source)
    print("largest error over the three components, %%; damping %.2f" % DAMPING)
    print("%7s %7s %7s %35s | %35s %10s" %
          ("dt", "T", "T/dt", "started like the program: sa sv asv sd",
           "at rest: sa sv asv sd", "sd (unit)"))
    with tempfile.TemporaryDirectory() as folder:
        for dt in STEPS:
            n, fine = resample(time, acc, dt)
            record = os.path.join(folder, "rec.txt")
            write_record(record, header, n, dt, fine)
            a = read_back(record)
            rows = run_program(program, folder, record)
            for period in PERIODS:
                got = rows[round(period, 4)]
                worst = [0.0] * 8
                sd_size = 0.0
                for k in range(3):
                    for start, at_rest in enumerate((False, True)):
                        ref = peaks(a[k], dt, period, DAMPING, at_rest)
                        sd_size = max(sd_size, ref[3])
                        for q in range(4):
                            value = got[q * 3 + k]
                            error = abs(value - ref[q]) / ref[q] * 100
                            worst[4 * start + q] = max(worst[4 * start + q], error)
                print("%7.3f %7.2f %7.0f %8.3f %8.3f %8.3f %8.3f | %8.3f %8.3f %8.3f %8.3f %10.2f" %
                      ((dt, period, period / dt) + tuple(worst) + (sd_size,)))
                sys.stdout.flush()


if __name__ == "__main__":
    main()
