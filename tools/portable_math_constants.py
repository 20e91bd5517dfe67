#!/usr/bin/env python3
"""The constants of src/analysis/portable_math.cpp and the exact values of
tests/unit/portable_math_test.cpp, from mpmath at high precision: the
binary digits of 2/pi, pi/2 and ln 2 split in two doubles, and f(x) as a
pair hi + lo for the test's arguments (given on the command line as
"sin:1.0 log:0.5 ...").

usage: tools/portable_math_constants.py [FUNC:X ...]"""
import math
import sys

from mpmath import mp, mpf, pi, log, floor, sin, cos, exp

mp.prec = 2000

x = 2 / pi
words = []
for _ in range(24):
    x *= mpf(2) ** 64
    w = int(floor(x))
    words.append(w)
    x -= w
print("2/pi:")
for i in range(0, len(words), 3):
    print("    " + ", ".join("0x%016XULL" % w for w in words[i:i + 3]) + ",")

half_pi = float(pi / 2)
print("pi/2:", repr(half_pi), repr(float(pi / 2 - mpf(half_pi))))

m, e = math.frexp(float(log(2)))
ln2 = math.ldexp(math.floor(math.ldexp(m, 32)), e - 32)  # 32 significant bits
print("ln 2:", repr(ln2), repr(float(log(2) - mpf(ln2))), "1/ln 2:", repr(float(1 / log(2))))

mp.prec = 400
for arg in sys.argv[1:]:
    name, value = arg.split(":")
    v = float(value)
    exact = {"sin": sin, "cos": cos, "exp": exp, "log": log}[name](mpf(v))
    hi = float(exact)
    print(f'{{"{name}", {v.hex()}, {hi!r}, {float(exact - mpf(hi))!r}}},  // {name}({v!r})')
