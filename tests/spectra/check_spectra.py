"""End-to-end checks of rura-spectra, each run in a fresh temporary folder:
  reference  every column against reference.py on made records and the
             example record, to 1e-9 relative
  published  the RotD50 and per-component PSA published with a motion in
             ../shared/references/rotd (skipped where absent)
  import     the importer's formats read straight equal rura-import then
             rura-spectra
  oversample --oversample K against the record interpolated by numpy.fft
             (zero-padded) and the reference; measures as recorded
  periods    the period column's texts to the last digit (NGA-West2, program, log)
  errors     each mistake: one line naming the option or file, a non-zero
             status, no file left
  facts      the record's facts in the CSV and JSON headers: step, samples,
             duration, event, station, the usable band each format states,
             the periods below ten steps and the --oversample named
usage: check_spectra.py GROUP RURA_SPECTRA RURA_IMPORT SOURCE_DIR"""
import json
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference  # noqa: E402

GROUP, SPECTRA, IMPORT, SOURCE = sys.argv[1:5]
failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def run(args, cwd):
    return subprocess.run([SPECTRA] + args, cwd=cwd, capture_output=True, text=True)


def read_csv(path):
    """(columns dict of arrays, measures dict of rows) of a rura-spectra CSV."""
    with open(path) as f:
        lines = [l.rstrip("\n") for l in f if not l.startswith("#")]
    blank = lines.index("") if "" in lines else len(lines)
    header = lines[0].split(",")
    rows = [[float(x) for x in l.split(",")] for l in lines[1:blank]]
    cols = {h: np.array([r[i] for r in rows]) for i, h in enumerate(header)}
    meas = {}
    if blank < len(lines):
        mh = lines[blank + 1].split(",")
        for l in lines[blank + 2:]:
            f = l.split(",")
            meas[f[0]] = {mh[i]: (float(f[i]) if f[i] else None) for i in range(1, len(f))}
    return cols, meas


def write_record(path, dt, comps):
    """The record layout, samples that single precision holds exactly."""
    comps = [np.asarray(c, dtype=np.float32).astype(float) for c in comps]
    with open(path, "w") as f:
        f.write('"made by check_spectra.py"\n"components: 1, 2, 3"\n"unit: cm/s2"\n"test"\n')
        for i in range(len(comps[0])):
            # Shortest texts of the single-precision values, as rura-import writes them.
            f.write(" ".join(np.format_float_positional(np.float32(x), unique=True, trim="-")
                             for x in [i * dt] + [c[i] for c in comps]) + "\n")
    return comps


def close(name, got, want, rel=1e-9):
    got, want = np.asarray(got, dtype=float), np.asarray(want, dtype=float)
    scale = np.maximum(np.abs(want), 1e-3 * np.abs(want).max() + 1e-300)
    err = np.abs(got - want) / scale
    if got.shape != want.shape or not np.all(err <= rel):
        k = int(np.argmax(err)) if got.shape == want.shape else -1
        fail(f"{name}: relative error {err.max() if got.shape == want.shape else 'shape'} at row {k}: "
             f"{got.flat[k] if k >= 0 else got.shape} vs {want.flat[k] if k >= 0 else want.shape}")


def check_reference():
    dt = 0.01
    n = 1500
    t = np.arange(n) * dt
    impulse = np.zeros(n)
    impulse[40] = 250.0
    made = {
        "impulse": [impulse, np.zeros(n), 0.5 * impulse],
        "sine at 0.5 s": [80 * np.sin(2 * np.pi * t / 0.5), 30 * np.sin(2 * np.pi * t / 2.0), np.zeros(n)],
        "circular orbit": [90 * np.cos(2 * np.pi * t / 0.7), 90 * np.sin(2 * np.pi * t / 0.7), np.zeros(n)],
    }
    periods = [0.02, 0.05, 0.1, 0.2, 0.5, 0.7, 1.0, 2.0, 5.0, 10.0]
    with tempfile.TemporaryDirectory() as tmp:
        cases = []
        for name, comps in made.items():
            path = os.path.join(tmp, name.replace(" ", "-") + ".txt")
            comps = write_record(path, dt, comps)
            cases.append((name, path, dt, comps, periods))
        # The example record (values as the program reads them: float).
        ex = os.path.join(SOURCE, "examples", "synthetic-record.txt")
        data = np.loadtxt(ex, skiprows=4)
        comps = [data[:, c].astype(np.float32).astype(float) for c in (1, 2, 3)]
        cases.append(("example record", ex, 0.01, comps, list(np.geomspace(0.02, 10, 25))))
        for name, path, dt_, comps, per in cases:
            per_text = ",".join(repr(float(p)) for p in per)
            out = os.path.join(tmp, "out.csv")
            r = run([path, "--periods", per_text, "--damping", "0.02,0.05", "--unit", "cm/s2",
                     "--rotd", "0,50,100", "--measures", "-o", out], tmp)
            if r.returncode != 0:
                fail(f"{name}: status {r.returncode}: {r.stderr}")
                continue
            cols, meas = read_csv(out)
            for h_index, h in enumerate((0.02, 0.05)):
                sel = slice(h_index * len(per), (h_index + 1) * len(per))
                ref = reference.spectra(comps, dt_, per, h)
                close(f"{name} h {h} period", cols["period"][sel], per)
                for key, want in ref.items():
                    if key.endswith("_values"):
                        continue
                    close(f"{name} h {h} {key}", cols[key][sel], want)
                # Angles where the smallest and largest peaks stand clear.
                for k, peaks in enumerate(ref["rotd00_angle_values"]):
                    s = np.sort(peaks)
                    if s[1] - s[0] > 1e-6 * s[-1]:
                        if cols["rotd00_angle"][sel][k] != int(np.argmin(peaks)):
                            fail(f"{name} h {h} T {per[k]}: rotd00_angle {cols['rotd00_angle'][sel][k]} "
                                 f"vs {int(np.argmin(peaks))}")
                    if s[-1] - s[-2] > 1e-6 * s[-1]:
                        if cols["rotd100_angle"][sel][k] != int(np.argmax(peaks)):
                            fail(f"{name} h {h} T {per[k]}: rotd100_angle")
            for c in range(3):
                want = reference.measures(comps[c], dt_)
                for key, value in want.items():
                    if max(abs(comps[c])) == 0:
                        continue
                    close(f"{name} component {c + 1} {key}", [meas[str(c + 1)][key]], [value])
            ground = reference.rotated(comps[0], comps[1])
            close(f"{name} PGA RotD50", [meas["rotd50"]["pga"]], [np.percentile(ground, 50)])
            v1, v2 = reference.trapezoid(comps[0], dt_), reference.trapezoid(comps[1], dt_)
            close(f"{name} PGV RotD50", [meas["rotd50"]["pgv"]], [np.percentile(reference.rotated(v1, v2), 50)])
            # JSON: the same values as the CSV.
            js = os.path.join(tmp, "out.json")
            r = run([path, "--periods", per_text, "--damping", "0.02,0.05", "--unit", "cm/s2",
                     "--rotd", "0,50,100", "--measures", "-o", js], tmp)
            with open(js) as f:
                doc = json.load(f)
            for key, values in cols.items():
                if list(values) != doc["columns"][key]:
                    fail(f"{name}: JSON column {key} differs from the CSV")
            if doc["measures"]["pga"][:3] != [meas[str(c + 1)]["pga"] for c in range(3)]:
                fail(f"{name}: JSON measures differ from the CSV")

    # The same samples with each one running onto a second line, and with
    # times that float does not hold exactly: the step is the one the times
    # of the samples' first lines give.
    with tempfile.TemporaryDirectory() as tmp:
        dt, n = 0.005, 400
        t = np.arange(n) * dt
        comps = [50 * np.sin(2 * np.pi * t / 0.3), 20 * np.cos(2 * np.pi * t / 0.9), np.zeros(n)]
        comps = [np.asarray(c, dtype=np.float32).astype(float) for c in comps]
        head = '"made by check_spectra.py"\n"components: 1, 2, 3"\n"unit: cm/s2"\n"test"\n'
        texts = [[np.format_float_positional(np.float32(c[i]), unique=True, trim="-") for c in comps]
                 for i in range(n)]
        with open(os.path.join(tmp, "one.txt"), "w") as f:
            f.write(head + "".join(f"{i * dt:.4f} {' '.join(v)}\n" for i, v in enumerate(texts)))
        with open(os.path.join(tmp, "two.txt"), "w") as f:
            f.write(head + "".join(f"{i * dt:.4f} {v[0]}\n  {v[1]} {v[2]}\n" for i, v in enumerate(texts)))
        rows = {}
        for name in ("one", "two"):
            r = run([name + ".txt", "--periods", "0.05,0.3,2", "--unit", "cm/s2", "-o", name + ".csv"], tmp)
            if r.returncode != 0:
                fail(f"samples over two lines: {name}: status {r.returncode}: {r.stderr}")
                return
            with open(os.path.join(tmp, name + ".csv")) as f:
                rows[name] = [l for l in f if not l.startswith("#")]
        if rows["one"] != rows["two"]:
            fail("samples over two lines give other spectra than one line each")
        cols, _ = read_csv(os.path.join(tmp, "one.csv"))
        ref = reference.spectra(comps, dt, [0.05, 0.3, 2.0], 0.05)
        close("samples over two lines psa_1", cols["psa_1"], ref["psa_1"])


def within_digits(got, published_text, digits, units=0.5):
    """Whether got is within `units` of the last of `digits` significant digits."""
    value = float(published_text)
    unit = 10 ** (math.floor(math.log10(abs(value))) - digits + 1)
    return abs(got - value) <= units * unit * (1 + 1e-9)


def check_published():
    # The published files stay outside the project, in a "shared" folder
    # beside it or beside one of its parents.
    folder, up = "", os.path.abspath(SOURCE)
    while not os.path.isdir(folder) and os.path.dirname(up) != up:
        up = os.path.dirname(up)
        folder = os.path.join(up, "shared", "references", "rotd")
    if not os.path.isdir(folder):
        print("SKIP: ../shared/references/rotd is absent")
        return
    with tempfile.TemporaryDirectory() as tmp:
        motion = []
        with open(os.path.join(folder, "accel_ts.bbp")) as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    motion.append([float(x) for x in line.replace(",", " ").split()])
        motion = np.array(motion)
        dt = motion[1, 0] - motion[0, 0]
        path = os.path.join(tmp, "motion.csv")
        with open(path, "w") as f:
            f.write("time,NS,EW,UD\n")
            for row in motion:
                f.write(",".join(repr(float(x)) for x in row) + "\n")
        rot = [l.strip().split(",") for l in open(os.path.join(folder, "rotd50.csv")) if l.strip() and not l.startswith("#")]
        per_file = os.path.join(tmp, "periods.txt")
        with open(per_file, "w") as f:
            f.write("\n".join(p for p, _ in rot) + "\n")
        out = os.path.join(tmp, "out.csv")
        # Both tables are in g of 981 cm/s2, the platform's gravity (with
        # 980.665 every value is 0.034 % off).
        r = run([path, "--periods", "@" + per_file, "--unit", "cm/s2", "-o", out], tmp)
        if r.returncode != 0:
            fail(f"published: status {r.returncode}: {r.stderr}")
            return
        cols, meas = read_csv(out)
        cols["rotd50"] = cols["rotd50"] / 981.0
        checked = 0
        for k, (p, value) in enumerate(rot):
            if float(p) < 10 * dt - 1e-9:
                continue
            checked += 1
            if not within_digits(cols["rotd50"][k], value, 3):
                fail(f"published RotD50 at {p} s: {cols['rotd50'][k]} vs {value}")
        indiv = [l.strip().split(",") for l in open(os.path.join(folder, "indiv.csv")) if l.strip() and not l.startswith("#")]
        per_text = ",".join(p for p, *_ in indiv)
        r = run([path, "--periods", per_text, "--rotd", "none", "--unit", "cm/s2", "-o", out], tmp)
        cols2, _ = read_csv(out)
        for c in range(3):
            cols2[f"psa_{c + 1}"] = cols2[f"psa_{c + 1}"] / 981.0
        # Their fifth digit is not all theirs: the values scatter about an
        # exact computation by up to 1e-4 of the value (a unit of the fifth
        # digit is 1e-5 to 1e-4 of it), and by up to 0.2 % beyond 6.5 s, where
        # their computation evidently differs. Checked: 1e-4, up to 6.5 s.
        for k, (p, *values) in enumerate(indiv):
            if float(p) < 10 * dt - 1e-9 or float(p) > 6.5:
                continue
            for c, v in enumerate(values):
                checked += 1
                if abs(cols2[f"psa_{c + 1}"][k] / float(v) - 1) > 1e-4:
                    fail(f"published PSA of component {c + 1} at {p} s: {cols2[f'psa_{c + 1}'][k]} vs {v}")
        print(f"published: {checked} values checked")


def check_import():
    fixtures = os.path.join(SOURCE, "tests", "import", "fixtures")
    sets = [["FIX-H1.AT2", "FIX-H2.AT2", "FIX-UP.AT2"], ["FIX.V2c"],
            ["FIX0010001010000.NS", "FIX0010001010000.EW", "FIX0010001010000.UD"],
            ["FIXH010001010000.NS2", "FIXH010001010000.EW2", "FIXH010001010000.UD2"],
            ["spreadsheet.csv"]]
    for files in sets:
        with tempfile.TemporaryDirectory() as tmp:
            paths = [os.path.join(fixtures, f) for f in files]
            direct = os.path.join(tmp, "direct.csv")
            r = run(paths + ["--measures", "-o", direct], tmp)
            if r.returncode != 0:
                fail(f"{files[0]}: rura-spectra status {r.returncode}: {r.stderr}")
                continue
            rec = os.path.join(tmp, "record.txt")
            r = subprocess.run([IMPORT] + paths + ["-o", rec], cwd=tmp, capture_output=True, text=True)
            if r.returncode != 0:
                fail(f"{files[0]}: rura-import status {r.returncode}: {r.stderr}")
                continue
            via = os.path.join(tmp, "via.csv")
            r = run([rec, "--measures", "-o", via], tmp)
            if r.returncode != 0:
                fail(f"{files[0]}: rura-spectra on the record: {r.stderr}")
                continue
            a, am = read_csv(direct)
            b, bm = read_csv(via)
            for key, values in a.items():
                if key not in b or list(values) != list(b[key]):
                    fail(f"{files[0]}: column {key} differs between straight and imported")
            for comp, row in am.items():
                if row != bm.get(comp):
                    fail(f"{files[0]}: measures of {comp} differ between straight and imported")


def check_errors():
    fixtures = os.path.join(SOURCE, "tests", "import", "fixtures")
    record = os.path.join(SOURCE, "examples", "synthetic-record.txt")
    one = os.path.join(fixtures, "FIX-H1.AT2")
    cases = [
        # (arguments, text the one line must hold, status)
        ([record, "-o", "out.csv", "--frobnicate"], "--frobnicate", 2),
        ([record, "-o", "out.csv", "--damping", "1"], "--damping", 2),
        ([record, "-o", "out.csv", "--damping", "-0.01"], "--damping", 2),
        ([record, "-o", "out.csv", "--damping", "0.05,x"], "--damping", 2),
        ([record, "-o", "out.csv", "--periods", "0,1"], "--periods", 2),
        ([record, "-o", "out.csv", "--periods", "-1"], "--periods", 2),
        ([record, "-o", "out.csv", "--periods", "0.1,inf"], "--periods", 2),
        ([record, "-o", "out.csv", "--periods", "log:1:0.1"], "--periods", 2),
        ([record, "-o", "out.csv", "--periods", "@missing.txt"], "missing.txt", 2),
        ([record, "-o", "out.csv", "--unit", "furlong"], "--unit", 2),
        ([record, "-o", "out.csv", "--rotd", "150"], "--rotd", 2),
        ([record, "-o", "out.csv", "--horizontals", "1,1"], "--horizontals", 2),
        ([record, "-o", "out.csv", "--horizontals", "1,4"], "--horizontals", 2),
        ([record, "-o", "out.csv", "--format", "xml"], "--format", 2),
        *[([record, "-o", "out.csv", "--oversample", k], "--oversample", 2)
          for k in ("1", "3", "16", "0", "-2", "2.0", "x", "")],
        ([record, "-o", "out.csv", "--oversample"], "--oversample", 2),
        ([record], "-o", 2),
        (["missing-record.txt", "-o", "out.csv"], "missing-record.txt", 1),
        ([one, "-o", "out.csv", "--rotd", "50"], "--rotd", 1),
        (["bad.txt", "-o", "out.csv"], "bad.txt", 1),
        ([record, "-o", "no-such-folder/out.csv"], "no-such-folder/out.csv", 1),
        # Several outputs: all or none.
        ([record, "-o", "out.csv", "-o", "out.csv"], "out.csv", 2),
        ([record, "-o", "out.csv", "-o", ""], "-o", 2),
        ([record, "-o", "out.csv", "-o", "no-such-folder/out.json"], "no-such-folder/out.json", 1),
        # The importer's rules for every record: a regular step within the
        # bounds of a strong-motion record, a last line with its line end,
        # line ends that are read, each file once.
        (["typo.txt", "-o", "out.csv"], "sample 2: the time strays from the regular step 0.001 s", 1),
        (["cut.txt", "-o", "out.csv"], "cut.txt: the file ends inside its last line (no line end)", 1),
        (["cr.txt", "-o", "out.csv"], "cr.txt: the lines end in CR alone", 1),
        (["bigstep.txt", "-o", "out.csv"], "bigstep.txt: the step 2 s is outside the steps of a strong-motion record (0.0001 s to 1 s)", 1),
        (["tinystep.txt", "-o", "out.csv"], "tinystep.txt: the step 1e-300 s is outside the steps", 1),
        # Components of two files must share one step (never resampled).
        (["step1.txt", "step2.txt", "-o", "out.csv"],
         "step2.txt has a step of 0.02 s but step1.txt 0.01 s; the components must share one step", 1),
        ([record, record, "-o", "out.csv"], "the same file as", 1),
        ([record, record.replace("/examples/", "/examples/./"), "-o", "out.csv"],
         "the same file as", 1),
        # Periods that give no meaningful peak (the record: 29.99 s at 0.01 s).
        ([record, "-o", "out.csv", "--periods", "1e-300"], "1e-300 s is shorter than a hundredth of the record's step (0.01 s)", 2),
        ([record, "-o", "out.csv", "--periods", "0.0000999"], "--periods", 2),
        ([record, "-o", "out.csv", "--periods", "1e6"], "1e+06 s is longer than ten times the record's duration", 2),
        ([record, "-o", "out.csv", "--periods", "0.1,299.9,300"], "300 s is longer than ten times the record's duration (29.99 s)", 2),
        ([record, "-o", "out.csv", "--horizontals", "3,4"], "--horizontals", 2),
        ([record, "-o", "out.csv", "--horizontals", "100,1"], "--horizontals", 2),
    ]
    for args, named, status in cases:
        with tempfile.TemporaryDirectory() as tmp:
            with open(os.path.join(tmp, "bad.txt"), "w") as f:
                f.write('"a"\n"b"\n"c"\n"d"\n0 1 2 3\n0.01 1 x 3\n')
            head = '"a"\n"b"\n"c"\n"d"\n'
            made = {
                "typo.txt": head + "0 1 2 3\n0.01 1 2 3\n0.02 1 2 3\n0.003 1 2 3\n",
                "cut.txt": head + "0 1 2 3\n0.01 1 2 3\n0.02 1 2 4.7369",
                "cr.txt": head.replace("\n", "\r") + "0 1 2 3\r0.01 1 2 3\r",
                "bigstep.txt": head + "0 1 2 3\n2 1 2 3\n4 1 2 3\n",
                "tinystep.txt": head + "0 1 2 3\n1e-300 1 2 3\n",
                "step1.txt": '"a"\n"b"\n"components: N1, E1, Z1"\n"d"\n0 1 2 3\n0.01 1 2 3\n0.02 1 2 3\n',
                "step2.txt": '"a"\n"b"\n"components: N2, E2, Z2"\n"d"\n0 1 2 3\n0.02 1 2 3\n0.04 1 2 3\n',
            }
            for name, text in made.items():
                with open(os.path.join(tmp, name), "w", newline="") as f:
                    f.write(text)
            before = sorted(os.listdir(tmp))
            r = run(args, tmp)
            lines = r.stderr.splitlines()
            what = " ".join(args)
            if r.returncode != status:
                fail(f"{what}: status {r.returncode}, expected {status}")
            if len(lines) != 1 or not lines[0].startswith("rura-spectra: ") or named not in lines[0]:
                fail(f"{what}: stderr {r.stderr!r} should be one line naming {named}")
            if r.stdout:
                fail(f"{what}: wrote to standard output")
            left = sorted(os.listdir(tmp))
            if left != before:
                fail(f"{what}: left {sorted(set(left) - set(before))}")
    # --rotd with a percentile twice: each column and key once, as if named once.
    with tempfile.TemporaryDirectory() as tmp:
        for name, rotd in (("twice", "50,100,50"), ("once", "50,100")):
            for ext in ("csv", "json"):
                r = run([record, "--rotd", rotd, "-o", f"{name}.{ext}"], tmp)
                if r.returncode != 0:
                    fail(f"--rotd {rotd}: status {r.returncode}: {r.stderr}")
                    return
        for ext in ("csv", "json"):
            with open(os.path.join(tmp, f"twice.{ext}")) as f, open(os.path.join(tmp, f"once.{ext}")) as g:
                got, want = f.read(), g.read()
            if got.replace("50,100,50 -o twice", "50,100 -o once") != want:
                fail(f"--rotd 50,100,50: the {ext} differs from --rotd 50,100")
    # Records of different lengths named together: cut to the shortest, and said.
    with tempfile.TemporaryDirectory() as tmp:
        head = '"a"\n"b"\n"components: %s"\n"unit: cm/s2"\n'
        with open(os.path.join(tmp, "long.txt"), "w") as f:
            f.write(head % "N1, E1, Z1" + "0 1 2 3\n0.01 1 2 3\n0.02 1 2 3\n")
        with open(os.path.join(tmp, "short.txt"), "w") as f:
            f.write(head % "N2, E2, Z2" + "0 1 2 3\n0.01 1 2 3\n")
        r = run(["long.txt", "short.txt", "--rotd", "none", "-o", "out.csv"], tmp)
        note = "rura-spectra: note: the components have 3, 3, 3, 2, 2, 2 samples; all are cut to the shortest, 2\n"
        if r.returncode != 0 or r.stderr != note:
            fail(f"records of different lengths: status {r.returncode}, stderr {r.stderr!r}")
    # A run that works leaves exactly its output.
    with tempfile.TemporaryDirectory() as tmp:
        r = run([record, "-o", "out.csv"], tmp)
        if r.returncode != 0 or r.stderr or sorted(os.listdir(tmp)) != ["out.csv"]:
            fail(f"a good run: status {r.returncode}, stderr {r.stderr!r}, files {os.listdir(tmp)}")
    # Several outputs from one run: each what a run of its own writes, but
    # for the command line its header records; "-" among them.
    with tempfile.TemporaryDirectory() as tmp:
        both = ["--damping", "0.02,0.05", "--measures", "-o", "both.csv", "-o", "-", "-o", "both.json"]
        r = run([record] + both, tmp)
        if r.returncode != 0 or r.stderr or sorted(os.listdir(tmp)) != ["both.csv", "both.json"]:
            fail(f"two outputs: status {r.returncode}, stderr {r.stderr!r}, files {os.listdir(tmp)}")
            return
        command = "rura-spectra " + " ".join([record] + both)
        for name in ("both.csv", "both.json"):
            alone = run([record, "--damping", "0.02,0.05", "--measures", "-o", "alone" + name[4:]], tmp)
            with open(os.path.join(tmp, name)) as f, open(os.path.join(tmp, "alone" + name[4:])) as g:
                got, want = f.read(), g.read()
            if alone.returncode != 0 or command not in got:
                fail(f"two outputs: {name} does not record the command {command!r}")
            want = want.replace("rura-spectra " + record + " --damping 0.02,0.05 --measures -o alone" + name[4:], command)
            if got != want:
                fail(f"two outputs: {name} differs from a run of its own")
        with open(os.path.join(tmp, "both.csv")) as f:
            if r.stdout != f.read():
                fail("two outputs: standard output differs from the CSV")


def zero_padded(x, k):
    """x interpolated by k through numpy's real FFT, zero-padded; an even
    length's Nyquist bin halved, so that its two images share it."""
    n = len(x)
    X = np.fft.rfft(x)
    Y = np.zeros(k * n // 2 + 1, dtype=complex)
    Y[:len(X)] = X
    if n % 2 == 0:
        Y[n // 2] *= 0.5
    return np.fft.irfft(Y, k * n) * k


def check_oversample():
    ex = os.path.join(SOURCE, "examples", "synthetic-record.txt")
    data = np.loadtxt(ex, skiprows=4)
    dt = 0.01
    comps = [data[:, c].astype(np.float32).astype(float) for c in (1, 2, 3)]
    per = [0.02, 0.03, 0.04, 0.05, 0.07, 0.1] + list(np.geomspace(0.2, 10, 12))
    per_text = ",".join(repr(float(p)) for p in per)
    common = ["--periods", per_text, "--damping", "0.05", "--unit", "cm/s2", "--rotd", "0,50,100",
              "--measures"]
    with tempfile.TemporaryDirectory() as tmp:
        plain = os.path.join(tmp, "plain.csv")
        r = run([ex] + common + ["-o", plain], tmp)
        if r.returncode != 0:
            fail(f"without --oversample: status {r.returncode}: {r.stderr}")
            return
        base, base_meas = read_csv(plain)
        for k in (2, 8):
            out = os.path.join(tmp, f"x{k}.csv")
            r = run([ex] + common + ["--oversample", str(k), "-o", out], tmp)
            if r.returncode != 0 or r.stderr:
                fail(f"--oversample {k}: status {r.returncode}: {r.stderr}")
                continue
            with open(out) as f:
                comments = [l for l in f if l.startswith("#")]
            if not any(l.startswith("# oversample:") and f"by {k}," in l and "measures from the record as recorded" in l
                       for l in comments):
                fail(f"--oversample {k}: no comment line saying so in {comments}")
            cols, meas = read_csv(out)
            fine = [zero_padded(c, k) for c in comps]
            for c in range(3):
                kept = np.abs(fine[c][::k] - comps[c]).max()
                if kept > 1e-9 * np.abs(comps[c]).max():
                    fail(f"numpy's interpolation lost the samples ({kept}): the check itself is wrong")
            ref = reference.spectra(fine, dt / k, per, 0.05)
            for key, want in ref.items():
                if not key.endswith("_values"):
                    close(f"--oversample {k} {key}", cols[key], want)
            if meas != base_meas:
                fail(f"--oversample {k}: the measures differ from the record's as recorded")
            # Long periods barely see the samples' spacing; short ones gain
            # the peaks that fall between samples.
            for key in ("psa_1", "psa_2", "psa_3", "rotd50", "rotd100"):
                for i, T in enumerate(per):
                    ratio = cols[key][i] / base[key][i]
                    if T >= 1.0 and abs(ratio - 1) > 1e-3:
                        fail(f"--oversample {k} {key} T {T}: {ratio} of the value at the samples")
                    if T <= 10 * dt and ratio < 1 - 1e-9:
                        fail(f"--oversample {k} {key} T {T}: below the value at the samples ({ratio})")
            js = os.path.join(tmp, f"x{k}.json")
            r = run([ex] + common + ["--oversample", str(k), "-o", js], tmp)
            with open(js) as f:
                doc = json.load(f)
            if doc.get("oversample") != k:
                fail(f"--oversample {k}: JSON oversample {doc.get('oversample')}")
            for key, values in cols.items():
                if list(values) != doc["columns"][key]:
                    fail(f"--oversample {k}: JSON column {key} differs from the CSV")
        if sorted(os.listdir(tmp)) != ["plain.csv", "x2.csv", "x2.json", "x8.csv", "x8.json"]:
            fail(f"files left: {sorted(os.listdir(tmp))}")
        with open(plain) as f:
            if any(l.startswith("# oversample") for l in f):
                fail("a run without --oversample names it")


def header_of(path):
    """{key: text} of a CSV's "# key: text" comment lines."""
    facts = {}
    with open(path) as f:
        for line in f:
            if line.startswith("# ") and ": " in line:
                key, text = line[2:].rstrip("\n").split(": ", 1)
                facts[key] = text
    return facts


def check_facts():
    fixtures = os.path.join(SOURCE, "tests", "import", "fixtures")
    # Each fixture: 16 samples at 0.01 s. The bands are the filter lines of
    # the files as written (GeoNet: inside both transition bands).
    cases = [(["FIX-H1.AT2", "FIX-H2.AT2"], None),
             (["20000101_000000_FIX_20.V2A"], (0.25, 24.5)),
             (["FIX.V2"], (0.1, 25)),
             (["FIX.V2c"], (0.1, 25)),
             (["XX.FIX..HNE.D.20000101.000000.C.ACC.ASC", "XX.FIX..HNN.D.20000101.000000.C.ACC.ASC"], (0.1, 25)),
             (["FIX0010001010000.NS"], None)]
    for files, band in cases:
        with tempfile.TemporaryDirectory() as tmp:
            paths = [os.path.join(fixtures, f) for f in files]
            rec = os.path.join(tmp, "record.txt")
            r = subprocess.run([IMPORT] + paths + ["-o", rec], cwd=tmp, capture_output=True, text=True)
            if r.returncode != 0:
                fail(f"{files[0]}: rura-import status {r.returncode}: {r.stderr}")
                continue
            with open(rec) as f:
                # "event: E; station: S", as the importer writes it
                said = dict(part.split(": ", 1) for part in f.readlines()[1].strip().strip('"').split("; "))
            for name, inputs in (("straight", paths), ("imported", [rec])):
                csv_path, json_path = os.path.join(tmp, name + ".csv"), os.path.join(tmp, name + ".json")
                r = run(inputs + ["-o", csv_path, "-o", json_path], tmp)
                if r.returncode != 0:
                    fail(f"{files[0]} {name}: status {r.returncode}: {r.stderr}")
                    continue
                facts = header_of(csv_path)
                with open(json_path) as f:
                    doc = json.load(f)
                # The default periods: the 111 of NGA-West2, one damping.
                want = {"step": "0.01 s", "samples": "16", "duration": "0.15 s",
                        "periods": "111, 0.01 to 20 s", "dampings": "0.05",
                        "event": said.get("event"), "station": said.get("station")}
                for key, text in want.items():
                    if facts.get(key) != text:
                        fail(f"{files[0]} {name}: # {key}: {facts.get(key)!r}, not {text!r}")
                record = doc.get("record", {})
                for key, value in {"dt": 0.01, "samples": 16, "duration": 0.15, "event": said.get("event", ""),
                                   "station": said.get("station", "")}.items():
                    if record.get(key) != value:
                        fail(f"{files[0]} {name}: JSON record {key} {record.get(key)!r}, not {value!r}")
                # The band is the source file's: the record layout holds none.
                want_band = band if name == "straight" else None
                got = record.get("usable_band_hz")
                if (got is None) != (want_band is None) or (got and list(got) != list(want_band)):
                    fail(f"{files[0]} {name}: usable band {got}, not {want_band}")
                text = facts.get("usable band")
                if want_band is None and text is not None or want_band is not None and \
                        text != f"{want_band[0]:g} to {want_band[1]:g} Hz, as the record states":
                    fail(f"{files[0]} {name}: # usable band: {text!r}")
                # Ten steps are 0.1 s: the default periods below it, and
                # --oversample 8, the finest, named (ten steps of 0.01/8 s).
                periods = sorted(set(doc["columns"]["period"]))
                below = [p for p in periods if p < 0.1]
                short = doc.get("short_periods")
                if short != {"below": 0.1, "periods": below, "oversample": 8}:
                    fail(f"{files[0]} {name}: short_periods {short}")
                note = facts.get("short periods", "")
                if not (note.startswith(f"{len(below)} periods, {below[0]:g} to {below[-1]:g} s, lie below ten "
                                        "steps of the record (0.1 s)") and
                        note.endswith("--oversample 8 lowers that limit to 0.0125 s")):
                    fail(f"{files[0]} {name}: # short periods: {note!r}")
    # No note where every period is ten steps or more; with --oversample 8
    # in use, no factor left to name.
    with tempfile.TemporaryDirectory() as tmp:
        paths = [os.path.join(fixtures, "FIX-H1.AT2")]
        for args, note in ((["--periods", "0.1,1"], None),
                           (["--periods", "0.01,1", "--oversample", "2"], "1 period, 0.01 s, lie below ten steps of "
                            "the record (0.05 s): peaks between samples are missed there; --oversample 8 lowers that "
                            "limit to 0.0125 s"),
                           (["--periods", "0.01,1", "--oversample", "8"], "1 period, 0.01 s, lie below ten steps of "
                            "the record (0.0125 s): peaks between samples are missed there; no --oversample lowers "
                            "that limit further")):
            out = os.path.join(tmp, "s.csv")
            r = run(paths + args + ["-o", out], tmp)
            if r.returncode != 0 or header_of(out).get("short periods") != note:
                fail(f"{args}: # short periods: {header_of(out).get('short periods')!r}, not {note!r}")


# The periods of the NGA-West2 flatfile as it names its columns (T0.667S ...),
# written as the shortest text of each.
NGA_WEST2 = ("0.01 0.02 0.022 0.025 0.029 0.03 0.032 0.035 0.036 0.04 0.042 0.044 0.045 0.046 0.048 0.05 "
             "0.055 0.06 0.065 0.067 0.07 0.075 0.08 0.085 0.09 0.095 0.1 0.11 0.12 0.13 0.133 0.14 0.15 "
             "0.16 0.17 0.18 0.19 0.2 0.22 0.24 0.25 0.26 0.28 0.29 0.3 0.32 0.34 0.35 0.36 0.38 0.4 0.42 "
             "0.44 0.45 0.46 0.48 0.5 0.55 0.6 0.65 0.667 0.7 0.75 0.8 0.85 0.9 0.95 1 1.1 1.2 1.3 1.4 1.5 "
             "1.6 1.7 1.8 1.9 2 2.2 2.4 2.5 2.6 2.8 3 3.2 3.4 3.5 3.6 3.8 4 4.2 4.4 4.6 4.8 5 5.5 6 6.5 7 "
             "7.5 8 8.5 9 9.5 10 11 12 13 14 15 20").split()


def check_period_texts():
    """The period column's texts, to the last digit: the NGA-West2 list as
    published, the program's 300 periods as j/20 (0.15, not j*0.05's
    0.15000000000000002), and a log grid whose ends are the texts typed."""
    record = os.path.join(SOURCE, "examples", "synthetic-record.txt")
    program = [repr(j / 20) for j in range(1, 301)]
    program = [t[:-2] if t.endswith(".0") else t for t in program]
    lo, hi = math.log(0.05), math.log(10)
    grid = [repr(math.exp(lo + (hi - lo) * i / 39)) for i in range(40)]
    cases = [("nga-west2", NGA_WEST2, None), ("program", program, None),
             ("log:0.05:10:40", grid, ("0.05", "10"))]
    with tempfile.TemporaryDirectory() as tmp:
        for periods, want, ends in cases:
            r = run([record, "--periods", periods, "--rotd", "none", "-o", "p.csv"], tmp)
            if r.returncode != 0:
                fail(f"--periods {periods}: status {r.returncode}: {r.stderr}")
                continue
            with open(os.path.join(tmp, "p.csv")) as f:
                rows = [l.split(",") for l in f if not l.startswith("#")]
            got = [row[1] for row in rows[1:] if len(row) > 1]
            if ends:
                # The interior from exp in double, within a unit or two of the
                # last place; the ends exactly as typed.
                if (got[0], got[-1]) != ends:
                    fail(f"--periods {periods}: ends {got[0]}, {got[-1]}, not {ends}")
                close(f"--periods {periods}", [float(g) for g in got[1:-1]], [float(w) for w in want[1:-1]], 1e-15)
            elif got != want:
                diff = [(g, w) for g, w in zip(got, want) if g != w][:3]
                fail(f"--periods {periods}: {len(got)} periods, first differences {diff}")


{"reference": check_reference, "published": check_published, "import": check_import,
 "errors": check_errors, "oversample": check_oversample, "facts": check_facts,
 "periods": check_period_texts}[GROUP]()
if failures:
    print(f"{len(failures)} failure(s)")
    sys.exit(1)
print("ok")
