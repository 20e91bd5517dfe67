#!/usr/bin/env python3
"""Writes the importer's fixtures: one small motion (16 samples at 0.01 s,
three components in cm/s2, each summing to zero so that K-NET's mean
removal leaves it unchanged) in every format the importer reads, following
each format's layout field by field, plus the same motion written directly
in the program's record layout. Run from this folder; the files are
committed, so this runs only when the motion or a layout changes."""
from decimal import Decimal as D

NS = "0 1.5 -2 3.5 -1 0.5 2 -3 1 0 -0.5 2.5 -1.5 0.5 -2 -1.5".split()
EW = "-1 0.5 1 -2.5 3 -1.5 0 2 -0.5 -1 1.5 -3 2.5 0.5 -1 -0.5".split()
UD = "0.5 -0.5 1 -1 0 0.5 -0.5 1.5 -1.5 0 1 -1 0.5 -0.5 0.5 -0.5".split()
MOTION = [NS, EW, UD]
for c in MOTION:
    assert len(c) == 16 and sum(D(v) for v in c) == 0
G_CM = D("980.665")  # standard gravity in cm/s2


def write(name, text):
    with open("fixtures/" + name, "w", newline="") as f:
        f.write(text)


def times():
    return [format(D(i) / 100, "f") if i else "0" for i in range(16)]


def direct(name, comps, title):
    lines = ['"%s"' % title, '"event and station"', '"components"', '"unit"']
    for i, t in enumerate(times()):
        lines.append(" ".join([t] + [c[i] for c in comps]))
    write(name, "\n".join(lines) + "\n")


# The motion in cm/s2, and in g for PEER (values / 1000 g), and what the
# PEER files give in cm/s2: value in g times 980.665, exactly.
direct("direct-cm.txt", MOTION, "direct")
peer_g = [[format(D(v) / 1000, "f") for v in c] for c in MOTION]
direct("direct-peer-cm.txt", [[format(D(v) * G_CM, "f") for v in c] for c in peer_g], "direct")
direct("direct-peer-two.txt", [[format(D(v) * G_CM, "f") for v in c] for c in peer_g[:2]] + [["0"] * 16], "direct")


def peer(name, comp, values, old_form=False):
    head = ["PEER NGA STRONG MOTION DATABASE RECORD",
            "Fixture Event 2000-01-01, 01/01/2000, FIX, %s" % comp,
            "ACCELERATION TIME HISTORY IN UNITS OF G"]
    head.append("   16    0.0100    NPTS, DT" if old_form else "NPTS=     16, DT=    .0100 SEC")
    rows = []
    for k in range(0, 16, 5):
        rows.append("".join("%15.7E" % float(v) for v in values[k:k + 5]))
    write(name, "\r\n".join(head + rows) + "\r\n" if old_form else "\n".join(head + rows) + "\n")


peer("FIX-H1.AT2", "H1", peer_g[0])
peer("FIX-H2.AT2", "H2", peer_g[1])
peer("FIX-UP.AT2", "UP", peer_g[2], old_form=True)


def knet(name, direction, values, kik=False):
    counts = [8000 + int(D(v) * 2) for v in values]  # scale 100/200: half a gal a count
    head = [("Origin Time", "2000/01/01 00:00:00"), ("Lat.", "36.000"),
            ("Long." if kik else "Lon.", "140.000"), ("Depth. (km)", "10"),
            ("Mag.", "5.0"), ("Station Code", "FIX001"), ("Station Lat.", "36.1000"),
            ("Station Long." if kik else "Station Lon.", "140.1000"),
            ("Station Height(m)", "10"), ("Record Time", "2000/01/01 00:00:15"),
            ("Sampling Freq(Hz)", "100Hz"), ("Duration Time(s)", "1"), ("Dir.", direction),
            ("Scale Factor", "100(gal)/200"), ("Max. Acc. (gal)" if kik else "Max Acc. (gal)", "3.500"),
            ("Last Correction", "2000/01/01 00:00:00"), ("Memo.", "")]
    lines = ["%-18s%s" % h for h in head]
    for k in range(0, 16, 8):
        lines.append("".join("%8d " % c for c in counts[k:k + 8]))
    write(name, "\n".join(lines) + "\n")


knet("FIX0010001010000.NS", "N-S", NS)
knet("FIX0010001010000.EW", "E-W", EW)
knet("FIX0010001010000.UD", "U-D", UD)
knet("FIXH010001010000.NS2", "4", NS, kik=True)
knet("FIXH010001010000.EW2", "5", EW, kik=True)
knet("FIXH010001010000.UD2", "6", UD, kik=True)


def cosmos_channel(chan, orient, values):
    text = ["Corrected acceleration    (Format v01.20 with 13 text lines) Src: fixture",
            "Record of Fixture Earthquake of Sat Jan  1, 2000 00:00 UTC",
            "Hypocenter: 36.0000 140.0000 H= 10km M=5.0",
            "Origin: 2000/01/01 00:00:00.0 UTC",
            "Statn No: 01-00001 Code:XX-FIX     Fixture Station",
            "Coords: 36.1000 140.1000  Site geology: unknown",
            "Recorder: fixture s/n 1 ( 3 Chns of   3 at Sta) Sensor: fixture",
            "Rcrd start time: 2000/01/01 00:00:15.000 UTC (Q=5) RcrdId: FIX",
            "Sta Chan%4d:%-9s(Rcrdr Chan%3d) Location: ground" % (chan, orient, chan),
            "Raw record length =   0.160 sec, Uncor max =      7, at   0.030 sec.",
            "Processed: 2000/01/02, fixture, Max =    3.500 cm/sec2 at    0.030 sec",
            "Record filtered below  0.10 Hz (periods over 10.0 secs), and above 25.0 Hz",
            "Values used when parameter or data value is unknown/unspecified:   -999, -999.0"]
    ints = [-999] * 100
    ints[0] = 2  # processing stage: corrected
    lines = text + [" 100 Integer-header values follow on  10 lines, Format= (10I8)"]
    lines += ["".join("%8d" % v for v in ints[k:k + 10]) for k in range(0, 100, 10)]
    reals = [-999.0] * 100
    reals[61] = 10.0   # value 62: sampling interval, ms
    reals[62] = 0.16   # value 63: record length, s
    lines += [" 100 Real-header values follow on  20 lines, Format= (5F15.6)"]
    lines += ["".join("%15.6f" % v for v in reals[k:k + 5]) for k in range(0, 100, 5)]
    lines += ["   1 Comment line(s) follow, each starting with a \"|\":", "| fixture written by the project"]
    lines += ["      16 acceleration pts, approx    0 secs, units=cm/sec2(04),Format=(8F10.4)"]
    lines += ["".join("%10.4f" % float(v) for v in values[k:k + 8]) for k in range(0, 16, 8)]
    lines += ["      16 velocity     pts, approx    0 secs, units=cm/sec (05),Format=(8F10.4)"]
    lines += ["".join("%10.4f" % 0.0 for v in values[k:k + 8]) for k in range(0, 16, 8)]
    lines += ["End-of-data for Chan%4d acceleration" % chan]
    return lines


write("FIX.V2c", "\n".join(cosmos_channel(1, "360 deg", NS) + cosmos_channel(2, "90 deg", EW)
                           + cosmos_channel(3, "Up", UD)) + "\n")

# Delimited columns: a spreadsheet export (byte-order mark, title row,
# commas, CR LF) and a European one (semicolons, decimal commas).
rows = ["time,NS,EW,UD"] + [",".join([t] + [c[i] for c in MOTION]) for i, t in enumerate(times())]
write("spreadsheet.csv", "\ufeff" + "\r\n".join(rows) + "\r\n")
rows = ["Zeit;N-S;O-W;Vertikal"] + [";".join([t.replace(".", ",")] + [c[i].replace(".", ",") for c in MOTION])
                                     for i, t in enumerate(times())]
write("semicolons.csv", "\n".join(rows) + "\n")
# Accelerations only, blank-separated, the step given with --dt.
write("no-time.txt", "\n".join("  ".join(c[i] for c in MOTION) for i in range(16)) + "\n")
