"""End-to-end checks of rura-spectra, each run in a fresh temporary folder:
  reference  every column against reference.py on made records and the
             example record, to 1e-9 relative
  published  the RotD50 and per-component PSA published with a motion in
             ../shared/references/rotd (skipped where absent)
  import     the importer's formats read straight equal rura-import then
             rura-spectra
  components each component by what it is: directions in --describe and the
             record header, the RotD pair by direction or as named, absent
             components, joins refused as rura-import refuses them (and the
             real files of ../shared/records/formats, where present)
  oversample --oversample K against the record interpolated by numpy.fft
             (zero-padded) and the reference; measures as recorded
  periods    the period column's texts to the last digit (NGA-West2, program, log)
  errors     each mistake: one line naming the option or file, a non-zero
             status, no file left
  facts      the record's facts in the CSV and JSON headers: step, samples,
             duration, event, station, the usable band each format states,
             the periods below ten steps and the --oversample named
  files      outputs all or none beside older outputs and leftover temporary
             files, links, pipes and devices, a file size limit, an
             interrupt, endless and folder inputs, names that are not text:
             every file left behind compared
usage: check_spectra.py GROUP RURA_SPECTRA RURA_IMPORT SOURCE_DIR"""
import json
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import made_record  # noqa: E402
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
    return made_record.write_record(path, dt, comps, "check_spectra.py")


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

OLDER = "an older output, longer than any line of the new one\n" * 40


def listing(folder):
    """name -> contents, "<folder>", "<pipe>" or "<link to T>" for each entry."""
    out = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.islink(path):
            out[name] = "<link to %s>" % os.readlink(path)
        elif os.path.isdir(path):
            out[name] = "<folder>"
        elif not os.path.isfile(path):
            out[name] = "<pipe>"
        else:
            with open(path, "rb") as f:
                out[name] = f.read()
    return out


def make_entries(folder, entries):
    for name, what in entries.items():
        path = os.path.join(folder, name)
        if isinstance(what, bytes):
            with open(path, "wb") as f:
                f.write(what)
        elif what == "<folder>":
            os.mkdir(path)
        elif what == "<pipe>":
            os.mkfifo(path)
        elif what.startswith("<link to "):
            os.symlink(what[len("<link to "):-1], path)


def check_files():
    import signal
    import time
    record = os.path.join(SOURCE, "examples", "synthetic-record.txt")
    with open(record, "rb") as f:
        rec = f.read()
    older = OLDER.encode()
    # What a run writes in an empty folder is what it must write beside any
    # older or leftover file.
    def clean(first, args):
        with tempfile.TemporaryDirectory() as tmp:
            make_entries(tmp, {first: rec})
            run([first] + args, tmp)
            return listing(tmp)

    NEW = "<as written in an empty folder>"
    cases = [
        # (what, files before, arguments after rec.txt, status, stderr, stdout, files after)
        ("an older, longer output and a leftover out.csv.partial",
         {"out.csv": older, "out.csv.partial": older}, ["-o", "out.csv"], 0, "", "",
         {"out.csv": NEW, "out.csv.partial": older}),
        ("a link at the old temporary name",
         {"out.csv.partial": "<link to victim>", "victim": b"kept\n"}, ["-o", "out.csv"], 0, "", "",
         {"out.csv": NEW, "out.csv.partial": "<link to victim>", "victim": b"kept\n"}),
        ("an output that is a link", {"out.csv": "<link to real.csv>", "real.csv": older},
         ["-o", "out.csv"], 0, "", "", {"out.csv": "<link to real.csv>", "real.csv": NEW}),
        ("the second output a folder", {"out.csv": older, "somedir": "<folder>"},
         ["-o", "out.csv", "-o", "somedir"], 2,
         "rura-spectra: somedir is a folder; name a file with -o\n", "",
         {"out.csv": older, "somedir": "<folder>"}),
        ("-o .", {}, ["-o", "."], 2, "rura-spectra: . is a folder; name a file with -o\n", "", {}),
        ("one file named twice", {"out.csv": older}, ["-o", "./out.csv", "-o", "out.csv"], 2,
         "rura-spectra: -o out.csv names the same file as -o ./out.csv; name each output once\n", "",
         {"out.csv": older}),
        ("the second output in a missing folder", {"out.csv": older},
         ["-o", "out.csv", "-o", "no-such/x.json"], 1,
         "rura-spectra: cannot create no-such/x.json: No such file or directory\n", "",
         {"out.csv": older}),
        ("standard output not written when a file fails", {}, ["-o", "-", "-o", "no-such/x.csv"], 1,
         "rura-spectra: cannot create no-such/x.csv: No such file or directory\n", "", {}),
        ("an input named out.partial, output out", {"out": older, "out.partial": rec},
         ["-o", "out"], 0, "", "", {"out": NEW, "out.partial": rec}),
        ("a folder as the record", {"somedir": "<folder>"}, ["-o", "out.csv"], 1, None, "",
         {"somedir": "<folder>"}),
    ]
    # The record is rec.txt but where a case names its own input.
    inputs = {"an input named out.partial, output out": "out.partial",
              "a folder as the record": "somedir"}
    for what, before, args, status, err, out, after in cases:
        with tempfile.TemporaryDirectory() as tmp:
            make_entries(tmp, {"rec.txt": rec, **before})
            first = inputs.get(what, "rec.txt")
            r = subprocess.run([SPECTRA, first] + args, cwd=tmp, capture_output=True)
            want_err = err if err is not None else "rura-spectra: somedir: is a folder, not a file\n"
            if r.returncode != status or r.stderr.decode() != want_err or r.stdout.decode() != out:
                fail(f"{what}: status {r.returncode}, stderr {r.stderr!r}, stdout {r.stdout[:60]!r}")
            expect = {"rec.txt": rec}
            for name, text in after.items():
                # The output the last -o names, as a run in an empty folder writes it.
                expect[name] = clean(first, args)[args[-1]] if text == NEW else text
            got = listing(tmp)
            if got != expect:
                fail(f"{what}: left {sorted(got)} (differing: "
                     f"{sorted(k for k in set(got) | set(expect) if got.get(k) != expect.get(k))})")

    with tempfile.TemporaryDirectory() as tmp:
        # Standard output that fails replaces no file.
        make_entries(tmp, {"rec.txt": rec, "out.csv": older})
        with open("/dev/full", "w") as full:
            r = subprocess.run([SPECTRA, "rec.txt", "-o", "-", "-o", "out.csv"], cwd=tmp,
                               stdout=full, stderr=subprocess.PIPE)
        if r.returncode != 1 or r.stderr != b"rura-spectra: cannot write to standard output: No space left on device\n":
            fail(f"-o - to /dev/full: status {r.returncode}, stderr {r.stderr!r}")
        if listing(tmp) != {"rec.txt": rec, "out.csv": older}:
            fail(f"-o - to /dev/full: left {sorted(listing(tmp))}")

        # A device is written to, never replaced; a pipe too. The devices are
        # named through links of the test's own, so that a program that
        # replaced its output would replace the link, not the system's device.
        make_entries(tmp, {"null": "<link to /dev/null>", "full": "<link to /dev/full>"})
        r = run(["rec.txt", "-o", "null"], tmp)
        if r.returncode != 0 or r.stderr:
            fail(f"-o null: status {r.returncode}, stderr {r.stderr!r}")
        r = run(["rec.txt", "-o", "out.csv", "-o", "full"], tmp)
        if r.returncode != 1 or r.stderr != "rura-spectra: cannot write full: No space left on device\n":
            fail(f"-o out.csv -o full: status {r.returncode}, stderr {r.stderr!r}")
        os.mkfifo(os.path.join(tmp, "pipe"))
        reader = subprocess.Popen(["cat", "pipe"], cwd=tmp, stdout=subprocess.PIPE)
        r = run(["rec.txt", "-o", "pipe"], tmp)
        try:
            through = reader.communicate(timeout=30)[0]
        except subprocess.TimeoutExpired:  # the pipe was never written
            reader.kill()
            through = reader.communicate()[0]
        if r.returncode != 0 or not through.startswith(b"# rura-spectra\n"):
            fail(f"-o pipe: status {r.returncode}, stderr {r.stderr!r}, through the pipe {through[:40]!r}")
        if listing(tmp) != {"rec.txt": rec, "out.csv": older, "pipe": "<pipe>",
                            "null": "<link to /dev/null>", "full": "<link to /dev/full>"}:
            fail(f"-o pipe: left {sorted(listing(tmp))}")

    # -o /dev/stdout is the standard output the run was given: a log opened
    # for appending gets the output after what it held.
    with tempfile.TemporaryDirectory() as tmp:
        make_entries(tmp, {"rec.txt": rec, "log": older})
        with open(os.path.join(tmp, "log"), "ab") as log:
            r = subprocess.run([SPECTRA, "rec.txt", "-o", "/dev/stdout"], cwd=tmp, stdout=log,
                               stderr=subprocess.PIPE)
        alone = clean("rec.txt", ["-o", "/dev/stdout"])
        got = listing(tmp)
        if r.returncode != 0 or r.stderr or not got["log"].startswith(older + b"# rura-spectra\n"):
            fail(f"-o /dev/stdout >> log: status {r.returncode}, stderr {r.stderr!r}, "
                 f"log {got['log'][len(older):len(older) + 40]!r}")
        if sorted(got) != ["log", "rec.txt"] or sorted(alone) != ["rec.txt"]:
            fail(f"-o /dev/stdout: left {sorted(got)}, alone {sorted(alone)}")

    # A file size limit with SIGXFSZ at its default action: the program
    # reports the failed write; the older output survives, no temporary file.
    import resource

    def limited():
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

    with tempfile.TemporaryDirectory() as tmp:
        make_entries(tmp, {"rec.txt": rec, "out.csv": older})
        r = subprocess.run([SPECTRA, "rec.txt", "-o", "out.csv"], cwd=tmp, capture_output=True,
                           preexec_fn=limited)
        if r.returncode != 1 or r.stderr != b"rura-spectra: cannot write out.csv: File too large\n":
            fail(f"file size limit: status {r.returncode}, stderr {r.stderr!r}")
        if listing(tmp) != {"rec.txt": rec, "out.csv": older}:
            fail(f"file size limit: left {sorted(listing(tmp))}")

    # An interrupt while the outputs are written (the second, a pipe, waits
    # for a reader): the temporary file of the first goes, the older output
    # stays, and the process ends by the signal.
    with tempfile.TemporaryDirectory() as tmp:
        make_entries(tmp, {"rec.txt": rec, "out.csv": older, "pipe": "<pipe>"})
        p = subprocess.Popen([SPECTRA, "rec.txt", "-o", "out.csv", "-o", "pipe"], cwd=tmp,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        for _ in range(2000):
            if len(os.listdir(tmp)) == 4:
                break
            time.sleep(0.005)
        else:
            fail("interrupt: no temporary file appeared")
        p.send_signal(signal.SIGINT)
        p.communicate(timeout=60)
        if p.returncode != -signal.SIGINT:
            fail(f"interrupt: status {p.returncode}")
        if listing(tmp) != {"rec.txt": rec, "out.csv": older, "pipe": "<pipe>"}:
            fail(f"interrupt: left {sorted(listing(tmp))}")

    # Endless input: a message, no output.
    with tempfile.TemporaryDirectory() as tmp:
        r = run(["/dev/zero", "-o", "z.csv"], tmp)
        if r.returncode != 1 or r.stderr != "rura-spectra: /dev/zero: holds more than 64 MiB, the most an input may hold\n":
            fail(f"/dev/zero: status {r.returncode}, stderr {r.stderr!r}")
        if os.listdir(tmp):
            fail(f"/dev/zero: left {os.listdir(tmp)}")

    # A name with a line end and a byte that is not UTF-8: each comment of
    # the CSV stays one line, the JSON stays JSON; the message escapes it.
    with tempfile.TemporaryDirectory() as tmp:
        odd = b"n\xe9w\nline.txt"
        with open(os.path.join(tmp.encode(), odd), "wb") as f:
            f.write(rec)
        r = subprocess.run([SPECTRA, odd, "-o", "x.csv", "-o", "x.json"], cwd=tmp, capture_output=True)
        if r.returncode != 0:
            fail(f"odd name: status {r.returncode}, stderr {r.stderr!r}")
        else:
            with open(os.path.join(tmp, "x.csv"), "rb") as f:
                lines = f.read().split(b"\n")
            header = next(i for i, l in enumerate(lines) if not l.startswith(b"#"))
            if (not lines[header].startswith(b"damping,period,")
                    or b"# input: n\\xe9w\\nline.txt (record)" not in lines):
                fail(f"odd name: CSV comment lines {lines[:header + 1]!r}")
            with open(os.path.join(tmp, "x.json"), "rb") as f:
                try:
                    doc = json.loads(f.read().decode("utf-8"))
                    if doc["input"] != ["n\\xe9w\nline.txt"]:
                        fail(f"odd name: JSON input {doc['input']!r}")
                except (UnicodeDecodeError, ValueError) as e:
                    fail(f"odd name: the JSON is not valid: {e}")
        r = subprocess.run([SPECTRA, b"mi\rss\x1b[31m\xff", "-o", "y.csv"], cwd=tmp, capture_output=True)
        if r.stderr != b"rura-spectra: mi\\rss\\x1b[31m\\xff: cannot be read: No such file or directory\n":
            fail(f"odd missing name: stderr {r.stderr!r}")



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


def describe(paths, cwd, extra=()):
    r = subprocess.run([IMPORT, "--describe", *paths, *extra], cwd=cwd, capture_output=True, text=True)
    return r, (json.loads(r.stdout) if r.returncode == 0 else None)


def components_of(d):
    """(name, direction, azimuth, sensor, present) of each component --describe gives."""
    return [(c["name"], c["direction"], c["azimuth"], c.get("sensor"), c["present"]) for c in d["components"]]


def check_components():
    """Each component by what it is: --describe and the record header on a
    fixture of every format, the default RotD pair by direction, the pair
    named or refused, absent components, the program's layout however its
    header is quoted, joins refused as rura-import refuses them, an output
    that is an input."""
    fixtures = os.path.join(SOURCE, "tests", "import", "fixtures")
    fx = lambda *names: [os.path.join(fixtures, n) for n in names]  # noqa: E731
    H, V = "horizontal", "vertical"
    absent = ("", "unknown", None, None, False)
    # What the fixtures' files state (make_fixtures.py writes them so).
    sets = [
        (fx("FIX-H1.AT2", "FIX-H2.AT2", "FIX-UP.AT2"),
         [("H1", H, None, None, True), ("H2", H, None, None, True), ("UP", V, None, None, True)], [1, 2]),
        (fx("FIX0010001010000.NS", "FIX0010001010000.EW", "FIX0010001010000.UD"),
         [("NS", H, 0, None, True), ("EW", H, 90, None, True), ("UD", V, None, None, True)], [1, 2]),
        (fx("FIXH010001010000.UD2", "FIXH010001010000.NS2", "FIXH010001010000.EW2"),
         [("UD2", V, None, "surface", True), ("NS2", H, 0, "surface", True), ("EW2", H, 90, "surface", True)],
         [2, 3]),
        (fx("FIX.V2"), [("360 Deg", H, 0, None, True), ("90 Deg", H, 90, None, True), ("Up", V, None, None, True)],
         [1, 2]),
        (fx("FIXH.V2"), [("H1", H, None, None, True), ("Up", V, None, None, True), ("H2", H, None, None, True)],
         [1, 3]),
        (fx("FIX.V2c"), [("360 deg", H, 0, None, True), ("90 deg", H, 90, None, True), ("Up", V, None, None, True)],
         [1, 2]),
        (fx("20000101_000000_FIX_20.V2A"),
         [("N00E", H, 0, None, True), ("N90E", H, 90, None, True), ("Up", V, None, None, True)], [1, 2]),
        (fx("FIX0A.smc", "FIX0C.smc", "FIX0B.smc"),
         [("360 deg", H, 0, None, True), ("Up", V, None, None, True), ("90 deg", H, 90, None, True)], [1, 3]),
        (fx("XX.FIX..HNZ.D.20000101.000000.C.ACC.ASC", "XX.FIX..HNE.D.20000101.000000.C.ACC.ASC",
            "XX.FIX..HNN.D.20000101.000000.C.ACC.ASC"),
         [("HNZ", V, None, None, True), ("HNE", H, 90, None, True), ("HNN", H, 0, None, True)], [2, 3]),
        (fx("spreadsheet.csv"), [("NS", H, 0, None, True), ("EW", H, 90, None, True), ("UD", V, None, None, True)],
         [1, 2]),
        (fx("FIX-UP.AT2", "FIX-H2.AT2"), [("UP", V, None, None, True), ("H2", H, None, None, True), absent], None),
        (fx("FIX-H1.AT2"), [("H1", H, None, None, True), absent, absent], None),
        (fx("one-component.txt"), [("NS", H, 0, None, True), absent, absent], None),
    ]
    for paths, want, pair in sets:
        name = os.path.basename(paths[0])
        with tempfile.TemporaryDirectory() as tmp:
            r, d = describe(paths, tmp)
            if d is None:
                fail(f"{name}: --describe status {r.returncode}: {r.stderr}")
                continue
            if components_of(d) != want or d["horizontals"] != pair:
                fail(f"{name}: --describe gives {components_of(d)} pair {d['horizontals']}, not {want} {pair}")
            if os.listdir(tmp):
                fail(f"{name}: --describe left {os.listdir(tmp)}")
            # The record rura-import writes keeps them: its header, and --describe of it.
            rec = os.path.join(tmp, "record.txt")
            r = subprocess.run([IMPORT, *paths, "-o", rec], cwd=tmp, capture_output=True, text=True)
            if r.returncode != 0:
                fail(f"{name}: rura-import: {r.stderr}")
                continue
            r, again = describe([rec], tmp)
            if again is None or components_of(again) != want or again["horizontals"] != pair:
                fail(f"{name}: the imported record describes as {again and components_of(again)}")
            # rura-spectra: the same pair from the files and from the record,
            # no RotD without one, and no spectrum of an absent component.
            for source in (paths, [rec]):
                out = os.path.join(tmp, "s.csv")
                r = run(source + ["--measures", "--periods", "0.1,1", "-o", out], tmp)
                if r.returncode != 0:
                    fail(f"{name}: rura-spectra {source}: {r.stderr}")
                    continue
                cols, meas = read_csv(out)
                present = sum(1 for c in want if c[4])
                if sorted(k for k in cols if k.startswith("psa_")) != [f"psa_{k + 1}" for k in range(present)]:
                    fail(f"{name}: columns {sorted(cols)} for {present} components present")
                rotd = header_of(out).get("rotd")
                if pair is None:
                    if "rotd50" in cols or "rotd50" in meas or rotd is not None:
                        fail(f"{name}: RotD without two horizontals ({source})")
                else:
                    if rotd is None or not rotd.startswith(
                            f"percentiles of psa over angles 0..179 deg from component {pair[0]} ({want[pair[0] - 1][0]}"):
                        fail(f"{name}: # rotd: {rotd!r}")
                    if "rotd50" not in meas:
                        fail(f"{name}: no RotD50 measures row")
                    azimuths = (want[pair[0] - 1][2], want[pair[1] - 1][2])
                    if ("rotd00_azimuth" in cols) != (None not in azimuths):
                        fail(f"{name}: rotd00_azimuth column with azimuths {azimuths}")
                    if "rotd00_azimuth" in cols:
                        turn = (azimuths[1] - azimuths[0]) % 360
                        for angle, az in zip(cols["rotd00_angle"], cols["rotd00_azimuth"]):
                            expected = (azimuths[0] + (angle if turn == 90 else -angle)) % 180
                            if az != expected:
                                fail(f"{name}: angle {angle} is azimuth {az}, not {expected}")

    # The default pair by direction gives the RotD of the true horizontals:
    # the same two motions (NS, EW) in other places of other files.
    with tempfile.TemporaryDirectory() as tmp:
        results = {}
        for key, paths, extra in (("FIX.V2", fx("FIX.V2"), []), ("FIXH.V2", fx("FIXH.V2"), []),
                                  ("named", fx("FIXH.V2"), ["--horizontals", "H1,H2"]),
                                  ("numbers", fx("FIXH.V2"), ["--horizontals", "1,3"]),
                                  ("smc", fx("FIX0A.smc", "FIX0C.smc", "FIX0B.smc"), []),
                                  ("azimuths", fx("FIX.V2c"), ["--horizontals", "360,90"]),
                                  ("directions", fx("XX.FIX..HNN.D.20000101.000000.C.ACC.ASC",
                                                    "XX.FIX..HNE.D.20000101.000000.C.ACC.ASC"),
                                   ["--horizontals", "NS,EW"])):
            out = os.path.join(tmp, key + ".csv")
            r = run(paths + extra + ["--periods", "0.05,0.1,0.5", "-o", out], tmp)
            if r.returncode != 0:
                fail(f"default pair {key}: {r.stderr}")
                continue
            results[key] = read_csv(out)[0]["rotd50"]
        for key, values in results.items():
            if "FIX.V2" in results and not np.allclose(values, results["FIX.V2"], rtol=1e-6, atol=0):
                fail(f"default pair: RotD50 of {key} {values} is not that of NS and EW {results['FIX.V2']}")
        # Written in the JSON header by number, name and azimuth.
        out = os.path.join(tmp, "s.json")
        r = run(fx("FIX.V2c") + ["--periods", "1", "-o", out], tmp)
        j = json.load(open(out)) if r.returncode == 0 else {}
        if j.get("horizontals") != [1, 2] or j.get("horizontal_pair") != {"names": ["360 deg", "90 deg"],
                                                                         "azimuths": [0, 90]}:
            fail(f"JSON pair: {j.get('horizontals')} {j.get('horizontal_pair')}")

    # A pair that is no pair of horizontals: refused, naming the component.
    refused = [
        (fx("FIXH.V2"), ["--horizontals", "1,2"], "--horizontals: component 2 (Up) is vertical; name two "
         "horizontal components (the record's are 1 and 3), or add --pair-vertical to rotate this pair anyway"),
        (fx("FIXH.V2"), ["--horizontals", "Up,H2"], "--horizontals: component 2 (Up) is vertical"),
        (fx("FIX-H1.AT2", "FIX-H2.AT2"), ["--horizontals", "1,3"],
         "--horizontals: component 3 is not in the record (it holds components 1 and 2)"),
        (fx("FIX-H1.AT2"), ["--rotd", "50"], "--rotd: needs two horizontal components; the record has one component"),
        (fx("FIX.V2c"), ["--horizontals", "NS,45"], "--horizontals: no component of the record is \"45\""),
    ]
    for paths, extra, message in refused:
        with tempfile.TemporaryDirectory() as tmp:
            r = run(paths + extra + ["-o", "out.csv"], tmp)
            status = 2 if extra[0] == "--horizontals" else 1  # a pair the record cannot give: the command line's
            if r.returncode != status or not r.stderr.startswith("rura-spectra: " + message) or os.listdir(tmp):
                fail(f"{extra}: status {r.returncode}, {r.stderr!r}, left {os.listdir(tmp)}")
    with tempfile.TemporaryDirectory() as tmp:
        r = run(fx("FIXH.V2") + ["--horizontals", "H1,Up", "--pair-vertical", "--periods", "1", "-o", "v.csv"], tmp)
        if r.returncode != 0 or "from component 1 (H1) towards component 2 (Up)" not in header_of(
                os.path.join(tmp, "v.csv")).get("rotd", ""):
            fail(f"--pair-vertical: {r.returncode} {r.stderr}")

    # The program's layout after a byte-order mark and a blank line, in single
    # quotes, in g: a record to every command, converted from its unit.
    hand = fx("hand-in-g.txt")[0]
    with tempfile.TemporaryDirectory() as tmp:
        r = subprocess.run([IMPORT, "--recognise", hand], capture_output=True, text=True)
        if r.stdout != "record\n":
            fail(f"hand-in-g.txt recognised as {r.stdout!r}")
        r, d = describe([hand], tmp)
        if d is None or d["format"] != "record" or d["unit"] != "cm/s2" or [c[:3] for c in components_of(d)] != [
                ("NS", H, 0), ("EW", H, 90), ("UD", V, None)]:
            fail(f"hand-in-g.txt describes as {d}")
        rec = os.path.join(tmp, "r.txt")
        r = subprocess.run([IMPORT, hand, "-o", rec], capture_output=True, text=True)
        direct = np.loadtxt(fx("direct-peer-cm.txt")[0], skiprows=4)
        got = np.loadtxt(rec, skiprows=4) if r.returncode == 0 else None
        if got is None or not np.allclose(got, direct, rtol=2e-7, atol=0):
            fail(f"rura-import of a record in g: {r.stderr}")
        for out, source in (("a.csv", hand), ("b.csv", fx("direct-peer-cm.txt")[0])):
            run([source, "--unit", "cm/s2", "--periods", "0.1,1", "-o", os.path.join(tmp, out)], tmp)
        a, b = read_csv(os.path.join(tmp, "a.csv"))[0], read_csv(os.path.join(tmp, "b.csv"))[0]
        if not np.allclose(a["psa_1"], b["psa_1"], rtol=1e-6, atol=0):
            fail(f"rura-spectra of a record in g: psa {a['psa_1']} against {b['psa_1']} cm/s2")

    # Joins rura-import refuses, refused by rura-spectra in its words; both
    # take --allow-mixed.
    with tempfile.TemporaryDirectory() as tmp:
        other = os.path.join(tmp, "FIX0020001010000.EW")
        with open(fx("FIX0010001010000.EW")[0]) as f, open(other, "w") as g:
            g.write(f.read().replace("FIX001", "FIX002"))
        twice = os.path.join(tmp, "FIX0010001010000.NS")  # NS again, in another file
        with open(fx("FIX0010001010000.NS")[0]) as f, open(twice, "w") as g:
            g.write(f.read())
        for paths in ([fx("FIX0010001010000.NS")[0], other], [fx("FIX0010001010000.NS")[0], twice],
                      fx("FIXH010001010000.NS1", "FIXH010001010000.EW2")):
            imp = subprocess.run([IMPORT, *paths, "-o", os.path.join(tmp, "r.txt")], capture_output=True, text=True)
            spe = run(paths + ["-o", os.path.join(tmp, "s.csv")], tmp)
            if imp.returncode != 1 or spe.returncode != 1 or \
                    spe.stderr.replace("rura-spectra: ", "", 1) != imp.stderr.replace("rura-import: ", "", 1):
                fail(f"join of {paths}: rura-import {imp.returncode} {imp.stderr!r}, "
                     f"rura-spectra {spe.returncode} {spe.stderr!r}")
            spe = run(paths + ["--allow-mixed", "--periods", "1", "-o", os.path.join(tmp, "s.csv")], tmp)
            mixed = [k for k in header_of(os.path.join(tmp, "s.csv")) if k.startswith("joined with --allow-mixed")]
            if spe.returncode != 0 or not mixed:
                fail(f"--allow-mixed join of {paths}: {spe.returncode} {spe.stderr!r} {mixed}")
        if sorted(os.listdir(tmp)) != ["FIX0010001010000.NS", "FIX0020001010000.EW", "s.csv"]:
            fail(f"joins left {os.listdir(tmp)}")

    # An output that is an input, however it is named.
    with tempfile.TemporaryDirectory() as tmp:
        record = os.path.join(tmp, "in.txt")
        with open(fx("direct-cm.txt")[0]) as f:
            text = f.read()
        with open(record, "w") as g:
            g.write(text)
        for output in ("in.txt", "./in.txt", os.path.join(tmp, "in.txt")):
            r = run(["./in.txt", "-o", output], tmp)
            if r.returncode != 2 or r.stderr != f"rura-spectra: the output {output} is an input file; name another " \
                                                "with -o\n" or open(record).read() != text or os.listdir(tmp) != ["in.txt"]:
                fail(f"-o {output} over the input ./in.txt: {r.returncode} {r.stderr!r}")

    # --unit takes the spellings rura-import takes: gal is cm/s2, and mm/s2
    # is cm/s2 times ten, exactly.
    with tempfile.TemporaryDirectory() as tmp:
        tables = {}
        for unit in ("cm/s2", "gal", "mm/s2"):
            out = os.path.join(tmp, unit.replace("/", "_") + ".csv")
            r = run(fx("direct-cm.txt") + ["--unit", unit, "--periods", "0.05,0.5", "-o", out], tmp)
            tables[unit] = read_csv(out)[0] if r.returncode == 0 else None
            if r.returncode != 0 or f"psa, sa in {unit if unit != 'gal' else 'cm/s2'};" not in header_of(out)["unit"] + ";":
                fail(f"--unit {unit}: {r.returncode} {r.stderr} {header_of(out).get('unit') if r.returncode == 0 else ''}")
        if all(tables.values()):
            for key in ("psa_1", "sa_2", "rotd50"):
                if list(tables["gal"][key]) != list(tables["cm/s2"][key]) or \
                        list(tables["mm/s2"][key]) != [x * 10 for x in tables["cm/s2"][key]]:
                    fail(f"--unit gal, mm/s2: {key} is not that of cm/s2 (times ten)")

    # The real files of ../shared, where they are: a "shared" folder beside
    # the project or beside one of its parents.
    shared = None
    up = os.path.abspath(SOURCE)
    while os.path.dirname(up) != up and shared is None:
        up = os.path.dirname(up)
        if os.path.isdir(os.path.join(up, "shared", "records", "formats")):
            shared = os.path.join(up, "shared", "records", "formats")
    if shared is None:
        print("SKIP: ../shared/records/formats is absent; the real files are not checked")
        return
    sh = lambda *names: [os.path.join(shared, n) for n in names]  # noqa: E731
    real = [
        (sh("dmg/CE58667.V2"), [("H1", H, None), ("Up", V, None), ("H2", H, None)], [1, 3]),
        (sh("smc/0111a.smc", "smc/0111b.smc", "smc/0111c.smc"),
         [("360 deg", H, 0), ("Up", V, None), ("270 deg", H, 270)], [1, 3]),
        (sh("knet/AOM0011801241951.NS", "knet/AOM0011801241951.EW", "knet/AOM0011801241951.UD"),
         [("NS", H, 0), ("EW", H, 90), ("UD", V, None)], [1, 2]),
        (sh("kiknet/NGNH311106302345.UD1", "kiknet/NGNH311106302345.NS1", "kiknet/NGNH311106302345.EW1"),
         [("UD1", V, None), ("NS1", H, 0), ("EW1", H, 90)], [2, 3]),
        (sh("geonet/20180212_211557_WPWS_20.V2A"), [("S16W", H, 196), ("S74E", H, 106), ("Up", V, None)], [1, 2]),
        (sh("esm/HI.ARS1..HNE.D.20190728.160908.C.ACC.ASC", "esm/HI.ARS1..HNN.D.20190728.160908.C.ACC.ASC",
            "esm/HI.ARS1..HNZ.D.20190728.160908.C.ACC.ASC"), [("HNE", H, 90), ("HNN", H, 0), ("HNZ", V, None)], [1, 2]),
        (sh("peer/RSN10590_ComalTX11-10-20_IU.CCM.BHZ.00.AT2", "peer/RSN10590_ComalTX11-10-20_IU.CCM.BH1.00.AT2",
            "peer/RSN10590_ComalTX11-10-20_IU.CCM.BH2.00.AT2"),
         [("BHZ00", V, None), ("BH100", H, None), ("BH200", H, None)], [2, 3]),
    ]
    with tempfile.TemporaryDirectory() as tmp:
        for paths, want, pair in real:
            r, d = describe(paths, tmp)
            if d is None or [c[:3] for c in components_of(d)] != want or d["horizontals"] != pair:
                fail(f"{os.path.basename(paths[0])}: --describe {d and components_of(d)} {d and d['horizontals']}")
        r, d = describe(sh("cosmos/us1000hyfh_akbmrp_AKBMR--n.1000hyfh.BNZ.--.acc.V2c"), tmp, ["--window", "strong"])
        if d is None or [c[:3] for c in components_of(d)][0] != ("BNZ", V, None) or d["horizontals"] is not None:
            fail(f"COSMOS BNZ: {d and components_of(d)}")
        # RotD50 at 1 s of the CSMIP record: the true pair (H1, H2), not H1 with Up.
        out = os.path.join(tmp, "s.csv")
        r = run(sh("dmg/CE58667.V2") + ["--periods", "1", "-o", out], tmp)
        rotd50 = read_csv(out)[0]["rotd50"][0] if r.returncode == 0 else None
        if rotd50 is None or abs(rotd50 - 0.0464) > 0.00005:
            fail(f"CE58667.V2: RotD50 at 1 s {rotd50}, not 0.0464 g")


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
 "periods": check_period_texts, "components": check_components,
 "files": check_files}[GROUP]()
if failures:
    print(f"{len(failures)} failure(s)")
    sys.exit(1)
print("ok")
