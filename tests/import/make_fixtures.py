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


def peak(values):
    """The largest magnitude of the samples, as the headers state it."""
    return float(max(abs(D(v)) for v in values))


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
    # NIED's peak: the largest magnitude of the scaled counts less their mean.
    mean = D(sum(counts)) / len(counts)
    peak = "%.3f" % max(abs(D(c) - mean) / 2 for c in counts)
    head = [("Origin Time", "2000/01/01 00:00:00"), ("Lat.", "36.000"),
            ("Long." if kik else "Lon.", "140.000"), ("Depth. (km)", "10"),
            ("Mag.", "5.0"), ("Station Code", "FIX001"), ("Station Lat.", "36.1000"),
            ("Station Long." if kik else "Station Lon.", "140.1000"),
            ("Station Height(m)", "10"), ("Record Time", "2000/01/01 00:00:15"),
            ("Sampling Freq(Hz)", "100Hz"), ("Duration Time(s)", "0.16"), ("Dir.", direction),
            ("Scale Factor", "100(gal)/200"), ("Max. Acc. (gal)" if kik else "Max Acc. (gal)", peak),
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
knet("FIXH010001010000.NS1", "1", NS, kik=True)  # the borehole sensor


def cosmos_channel(chan, orient, values, unit="cm/sec2(04)"):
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
            "Processed: 2000/01/02, fixture, Max = %8.3f cm/sec2 at    0.030 sec" % peak(values),
            "Record filtered below  0.10 Hz (periods over 10.0 secs), and above 25.0 Hz",
            "Values used when parameter or data value is unknown/unspecified:   -999, -999.0"]
    ints = [-999] * 100
    ints[0] = 2  # processing stage: corrected
    lines = text + [" 100 Integer-header values follow on  10 lines, Format= (10I8)"]
    lines += ["".join("%8d" % v for v in ints[k:k + 10]) for k in range(0, 100, 10)]
    reals = [-999.0] * 100
    reals[0], reals[1] = 36.1, 140.1  # values 1, 2: the station's latitude, longitude
    reals[61] = 10.0   # value 62: sampling interval, ms
    reals[62] = 0.16   # value 63: record length, s
    lines += [" 100 Real-header values follow on  20 lines, Format= (5F15.6)"]
    lines += ["".join("%15.6f" % v for v in reals[k:k + 5]) for k in range(0, 100, 5)]
    lines += ["   1 Comment line(s) follow, each starting with a \"|\":", "| fixture written by the project"]
    # Real Volume 2 files give the unit as cm/sec2 (04) or gal (10), and follow
    # each acceleration block with velocity and displacement.
    lines += ["      16 acceleration pts, approx    0 secs, units=%s,Format=(8F10.4)" % unit]
    lines += ["".join("%10.4f" % float(v) for v in values[k:k + 8]) for k in range(0, 16, 8)]
    lines += ["      16 velocity     pts, approx    0 secs, units=cm/sec (05),Format=(8F10.4)"]
    lines += ["".join("%10.4f" % 0.0 for v in values[k:k + 8]) for k in range(0, 16, 8)]
    lines += ["      16 displacement pts, approx    0 secs, units=cm     (06),Format=(8F10.4)"]
    lines += ["".join("%10.4f" % 0.0 for v in values[k:k + 8]) for k in range(0, 16, 8)]
    lines += ["End-of-data for Chan%4d acceleration" % chan]
    return lines


write("FIX.V2c", "\n".join(cosmos_channel(1, "360 deg", NS) + cosmos_channel(2, "90 deg", EW)
                           + cosmos_channel(3, "Up", UD, "gal(10)")) + "\n")



# ESM ASCII: one component a file, the header's keys, one value a line.
def esm(stream, values):
    head = [("EVENT_NAME", "FIXTURE"), ("EVENT_ID", "FIX-20000101_0000001"), ("EVENT_DATE_YYYYMMDD", "20000101"),
            ("EVENT_TIME_HHMMSS", "000000"), ("EVENT_LATITUDE_DEGREE", "36.0000"), ("EVENT_LONGITUDE_DEGREE", "140.0000"),
            ("EVENT_DEPTH_KM", "10.0"), ("HYPOCENTER_REFERENCE", ""), ("MAGNITUDE_W", ""), ("MAGNITUDE_W_REFERENCE", ""),
            ("MAGNITUDE_L", "5.0"), ("MAGNITUDE_L_REFERENCE", ""), ("FOCAL_MECHANISM", ""), ("NETWORK", "XX"),
            ("STATION_CODE", "FIX"), ("STATION_NAME", "Fixture Station"), ("STATION_LATITUDE_DEGREE", "36.100000"),
            ("STATION_LONGITUDE_DEGREE", "140.100000"), ("STATION_ELEVATION_M", "10"), ("LOCATION", ""),
            ("SENSOR_DEPTH_M", "0.0"), ("VS30_M/S", ""), ("SITE_CLASSIFICATION_EC8", ""), ("MORPHOLOGIC_CLASSIFICATION", ""),
            ("EPICENTRAL_DISTANCE_KM", "14.0"), ("EARTHQUAKE_BACKAZIMUTH_DEGREE", "45.0"),
            ("DATE_TIME_FIRST_SAMPLE_YYYYMMDD_HHMMSS", "20000101_000015.000"),
            ("DATE_TIME_FIRST_SAMPLE_PRECISION", "milliseconds"), ("SAMPLING_INTERVAL_S", "0.010000"), ("NDATA", "16"),
            ("DURATION_S", "0.160"), ("STREAM", stream), ("UNITS", "cm/s^2"), ("INSTRUMENT", "fixture"),
            ("INSTRUMENT_ANALOG/DIGITAL", "D"), ("INSTRUMENTAL_FREQUENCY_HZ", ""), ("INSTRUMENTAL_DAMPING", ""),
            ("FULL_SCALE_G", ""), ("N_BIT_DIGITAL_CONVERTER", ""), ("PGA_CM/S^2", "%.6f" % peak(values)), ("TIME_PGA_S", "0.030000"),
            ("BASELINE_CORRECTION", "BASELINE REMOVED"), ("FILTER_TYPE", "BUTTERWORTH"), ("FILTER_ORDER", "2"),
            ("LOW_CUT_FREQUENCY_HZ", "0.100"), ("HIGH_CUT_FREQUENCY_HZ", "25.000"), ("LATE/NORMAL_TRIGGERED", "NT"),
            ("DATABASE_VERSION", "fixture"), ("HEADER_FORMAT", "DYNA 1.2"), ("DATA_TYPE", "ACCELERATION"),
            ("PROCESSING", "manual (fixture)"), ("DATA_TIMESTAMP_YYYYMMDD_HHMMSS", "20000102_000000.000"),
            ("DATA_LICENSE", ""), ("DATA_CITATION", ""), ("DATA_CREATOR", ""), ("ORIGINAL_DATA_MEDIATOR_CITATION", ""),
            ("ORIGINAL_DATA_MEDIATOR", ""), ("ORIGINAL_DATA_CREATOR_CITATION", ""), ("ORIGINAL_DATA_CREATOR", ""),
            ("USER1", ""), ("USER2", ""), ("USER3", ""), ("USER4", ""), ("USER5", "")]
    assert len(head) == 64
    lines = ["%s: %s" % h for h in head] + ["%.6f" % float(v) for v in values]
    write("XX.FIX..%s.D.20000101.000000.C.ACC.ASC" % stream, "\n".join(lines) + "\n")


esm("HNN", NS)
esm("HNE", EW)
esm("HNZ", UD)


# GeoNet V2A: three components in one file, in mm/s2, 10F8 to a line.
def geonet_component(name, axis, values):
    mm = [D(v) * 10 for v in values]
    text = ["Corrected accelerogram 20000101_000000_FIX_20 GNS Science",
            "Site FIX       36 06 00S  140 06 00E     Fixture file:  20000101_000015_FIX",
            "Fixture Station", "Instrument Fixture_1",
            "Resolution: 24-bit   Instr Period: 0.0050 s   Damping: 0.700",
            "Accelerogram 20000101_000000_FIX_20                 Processed 2000 January 02",
            "10 km north of Fixture", "2000 January 1          00:00:00 UT",
            "Epicentre  36 00 00S 140 00 00E  Bearing N45E  Dist   14km  Depth   10km M  5.00",
            "Number of points    16    Duration   0.15 sec",
            "Instrument corrected data at 0.010 sec intervals",
            "Band-pass filter transition bands are .10-.25 Hz and 24.50-25.50 Hz",
            "Component %-5s %s Accelerometer Axis" % (name, axis),
            "Acceleration:  peak     35.0 mm/s/s at   0.03 sec     rms     15.0 mm/s/s",
            "Velocity:      peak     0.00 mm/s   at   0.00 sec     rms     0.00 mm/s",
            "Displacement:  peak    0.000 mm     at   0.00 sec     rms    0.000 mm"]
    ints = [0] * 40
    ints[0:6] = [2000, 1, 1, 0, 0, 0]
    ints[8:10] = [2000, 1]
    ints[18:20] = [1, 0]
    ints[30:36] = [16, 0, 0, 16, 16, 16]
    reals = [0.0] * 60
    reals[0:2] = [200.0, 0.7]
    reals[23:26] = [0.15, 0.005, 0.01]
    reals[29] = 9806.6
    lines = text + ["".join("%8d" % v for v in ints[k:k + 10]) for k in range(0, 40, 10)]
    lines += ["".join(("%8.4f" if abs(v) < 100 else "%8.1f") % v for v in reals[k:k + 10]) for k in range(0, 60, 10)]
    for series in (mm, [D(0)] * 16, [D(0)] * 16):
        lines += ["".join("%8.1f" % float(v) for v in series[k:k + 10]) for k in range(0, 16, 10)]
    return lines


write("20000101_000000_FIX_20.V2A", "\n".join(geonet_component("N00E", "Longitudinal", NS)
                                              + geonet_component("N90E", "Transverse", EW)
                                              + geonet_component("Up", "Vertical", UD)) + "\n")


# CSMIP Volume 2: several channels in one file, CR LF, 16I5 and 8F10 headers, (8f10.6) data.
def csmip_channel(chan, orient, values):
    text = ["Corrected accelerogram   00001-FIX-00001.01       Chan %2d: %-10s from" % (chan, orient),
            "Uncorrected Accelerogram Data             Processed: 01/02/00, FIX  fixture",
            "Rcrd of Sat Jan  1, 2000 00:00:15.0 UTC",
            "CSMIP Fixture Processing                (Origin:  1/ 1/00, 00:00:00.0 UTC)",
            "00001-FIX-00001.01                   Start time:  1/ 1/00, 00:00:15.0 UTC",
            "Station No. 00001   36.100N, 140.100E    Fixture s/n 1  (3 Chns of  3 at Sta)",
            "Fixture Station                           CGS   Data: Acceleration",
            "Chan %2d: %s" % (chan, orient),
            "Rcrd of Sat Jan  1, 2000 00:00:15.0 UTC",
            "Hypocenter:  36.000N 140.000E  H=10km   ML: 5.0",
            "Instr Period =  .0050 sec,  Damping =  .700,  Sensitivity =  1.00 v/g",
            "                        Record length =  0.160 sec.",
            "                                     Uncor Max  =   .004 g , at   0.030 sec.",
            "RMS accel of (uncor) record  =        .",
            "Accelerogram bandpass filtered with 3 dB pts at   .10 and 25.00 cyc/sec",
            "    16 points of instrument- and baseline-corrected accel, veloc and displ data",
            "At equally-spaced intervals of    .010  sec.",
            "Peak acceleration = %9.3f    cm/sec/sec  at    0.030   sec." % peak(values),
            "Peak   velocity   =      .000      cm/sec    at    0.000   sec.",
            "Peak displacement =      .000        cm      at    0.000   sec.",
            "Initial velocity  =      .000   cm/sec;   Initial displacement =     .000   cm",
            "Rcrd of Sat Jan  1, 2000 00:00:15.0 UTC",
            "",
            "00001-FIX-00001.01      Fixture Station   Chan %2d: %s" % (chan, orient),
            ""]
    ints = [0] * 100
    ints[0] = chan
    ints[52], ints[63], ints[65] = 16, 16, 16
    reals = [0.0] * 100
    reals[2] = 0.16
    reals[60] = 0.01
    lines = text + ["".join("%5d" % v for v in ints[k:k + 16]) for k in range(0, 100, 16)]
    lines += ["".join("%10.7f" % v for v in reals[k:k + 8]) for k in range(0, 100, 8)]
    for kind, unit, series in (("accel", "cm/sec2.", values), ("veloc", "cm/sec. ", [0] * 16), ("displ", "cm.     ", [0] * 16)):
        lines.append("    16 points of %s data equally spaced at  .010 sec, in %s (8f10.6)" % (kind, unit))
        lines += ["".join("%10.6f" % float(v) for v in series[k:k + 8]) for k in range(0, 16, 8)]
    lines.append("/&  ----------  End of data for channel %2d  ----------" % chan)
    return lines


write("FIX.V2", "\r\n".join(csmip_channel(1, "360 Deg", NS) + csmip_channel(2, "90 Deg", EW)
                             + csmip_channel(3, "Up", UD)) + "\r\n")
# As CSMIP's own files often hold them: H1, the vertical, H2.
write("FIXH.V2", "\r\n".join(csmip_channel(1, "H1", NS) + csmip_channel(2, "Up", UD)
                              + csmip_channel(3, "H2", EW)) + "\r\n")


# USGS SMC: one component a file, CR LF, 8I10 and 5E15.7 headers, 8E10.4 data
# written with a one-digit exponent, as the format's files are.
def smc_number(v):
    v = D(v)
    if v == 0:
        return " 0.0000E+0"
    e = v.adjusted()
    m = v.scaleb(-e)
    return "%s%.4fE%s%d" % ("-" if m < 0 else " ", abs(float(m)), "-" if e < 0 else "+", abs(e))


def smc(name, letter, vertical, horizontal, values):
    text = ["2 CORRECTED ACCELEROGRAM", "*", "FIX0" + letter, "     2000   1   1    0000 Fixture Earthquake",
            "Moment Mag=      5.0 Ms=      5.0 Ml=      5.0",
            "station = Fixture Station                component=    " + name,
            "epicentral dist =     14.0       pk     =      3.5", "inst type=FIXTURE    data source = USGS",
            "*", "*", "*"]
    missing = -32768
    ints = [missing] * 48
    ints[0:6] = [missing, 2000, 1, 0, 0, 15]
    ints[12], ints[13], ints[15], ints[16] = vertical, horizontal, 2, 16
    reals = [1.7e38] * 50
    reals[1] = 100.0
    reals[2:8] = [36.0, 140.0, 10.0, 5.0, 5.0, 5.0]  # epicentre, depth, Mw, Ms, ML
    reals[10:12] = [36.1, 140.1]                      # the station's latitude, longitude
    lines = text + ["".join("%10d" % v for v in ints[k:k + 8]) for k in range(0, 48, 8)]
    lines += ["".join("%15.7E" % v for v in reals[k:k + 5]) for k in range(0, 50, 5)]
    lines += ["|", "| fixture written by the project"]
    lines += ["".join(smc_number(v) for v in values[k:k + 8]) for k in range(0, 16, 8)]
    for line in lines[11:]:
        assert len(line) <= 80
    write("FIX0%s.smc" % letter, "\r\n".join(lines) + "\r\n")


smc("360", "A", 90, 360, NS)
smc("90", "B", 90, 90, EW)
smc("up", "C", 0, -32768, UD)

# The program's layout, written by hand: a byte-order mark, a blank first
# line, single quotes (one doubled), the unit in g; and a record of one
# component, its other two absent.
lines = ["\ufeff", "'hand-written, ''quoted'' header'", "'event: Fixture; station: FIX'",
         "'components: NS (0 deg), EW (90 deg), UD (vertical)'", "'unit: g'"]
lines += [" ".join([t] + [c[i] for c in peer_g]) for i, t in enumerate(times())]
write("hand-in-g.txt", "\n".join(lines) + "\n")
lines = ['"one component"', '"event: Fixture; station: FIX"', '"components: NS (0 deg), none (zeros), none (zeros)"',
         '"unit: cm/s2"'] + [" ".join([t, NS[i], "0", "0"]) for i, t in enumerate(times())]
write("one-component.txt", "\n".join(lines) + "\n")

# Delimited columns: a spreadsheet export (byte-order mark, title row,
# commas, CR LF) and a European one (semicolons, decimal commas).
rows = ["time,NS,EW,UD"] + [",".join([t] + [c[i] for c in MOTION]) for i, t in enumerate(times())]
write("spreadsheet.csv", "\ufeff" + "\r\n".join(rows) + "\r\n")
rows = ["Zeit;N-S;O-W;Vertikal"] + [";".join([t.replace(".", ",")] + [c[i].replace(".", ",") for c in MOTION])
                                     for i, t in enumerate(times())]
write("semicolons.csv", "\n".join(rows) + "\n")
# Accelerations only, blank-separated, the step given with --dt.
write("no-time.txt", "\n".join("  ".join(c[i] for c in MOTION) for i in range(16)) + "\n")
