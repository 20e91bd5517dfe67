#!/usr/bin/env python3
"""Reference outputs for the end-to-end tests, written independently of the
C++ program from its written computation and output rules.

Usage: python3 tools/reference_outputs.py RECORD DAMPING OUTDIR
       python3 tools/reference_outputs.py golden GOLDENDIR

Reads the acceleration record RECORD (four header lines, then one sample per
line: time and three accelerations), integrates the ground velocities by the
trapezoidal rule and computes the response spectra of a damped oscillator for
the 300 periods 0.05 s ... 15 s with damping DAMPING (a fraction of critical,
given as the decimal text the user would type).  Writes OUTDIR/Ground-Vel.csv
and OUTDIR/spectra.csv exactly as the program writes them.

The second form writes the golden tables of the unit tests (see
write_golden below): GOLDENDIR/coefficients.txt and GOLDENDIR/peaks.txt.

Arithmetic model: every stored value is an IEEE single-precision float; each
formula is evaluated in double precision (Python float) from single-precision
operands, in the order and grouping written, and rounded to single precision
when stored (f32).  sqrt, exp, sin and cos are evaluated in double and their
results rounded to single precision when stored.  Division and the
elementary functions follow IEEE rules (div, sqrt, exp, cos, sin below), so a
damping of 1 or more or a zero step gives non-finite values, not an error.

Pure Python, standard library only; a full run takes a few seconds.
"""

import math
import os
import re
import struct
import sys

_F32 = struct.Struct("<f")


def f32(x):
    """Round a double to the nearest single-precision value (inf on overflow)."""
    try:
        return _F32.unpack(_F32.pack(x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def div(a, b):
    """IEEE division: x/0 gives a signed infinity or not-a-number."""
    try:
        return a / b
    except ZeroDivisionError:
        if a == 0 or a != a:
            return math.nan
        return math.copysign(math.inf, a) * math.copysign(1.0, b)


def sqrt(x):
    return math.sqrt(x) if x >= 0 else math.nan


def exp(x):
    try:
        return math.exp(x)
    except OverflowError:
        return math.inf


def cos(x):
    return math.cos(x) if math.isfinite(x) else math.nan


def sin(x):
    return math.sin(x) if math.isfinite(x) else math.nan


NPERIODS = 300
PERIOD_STEP = f32(0.05)
TWO_PI = f32(6.283185)


# ---------------------------------------------------------------- record ---

def read_record(path):
    """Return time, ddy1, ddy2, ddy3 (lists indexed from 0), nn and dt.

    Skips the four header lines; each further non-blank line holds one sample,
    values separated by blanks, tabs or commas, anything after the fourth
    value ignored.  Decimal text -> nearest double -> single precision.
    """
    with open(path, "r") as f:
        lines = f.read().splitlines()[4:]
    time, ddy1, ddy2, ddy3 = [], [], [], []
    for line in lines:
        fields = [s for s in re.split(r"[ \t,]+", line) if s]
        if not fields:
            continue
        if len(fields) < 4:
            raise SystemExit("sample line with fewer than four values: %r" % line)
        values = [f32(float(s.replace("D", "E").replace("d", "e")))
                  for s in fields[:4]]
        time.append(values[0])
        ddy1.append(values[1])
        ddy2.append(values[2])
        ddy3.append(values[3])
    nn = len(time)
    t1 = time[0] if nn >= 1 else 0.0
    t2 = time[1] if nn >= 2 else 0.0   # unread entries are zero
    dt = f32(t2 - t1)
    return time, ddy1, ddy2, ddy3, nn, dt


# ------------------------------------------------------- ground velocity ---

def ground_velocity(ddy, nn, dt):
    """Trapezoidal integration: dy(1) = 0,
    dy(i) = (ddy(i-1) + ddy(i)) * dt2 + dy(i-1), dt2 = dt / 2."""
    dt2 = f32(dt / 2)
    dy = [0.0] * max(nn, 1)
    for i in range(1, nn):
        dy[i] = f32((ddy[i - 1] + ddy[i]) * dt2 + dy[i - 1])
    return dy


# ---------------------------------------------------------------- solver ---

COEFFICIENT_NAMES = ("w2 hw wd wdt e cwdt swdt a11 a12 a21 a22 "
                     "ss cc s1 c1 s2 c2 s3 c3 b11 b12 b21 b22").split()


def step_coefficients(h, w, dt, unrounded=None):
    """The stored values of the piecewise-exact step for damping h, circular
    frequency w and step dt (all single precision), by name, in the order
    they are computed.  When `unrounded` is a dict, it receives each
    formula's double-precision value before it is rounded to float."""
    def stored(name, value):
        if unrounded is not None:
            unrounded[name] = value
        return f32(value)

    w2 = stored("w2", w * w)
    hw = stored("hw", h * w)
    wd = stored("wd", f32(sqrt(1 - h * h)) * w)
    wdt = stored("wdt", wd * dt)
    e = stored("e", exp(-(hw * dt)))
    cwdt = stored("cwdt", cos(wdt))
    swdt = stored("swdt", sin(wdt))
    a11 = stored("a11", (div(hw * swdt, wd) + cwdt) * e)
    a12 = stored("a12", div(e * swdt, wd))
    a21 = stored("a21", -div((e * w2) * swdt, wd))
    a22 = stored("a22", (cwdt - div(hw * swdt, wd)) * e)
    ss = stored("ss", -(hw * swdt) - wd * cwdt)
    cc = stored("cc", -(hw * cwdt) + wd * swdt)
    s1 = stored("s1", div(e * ss + wd, w2))
    c1 = stored("c1", div(e * cc + hw, w2))
    s2 = stored("s2", div(((e * dt) * ss + hw * s1) + wd * c1, w2))
    c2 = stored("c2", div(((e * dt) * cc + hw * c1) - wd * s1, w2))
    s3 = stored("s3", dt * s1 - s2)
    c3 = stored("c3", dt * c1 - c2)
    b11 = stored("b11", -div(s2, wdt))
    b12 = stored("b12", -div(s3, wdt))
    b21 = stored("b21", div(hw * s2 - wd * c2, wdt))
    b22 = stored("b22", div(hw * s3 - wd * c3, wdt))
    local = locals()
    return {name: local[name] for name in COEFFICIENT_NAMES}


def resp(h, w, dt, nn, ddy, dy):
    """Peak responses (sa, sv, asv, sd) of the damped oscillator
    x'' + 2 h w x' + w^2 x = -ddy(t), ddy linear between samples, advanced by
    the piecewise-exact two-by-two step recurrence."""
    # Step coefficients, computed once per call.
    k = step_coefficients(h, w, dt)
    w2, hw = k["w2"], k["hw"]
    a11, a12, a21, a22 = k["a11"], k["a12"], k["a21"], k["a22"]
    b11, b12, b21, b22 = k["b11"], k["b12"], k["b21"], k["b22"]

    # Start of the motion: at rest in position with velocity -ddy(1) * dt;
    # the peaks do not include sample 1.
    ddy1 = ddy[0] if nn >= 1 else 0.0   # unread entries are zero
    dx = f32(-(ddy1 * dt))
    x = 0.0
    sa = sv = asv = sd = 0.0

    # Steps m = 2 ... nn (index m - 1 here), from the start-of-step state.
    for m in range(1, nn):
        dxf = dx
        xf = x
        ddym = ddy[m]
        ddyf = ddy[m - 1]
        x = f32(((a12 * dxf + a11 * xf) + b12 * ddym) + b11 * ddyf)
        dx = f32(((a22 * dxf + a21 * xf) + b22 * ddym) + b21 * ddyf)
        ddx = f32(-((hw + hw) * dx) - w2 * x)
        adx = f32(dx + dy[m])
        v = abs(ddx)
        sa = sa if sa >= v else v
        v = abs(dx)
        sv = sv if sv >= v else v
        v = abs(adx)
        asv = asv if asv >= v else v
        v = abs(x)
        sd = sd if sd >= v else v
    return sa, sv, asv, sd


# ---------------------------------------------------------------- output ---

def field(value, d, width=8):
    """Fixed-point field: '%#.*f' of the magnitude, minus sign dropped when
    the text is all zeros, asterisks when it does not fit."""
    sign = "-" if value < 0 else ""      # a zero of either sign is positive
    text = "%#.*f" % (d, abs(value))
    if sign and set(text) <= set("0."):
        sign = ""
    if len(text) + len(sign) > width:
        return "*" * width
    return (sign + text).rjust(width)


def row(values):
    """First value with 4 decimals, the others with 2, comma-separated."""
    return field(values[0], 4) + "".join("," + field(v, 2)
                                         for v in values[1:]) + "\n"


# ---------------------------------------------------------- golden tables ---

def bits(x):
    """The IEEE single-precision bit pattern of a float value, 8 hex digits."""
    return "%08x" % struct.unpack("<I", _F32.pack(x))[0]


def float_of_bits(u):
    return struct.unpack("<f", struct.pack("<I", u))[0]


def edge_distance(v):
    """How far the double v lies from the nearest point where rounding it to
    float changes, in units of v's last place (infinite when v is a float)."""
    r = f32(v)
    if r == v or not math.isfinite(v):
        return math.inf
    u = struct.unpack("<I", _F32.pack(r))[0]
    toward_v = u + 1 if (v > r) == (r > 0) else u - 1
    if r == 0:
        toward_v = 1 if v > 0 else 0x80000001
    mid = (r + float_of_bits(toward_v)) / 2       # exact in double
    return abs(v - mid) / math.ulp(v)


def grid_period(j):
    """Period j of the sweep, j * 0.05 stored as float."""
    return f32(j * PERIOD_STEP)


def omega(period):
    return f32(div(TWO_PI, period))


# Step coefficients: the dampings of the engineer's range, both ends, and
# negative ones (a growing oscillation, still finite); periods of the sweep
# and between its points; steps down to where w * dt is tiny and the load
# terms cancel.
GOLDEN_DAMPINGS = ("0", "0.02", "0.05", "0.2", "0.7", "0.95", "-0.02", "-0.2", "-0.95")
GOLDEN_GRID_PERIODS = (1, 2, 10, 20, 100, 200, 300)     # 0.05 0.1 0.5 1 5 10 15 s
GOLDEN_OFF_GRID_PERIODS = ("0.0537", "0.333", "2.71", "12.345")
GOLDEN_STEPS = ("0.001", "0.005", "0.01", "0.02", "0.05")

# Rounding edges: inputs (bit patterns of h, w, dt) at which the named
# formula's double value lies within one double ulp of a point where its
# float changes, or exactly on it (an exact result that a regrouped, inexact
# evaluation misses), found by tools/rounding_edges.cpp and confirmed below.
# There a change in how the formula's double arithmetic rounds (another
# order or grouping, a wider precision) can store another float.  (b11 and b12 have none: the double quotient of two floats never
# lies that close to such a point.)
ROUNDING_EDGES = (
    ("a11", 0x3e4ccccd, 0x41d92d48, 0x3ca3d70a),
    ("a11", 0xbe4ccccd, 0x3f0e8a12, 0x3a83126f),
    ("a12", 0xbca3d70a, 0x422cc2d5, 0x3a83126f),
    ("a12", 0x3e4ccccd, 0x421fce46, 0x3ba3d70a),
    ("a12", 0x3ca3d70a, 0x40aef942, 0x3d4ccccd),
    ("a21", 0x00000000, 0x420ee70c, 0x3d4ccccd),
    ("a21", 0x00000000, 0x424bea02, 0x3c23d70a),
    ("a21", 0x00000000, 0x41600000, 0x3ba3d70a),
    ("a21", 0xbe4ccccd, 0x4228cdc4, 0x3ca3d70a),
    ("a21", 0x3f733333, 0x4298d6f8, 0x3a83126f),
    ("a22", 0x3d4ccccd, 0x41b60900, 0x3a83126f),
    ("a22", 0x3ca3d70a, 0x422f8c61, 0x3c23d70a),
    ("a22", 0x3d4ccccd, 0x423cce3c, 0x3a83126f),
    ("ss", 0xbf733333, 0x41a2b89a, 0x3d4ccccd),
    ("ss", 0x00000000, 0x3f170000, 0x3d4ccccd),
    ("ss", 0xbe4ccccd, 0x41d89a81, 0x3d4ccccd),
    ("cc", 0x3ca3d70a, 0x407f2623, 0x3ba3d70a),
    ("cc", 0x3d4ccccd, 0x3f80364e, 0x3d4ccccd),
    ("cc", 0x3f333333, 0x425917a6, 0x3ca3d70a),
    ("cc", 0x3f333333, 0x3ee9c079, 0x3d4ccccd),
    ("s1", 0x3ca3d70a, 0x3fc4b152, 0x3c23d70a),
    ("s1", 0xbe4ccccd, 0x4267db50, 0x3d4ccccd),
    ("s1", 0x3d4ccccd, 0x3ff76b2e, 0x3ca3d70a),
    ("c1", 0x3ca3d70a, 0x40dce5a9, 0x3a83126f),
    ("c1", 0x3ca3d70a, 0x42e80e9d, 0x3c23d70a),
    ("c1", 0xbe4ccccd, 0x41a4e04f, 0x3d4ccccd),
    ("s2", 0x00000000, 0x42dbbd19, 0x3c23d70a),
    ("s2", 0x3e4ccccd, 0x42c80e18, 0x3d4ccccd),
    ("s2", 0x3ca3d70a, 0x406c8886, 0x3ba3d70a),
    ("c2", 0x3f333333, 0x4236755a, 0x3a83126f),
    ("c2", 0xbe4ccccd, 0x4067bb97, 0x3ba3d70a),
    ("c2", 0xbf733333, 0x427df06b, 0x3d4ccccd),
    ("s3", 0xbf733333, 0x3fe6ce87, 0x3ba3d70a),
    ("s3", 0x3f733333, 0x4101ed88, 0x3ca3d70a),
    ("s3", 0x3ca3d70a, 0x40a632fc, 0x3c23d70a),
    ("c3", 0x3e4ccccd, 0x40fed4a9, 0x3d4ccccd),
    ("c3", 0x3f733333, 0x402f03e1, 0x3d4ccccd),
    ("c3", 0xbf733333, 0x40ef966b, 0x3ca3d70a),
    ("b21", 0x00000000, 0x403863ed, 0x3d4ccccd),
    ("b21", 0x00000000, 0x416eb709, 0x3d4ccccd),
    ("b21", 0x00000000, 0x3ee92ece, 0x3d4ccccd),
    ("b21", 0x3f333333, 0x40c54a2e, 0x3ba3d70a),
    ("b21", 0x3f333333, 0x3fc54a2e, 0x3ca3d70a),
    ("b22", 0x00000000, 0x4160e00c, 0x3d4ccccd),
    ("b22", 0x3e4ccccd, 0x404a7446, 0x3ca3d70a),
    ("b22", 0x3f733333, 0x40f39b80, 0x3a83126f),
    ("b22", 0xbf733333, 0x4233741f, 0x3a83126f),
)

# Peaks: one short three-component record at two dampings.
GOLDEN_RECORD_DT = "0.01"
GOLDEN_RECORD_NN = 600
GOLDEN_PEAK_DAMPINGS = ("0.05", "0.7")


# Step edges: two-sample records (bit patterns of h, w, dt, ddy1, ddy2) whose
# one step from rest gives an x or dx whose double value lies within one
# double ulp of a point where its float changes; found by
# tools/rounding_edges.cpp (step mode) and confirmed below.  There the four
# products summed in another order or precision can store another float.
STEP_EDGES = (
    ("x", 0x3d4ccccd, 0x41490fda, 0x3c23d70a, 0x3c18a436, 0xc27a8451),
    ("x", 0x3d4ccccd, 0x408aa9d4, 0x3c23d70a, 0x3beaa55a, 0xc36a1cc4),
    ("x", 0x3f333333, 0x3f07bcee, 0x3c23d70a, 0x3cd8fc95, 0x42a10e62),
    ("x", 0x3f333333, 0x3f4ce764, 0x3c23d70a, 0x3ce26511, 0x43601703),
    ("dx", 0x3d4ccccd, 0x3facf4dc, 0x3c23d70a, 0x3d128914, 0x4341b537),
    ("dx", 0x3d4ccccd, 0x3f26aef6, 0x3c23d70a, 0x3d1a5e58, 0xc1381703),
    ("dx", 0x3d4ccccd, 0x411aa9bb, 0x3c23d70a, 0x3d0ddfa5, 0xc254730e),
    ("dx", 0x3f333333, 0x3f39f405, 0x3c23d70a, 0x3d2f30c9, 0x43894c3a),
)


def golden_record(nn):
    """Three components: noise from a 32-bit linear congruential generator,
    a two-sided pulse, a decaying sinusoid; each sample stored as float."""
    noise = []
    state = 99
    for _ in range(nn):
        state = (state * 1664525 + 1013904223) % 2**32
        noise.append(f32(((state >> 9) % 20001 - 10000) / 37.0))
    pulse = [0.0] * nn
    pulse[0] = 500.0
    pulse[3] = -250.0
    pulse[40:50] = [f32(120.0 * math.sin(math.pi * k / 10)) for k in range(10)]
    wave = [f32(300 * math.exp(-0.01 * i) * math.sin(0.3 * i)) for i in range(nn)]
    return noise, pulse, wave


def _decimal_sin_cos(x):
    """sin and cos of the double x to about 60 digits (Taylor series; the
    arguments here are below 10 in magnitude)."""
    import decimal
    with decimal.localcontext() as ctx:
        ctx.prec = 80
        x = decimal.Decimal(x)
        term, k = decimal.Decimal(1), 0
        c = s = decimal.Decimal(0)
        while True:                       # term = x^k / k!
            if k % 4 == 0:
                c += term
            elif k % 4 == 1:
                s += term
            elif k % 4 == 2:
                c -= term
            else:
                s -= term
            k += 1
            term = term * x / k
            if abs(term) < decimal.Decimal(10) ** -70:
                return s, c


def _float_margin(value, exact):
    """How far the exact value lies from the nearest point where rounding to
    float changes, in units of the last place of a double: a libm result
    within that many ulps of the exact value rounds to the same float.
    Negative when the float of the libm result is not the float of the exact
    value."""
    import decimal
    y = f32(value)
    u = struct.unpack("<I", _F32.pack(y))[0]
    below = struct.unpack("<f", struct.pack("<I", u - 1 if y > 0 else u + 1))[0]
    above = struct.unpack("<f", struct.pack("<I", u + 1 if y > 0 else u - 1))[0]
    with decimal.localcontext() as ctx:
        ctx.prec = 80
        lo = (decimal.Decimal(below) + decimal.Decimal(y)) / 2
        hi = (decimal.Decimal(above) + decimal.Decimal(y)) / 2
        if not lo < exact < hi:
            return -1.0
        return float(min(exact - lo, hi - exact) / decimal.Decimal(math.ulp(float(exact))))


def check_elementary(cases):
    """For every (h, w, dt), whether the floats of exp, cos and sin in the
    coefficients are those of the exact values, and by how many double ulps
    a libm could miss the exact value and still give them.  Returns the
    smallest such margin and the number of calls checked."""
    import decimal
    smallest, count = math.inf, 0
    for h, w, dt in cases:
        k = step_coefficients(h, w, dt)
        x = -(k["hw"] * dt)
        with decimal.localcontext() as ctx:
            ctx.prec = 80
            ex = decimal.Decimal(x).exp()
        sn, cs = _decimal_sin_cos(k["wdt"])
        for value, exact in ((exp(x), ex), (cos(k["wdt"]), cs), (sin(k["wdt"]), sn)):
            smallest = min(smallest, _float_margin(value, exact))
            count += 1
    return smallest, count


def write_golden(outdir):
    os.makedirs(outdir, exist_ok=True)
    cases = []
    head = ("# Written by tools/reference_outputs.py golden, independently of the\n"
            "# program; see README.md. Values are IEEE single-precision bit patterns\n"
            "# in hex, %s.\n")

    with open(os.path.join(outdir, "coefficients.txt"), "w", newline="\n") as f:
        f.write("# Step coefficients of the damped oscillator.\n")
        f.write(head % "one row per damping, circular frequency and step")
        f.write("# columns: h w dt " + " ".join(COEFFICIENT_NAMES) + "\n")
        periods = ([grid_period(j) for j in GOLDEN_GRID_PERIODS]
                   + [f32(float(p)) for p in GOLDEN_OFF_GRID_PERIODS])
        for hs in GOLDEN_DAMPINGS:
            h = f32(float(hs))
            for period in periods:
                w = omega(period)
                for dts in GOLDEN_STEPS:
                    dt = f32(float(dts))
                    k = step_coefficients(h, w, dt)
                    cases.append((h, w, dt))
                    f.write(" ".join(bits(v) for v in
                                     [h, w, dt] + [k[n] for n in COEFFICIENT_NAMES]) + "\n")

        f.write("# rounding edges, each near a point where one formula's float changes\n")
        for name, hb, wb, dtb in ROUNDING_EDGES:
            h, w, dt = (float_of_bits(b) for b in (hb, wb, dtb))
            unrounded = {}
            k = step_coefficients(h, w, dt, unrounded)
            ulps = edge_distance(unrounded[name])
            if ulps > 1:
                raise SystemExit("golden: %s at %08x %08x %08x is %g ulps from its "
                                 "rounding edge" % (name, hb, wb, dtb, ulps))
            if (h, w, dt) in cases:
                continue                # an edge of two formulas at once
            cases.append((h, w, dt))
            f.write(" ".join(bits(v) for v in
                             [h, w, dt] + [k[n] for n in COEFFICIENT_NAMES]) + "\n")
        f.write("# rows: %d\n" % len(cases))

    nn = GOLDEN_RECORD_NN
    dt = f32(float(GOLDEN_RECORD_DT))
    ddy = golden_record(nn)
    dy = [ground_velocity(a, nn, dt) for a in ddy]
    with open(os.path.join(outdir, "peaks.txt"), "w", newline="\n") as f:
        f.write("# Peaks of the oscillator over the 300 periods of the sweep.\n")
        f.write(head % "decimal for counts and period numbers")
        f.write("# record DT NN, then NN samples: ddy1 ddy2 ddy3 dy1 dy2 dy3\n")
        f.write("# damping H, then 300 rows: j period omega "
                "sa1 sv1 asv1 sd1 sa2 sv2 asv2 sd2 sa3 sv3 asv3 sd3\n")
        f.write("record %s %d\n" % (bits(dt), nn))
        for i in range(nn):
            f.write(" ".join(bits(v) for v in
                             (ddy[0][i], ddy[1][i], ddy[2][i], dy[0][i], dy[1][i], dy[2][i])) + "\n")
        for hs in GOLDEN_PEAK_DAMPINGS:
            h = f32(float(hs))
            f.write("damping %s\n" % bits(h))
            for j in range(1, NPERIODS + 1):
                period = grid_period(j)
                w = omega(period)
                cases.append((h, w, dt))
                values = [period, w]
                for k in range(3):
                    values += resp(h, w, dt, nn, ddy[k], dy[k])
                f.write("%d %s\n" % (j, " ".join(bits(v) for v in values)))

        f.write("# edges: two-sample records whose one step lies next to a point "
                "where x or dx changes its float\n")
        f.write("# edge h w dt ddy1 ddy2 dy1 dy2 sa sv asv sd\n")
        for name, *b in STEP_EDGES:
            h, w, dt, ddy1, ddy2 = (float_of_bits(u) for u in b)
            k = step_coefficients(h, w, dt)
            dxf = f32(-(ddy1 * dt))
            x = ((k["a12"] * dxf + k["a11"] * 0.0) + k["b12"] * ddy2) + k["b11"] * ddy1
            dx = ((k["a22"] * dxf + k["a21"] * 0.0) + k["b22"] * ddy2) + k["b21"] * ddy1
            ulps = edge_distance(x if name == "x" else dx)
            if not 0 < ulps <= 1:
                raise SystemExit("golden: step edge %s %s is %g ulps from its "
                                 "rounding edge" % (name, b, ulps))
            cases.append((h, w, dt))
            ddy = [ddy1, ddy2]
            dy = ground_velocity(ddy, 2, dt)
            f.write("edge %s\n" % " ".join(bits(v) for v in
                                           [h, w, dt] + ddy + dy + list(resp(h, w, dt, 2, ddy, dy))))

    # The tables hold for any libm whose exp, cos and sin err by less than
    # this many units in the last place of a double.
    margin, count = check_elementary(cases)
    print("golden: %d exp/cos/sin results; each would round to the same float "
          "for any libm within %.3g double ulps of the exact value"
          % (count, margin), file=sys.stderr)
    if margin < 1:
        raise SystemExit("golden: a float depends on the last bits of this libm")


# ------------------------------------------------------------------ main ---

def main():
    if len(sys.argv) == 3 and sys.argv[1] == "golden":
        write_golden(sys.argv[2])
        return
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    record, damping, outdir = sys.argv[1:]
    h = f32(float(damping))
    time, ddy1, ddy2, ddy3, nn, dt = read_record(record)
    os.makedirs(outdir, exist_ok=True)

    dy1 = ground_velocity(ddy1, nn, dt)
    dy2 = ground_velocity(ddy2, nn, dt)
    dy3 = ground_velocity(ddy3, nn, dt)
    with open(os.path.join(outdir, "Ground-Vel.csv"), "w", newline="\n") as f:
        f.write(" time(s), vel1, vel2, vel3\n")
        f.write(row([0.0, dy1[0], dy2[0], dy3[0]]))
        for i in range(1, nn):
            t = f32(i * dt)           # (i - 1) * dt for 1-based sample i + 1
            f.write(row([t, dy1[i], dy2[i], dy3[i]]))

    with open(os.path.join(outdir, "spectra.csv"), "w", newline="\n") as f:
        f.write(" period(s), acc1, acc2, acc3, vel1, vel2, vel3,"
                " Avel1,Avel2, Avel3, dis1, dis2, dis3\n")
        for j in range(1, NPERIODS + 1):
            period = grid_period(j)
            w = omega(period)
            sa1, sv1, asv1, sd1 = resp(h, w, dt, nn, ddy1, dy1)
            sa2, sv2, asv2, sd2 = resp(h, w, dt, nn, ddy2, dy2)
            sa3, sv3, asv3, sd3 = resp(h, w, dt, nn, ddy3, dy3)
            f.write(row([period, sa1, sa2, sa3, sv1, sv2, sv3,
                         asv1, asv2, asv3, sd1, sd2, sd3]))


if __name__ == "__main__":
    main()
