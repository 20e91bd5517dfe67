#!/usr/bin/env python3
"""The nearest doubles of sin, cos, exp and log at the arguments the
analysis gives them (tests/unit/portable_math_test.cpp, AtTheAnalysisArguments),
from Python's decimal arithmetic at 60 digits (and, where the exact value
lies within a tenth of a unit of a midpoint, the other neighbour too): the oscillator's step at
5 % damping and 0.01 s for a few periods, the rotation's angles, and the
log-spaced period grid log:0.05:10:40. The arguments are formed in double
exactly as the C++ forms them (each operation rounded once).

usage: tools/portable_math_pins.py > table"""
import math
from decimal import Decimal, getcontext

getcontext().prec = 60


def sin_cos(x):
    """Taylor series of the exact binary value x (|x| < 4)."""
    d = Decimal(x)
    term, s, k = d, Decimal(0), 1
    while term != 0 and abs(term) > Decimal(10) ** -70:
        s += term
        term = -term * d * d / ((k + 1) * (k + 2))
        k += 2
    term, c, k = Decimal(1), Decimal(0), 0
    while term != 0 and abs(term) > Decimal(10) ** -70:
        c += term
        term = -term * d * d / ((k + 1) * (k + 2))
        k += 2
    return s, c


def exact(name, x):
    if name in ("sin", "cos"):
        s, c = sin_cos(x)
        return s if name == "sin" else c
    return Decimal(x).exp() if name == "exp" else Decimal(x).ln()


args = []
h, dt = 0.05, 0.01
for period in (0.01, 0.022, 0.1, 0.667, 1.0, 10.0):
    w = 2.0 * math.pi / period
    hw = h * w
    wd = math.sqrt(1.0 - h * h) * w
    args += [("exp", -(hw * dt), f"step at T {period}"), ("cos", wd * dt, f"step at T {period}"),
             ("sin", wd * dt, f"step at T {period}")]
for j in (1, 30, 45, 89, 90, 179):
    theta = j * (math.pi / 180.0)
    args += [("cos", theta, f"angle {j}"), ("sin", theta, f"angle {j}")]
args += [("log", 0.05, "log:0.05:10:40 start"), ("log", 10.0, "log:0.05:10:40 end")]
# The grid's interior from its ends' logs, as the nearest doubles.
ls = float(Decimal(0.05).ln())
le = float(Decimal(10.0).ln())
for i in (1, 13, 20, 38):
    args.append(("exp", ls + (le - ls) * float(i) / float(39), f"log:0.05:10:40 period {i + 1}"))
for name, x, what in args:
    v = exact(name, x)
    nearest = float(v)
    # Within a tenth of a unit of the midpoint between two doubles, either
    # is as good an answer: the other is given too (0 elsewhere).
    toward = math.nextafter(nearest, math.inf if v > Decimal(nearest) else -math.inf)
    ulp = abs(Decimal(toward) - Decimal(nearest))
    other = toward if abs(v - Decimal(nearest)) > Decimal("0.4") * ulp else 0.0
    print(f'      {{"{name}", {x.hex()}, {nearest!r}, {other!r}}},  // {what}')
