#!/usr/bin/env python3
"""Write the small hand-made input files used by test_plot_results.py and
test_plot_spectra_csv.py.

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


# A rura-spectra CSV with the constant-ductility table: two horizontal
# components, two dampings, three periods, psa in m/s2 (9.80665 m/s2 is 1 g,
# so psa_c / 9.80665 is PSA/g exactly as these values are chosen), the
# measures table between, and the ductilities 2 and 4.
DUCTILITY_HEADER = """# rura-spectra
# input: made.txt (record)
# event: Fixture Event
# station: FIX
# components: 1 = H1, 2 = H2
# periods: 3, 0.1 to 10 s
# dampings: 0.02, 0.05
# unit: psa, sa in m/s2; psv, sv, avel in cm/s; sd in cm; period in s; damping as a fraction of critical
# inelastic: bilinear oscillator; cy = fy / g; fy and psa_y (w^2 uy) in m/s2; uy and umax in cm
# command: rura-spectra made.txt --ductility 2,4 --measures --unit m/s2 -o made.csv"""

# PSA/g of (damping, period) for components 1 and 2, and C_y at mu = 2, 4
# (as a fraction of PSA/g: R_mu 2 and 4 for component 1, 1.5 and 3 for 2).
DUCTILITY_PSA_G = {(0.02, 0.1): (0.8, 0.6), (0.02, 1.0): (1.2, 0.9), (0.02, 10.0): (0.04, 0.03),
                   (0.05, 0.1): (0.5, 0.4), (0.05, 1.0): (1.0, 0.7), (0.05, 10.0): (0.05, 0.02)}
DUCTILITY_R_MU = {2: (2.0, 1.5), 4: (4.0, 3.0)}


def ductility_rows():
    g = 9.80665
    rows = ["damping,period,psa_1,psv_1,sd_1,sa_1,sv_1,avel_1,psa_2,psv_2,sd_2,sa_2,sv_2,avel_2,"
            "rotd50,rotd100,rotd00_angle,rotd100_angle"]
    for (h, t), (a, b) in DUCTILITY_PSA_G.items():
        rows.append("%g,%g,%r,1,1,%r,1,1,%r,1,1,%r,1,1,%r,%r,0,90"
                    % (h, t, a * g, a * g, b * g, b * g, (a + b) / 2 * g, a * g))
    rows += ["", "component,pga,pgv,pgd,arias,d5_75,d5_95,cav,cav5,si",
             "1,0.3,1,1,1,1,1,1,1,1", "2,0.2,1,1,1,1,1,1,1,1", ""]
    columns = ["damping", "period", "ductility"]
    for c in (1, 2):
        columns += ["%s_%d" % (q, c) for q in ("cy", "fy", "uy", "umax", "r_mu", "psa_y", "mu",
                                                 "excursions")]
    rows.append(",".join(columns))
    for (h, t), psa_g in DUCTILITY_PSA_G.items():
        for mu, r_mu in DUCTILITY_R_MU.items():
            fields = ["%g" % h, "%g" % t, "%d" % mu]
            for c in (0, 1):
                cy = psa_g[c] / r_mu[c]
                fields += ["%r" % cy, "%r" % (cy * g), "1", "%r" % mu, "%r" % r_mu[c], "%r" % (cy * g),
                           "%r" % mu, "3"]
            rows.append(",".join(fields))
    return rows


FILES = {
    "Ground-Vel.csv": (VELOCITY_HEADER, lambda: velocity_rows(False)),
    "Ground-Vel-gaps.csv": (VELOCITY_HEADER, lambda: velocity_rows(True)),
    "response.csv": (RESPONSE_HEADER, lambda: response_rows(False)),
    "response-asterisks.csv": (RESPONSE_HEADER, lambda: response_rows(True)),
    "spectra-ductility.csv": (DUCTILITY_HEADER, ductility_rows),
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
