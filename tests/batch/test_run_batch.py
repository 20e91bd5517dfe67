#!/usr/bin/env python3
"""Tests of scripts/run-batch: many records, each in a folder of its own.

Usage:
  test_run_batch.py --program PATH [--script PATH] [unittest arguments]

PROGRAM is the built rura-vUv. Every test runs in a fresh temporary folder
with small records written here; the expected files of a good record come
from a run of the program by hand in a folder of its own, so the test checks
what the batch adds: the folders, the parallel runs, the table and the
failures.
"""

import argparse
import csv
import io
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.normpath(os.path.join(HERE, "..", "..", "scripts", "run-batch"))
PROGRAM = None
IMPORTER = None
SPECTRA = None
EXAMPLES = os.path.normpath(os.path.join(HERE, "..", "..", "examples", "import"))

# The flatfile's first columns, and the measures of rura-spectra --measures.
FLAT_HEAD = ["name", "files", "format", "event", "magnitude", "magnitude_type", "station", "station_name", "latitude",
             "longitude", "samples", "step", "unit", "status", "program_damping", "analysis_dampings",
             "version", "note"]
MEASURES = ("pga", "pgv", "pgd", "arias", "d5_75", "d5_95", "cav", "cav5", "si")

HEADER = '"test record"\n"components: N, E, UP"\n"units: cm/s^2"\n"written by the test"\n'


def record(scale, n=200, dt=0.01):
    """A small record: a few sine waves, amplitude `scale` cm/s^2."""
    lines = [HEADER]
    for i in range(n):
        t = i * dt
        a = [scale * ((i * (k + 3)) % 17 - 8) / 8.0 for k in range(3)]
        lines.append("%.2f %.4f %.4f %.4f\n" % (t, a[0], a[1], a[2]))
    return "".join(lines)


class BatchTestCase(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="run-batch-")
        self.addCleanup(shutil.rmtree, self.dir)

    def put(self, name, text):
        path = os.path.join(self.dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        return name

    def read(self, *parts):
        with open(os.path.join(self.dir, *parts)) as f:
            return f.read()

    def batch(self, *args, program=None, env=None):
        return subprocess.run(self.command(*args, program=program), cwd=self.dir,
                              capture_output=True, text=True, timeout=300,
                              env=dict(os.environ, **(env or {})))

    def command(self, *args, program=None):
        return [sys.executable, SCRIPT, "--program", program or PROGRAM, "--importer", IMPORTER,
                "--spectra-program", SPECTRA] + list(args)

    def by_hand(self, name, damping):
        """The files of one run of the program by hand, in a folder of its own."""
        folder = tempfile.mkdtemp(dir=self.dir, prefix="hand-")
        shutil.copy(os.path.join(self.dir, name), os.path.join(folder, "r.txt"))
        subprocess.run([PROGRAM], input="r.txt\n%s\nout.csv\n" % damping, cwd=folder,
                       capture_output=True, text=True, check=True)
        with open(os.path.join(folder, "Ground-Vel.csv")) as v, \
                open(os.path.join(folder, "out.csv")) as s:
            return v.read(), s.read()


class BatchTests(BatchTestCase):
    def test_several_records_one_bad(self):
        good = [self.put("records/quake-%d.txt" % k, record(10.0 * k)) for k in (1, 2, 3)]
        bad = self.put("records/broken.txt", HEADER + "0.00 1 2 3\n0.01 1 two 3\n")
        run = self.batch("--damping", "0.05", "--jobs", "2", good[0], bad, good[1], good[2])
        self.assertEqual(run.returncode, 1, run.stderr)

        for k, name in zip((1, 2, 3), good):
            folder = os.path.join("results", "quake-%d" % k)
            velocity, spectra = self.by_hand(name, "0.05")
            self.assertEqual(self.read(folder, "Ground-Vel.csv"), velocity)
            self.assertEqual(self.read(folder, "spectra.csv"), spectra)
            self.assertEqual(self.read(folder, "record.txt"), self.read(name))
            self.assertIn(" nn and DT= 200  0.00999999978\n", self.read(folder, "run.log"))
            self.assertEqual(sorted(os.listdir(os.path.join(self.dir, folder))),
                             ["Ground-Vel.csv", "record.txt", "run.log", "settings", "spectra.csv",
                              "status"])

        # The bad record stops at its second sample; its diagnostic is kept.
        diagnostic = ("invalid number: incomprehensible list input\n"
                      "apparent state: unit 11 named record.txt\n"
                      "last format: list io\n"
                      "lately reading sequential formatted external IO\n")
        self.assertTrue(self.read("results", "broken", "run.log").endswith(diagnostic))
        self.assertFalse(os.path.exists(os.path.join(self.dir, "results", "broken", "spectra.csv")))

        # The table lists the records in the order given, then the failure.
        lines = run.stdout.splitlines()
        self.assertEqual(lines[0].split()[:4], ["record", "status", "samples", "step"])
        self.assertEqual([l.split()[:2] for l in lines[1:5]],
                         [[good[0], "ok"], [bad, "FAILED"], [good[1], "ok"], [good[2], "ok"]])
        for line in (lines[1], lines[3], lines[4]):
            self.assertEqual(line.split()[2:4], ["200", "0.00999999978"])
        self.assertIn("\n1 of 4 records failed:\n\n%s (results/broken):\n" % bad, run.stdout)
        self.assertIn("\n  invalid number: incomprehensible list input\n", run.stdout)
        # The largest peak acceleration column is filled from the spectra.
        peaks = lines[1].split()[4:7]
        self.assertEqual(len(peaks), 3)
        for p in peaks:
            self.assertGreater(float(p), 0.0)
        # One progress line per record on standard error (not a terminal).
        progress = run.stderr.splitlines()
        self.assertEqual(len(progress), 4)
        self.assertTrue(progress[-1].startswith("[4/4] failed: 1"))

    def test_all_good_exits_zero_with_pictures(self):
        names = [self.put("r%d.txt" % k, record(1.0 + k, n=50)) for k in range(2)]
        run = self.batch("-d", "0", "-o", "out", "--plot", *names)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertNotIn("failed:\n", run.stdout)
        for k in range(2):
            self.assertEqual(sorted(os.listdir(os.path.join(self.dir, "out", "r%d" % k))),
                             ["Ground-Vel.csv", "Ground-Vel.png", "record.txt", "run.log",
                              "settings", "spectra.csv", "spectra.png", "status"])

    def test_bad_damping_stops_before_any_record(self):
        names = [self.put("r%d.txt" % k, record(1.0, n=20)) for k in range(2)]
        run = self.batch("-d", "-0.05", *names)
        self.assertEqual(run.returncode, 2)
        self.assertEqual(run.stderr,
                         "run-batch: error: --damping -0.05: damping factor: must not be negative\n")
        self.assertEqual(run.stdout, "")
        self.assertFalse(os.path.exists(os.path.join(self.dir, "results")))

    def test_missing_record_and_same_names(self):
        a = self.put("a/rec.txt", record(1.0, n=20))
        b = self.put("b/rec.txt", record(2.0, n=20))
        run = self.batch("-d", "0.05", a, b, "nowhere.txt")
        self.assertEqual(run.returncode, 1)
        self.assertIn("  record not found: nowhere.txt\n", run.stdout)
        self.assertEqual(self.read("results", "rec", "record.txt"), self.read(a))
        self.assertEqual(self.read("results", "rec-2", "record.txt"), self.read(b))

    def test_a_failed_rerun_leaves_no_older_result(self):
        name = self.put("r.txt", record(1.0, n=20))
        self.assertEqual(self.batch("-d", "0.05", name).returncode, 0)
        self.put("r.txt", HEADER + "0.00 1 x 3\n")  # now a broken record
        run = self.batch("-d", "0.05", name)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(sorted(os.listdir(os.path.join(self.dir, "results", "r"))),
                         ["record.txt", "run.log", "settings", "status"])

    def test_records_run_in_parallel(self):
        # A stand-in program that succeeds only once it has seen all four
        # runs started, and gives up after 20 s: run one after another, the
        # first would fail.
        started = os.path.join(self.dir, "started")
        os.mkdir(started)
        fake = self.put("meeting-program", (
            "#!/bin/sh\n"
            "case \"$PWD\" in */results/*) ;; *) cat >/dev/null; exit 0;; esac\n"
            "touch '%s'/$$\n"
            "i=0\n"
            "while [ $(ls '%s' | wc -l) -lt 4 ]; do\n"
            "  i=$((i + 1)); [ $i -gt 200 ] && exit 1; sleep 0.1\n"
            "done\n"
            "cat >/dev/null\n"
            "printf ' nn and DT= 1  0.5\\n'\n"
            "printf ' period(s)\\n' > spectra.csv\n") % (started, started))
        os.chmod(os.path.join(self.dir, fake), 0o755)
        names = [self.put("r%d.txt" % k, "x\n") for k in range(4)]
        run = self.batch("-d", "0.05", "-j", "4", *names, program=os.path.join(self.dir, fake))
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_summary_of_earlier_runs(self):
        good = self.put("good.txt", record(3.0, n=30))
        bad = self.put("bad.txt", HEADER + "0.00 1 2 3\n0.00 1 2 3\n")
        first = self.batch("-d", "0.05", good)
        self.batch("-d", "0.05", bad)
        run = subprocess.run([sys.executable, SCRIPT, "--summary", "results"], cwd=self.dir,
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 1, run.stderr)
        lines = run.stdout.splitlines()
        self.assertEqual([l.split()[:2] for l in lines[1:3]],
                         [[os.path.join(self.dir, bad), "FAILED"],
                          [os.path.join(self.dir, good), "ok"]])
        # The good record's line is the one of its own run, but for the time.
        self.assertEqual(lines[2].split()[1:7], first.stdout.splitlines()[1].split()[1:7])
        self.assertIn("\n  record: time step is zero or not finite\n", run.stdout)
        for args in (["--summary", "nowhere"], ["--summary", "results", "-d", "0.05"]):
            run = subprocess.run([sys.executable, SCRIPT] + args, cwd=self.dir,
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 2, args)

    def test_command_line_errors(self):
        for args in (["r.txt"], ["-d", "0.05"], ["-d", "0.05", "-j", "0", "r.txt"]):
            run = self.batch(*args)
            self.assertEqual(run.returncode, 2, args)
            self.assertIn("error", run.stderr)
        run = self.batch("-d", "0.05", "r.txt", program="/no/such/program")
        self.assertEqual(run.returncode, 2)
        self.assertIn("program not found", run.stderr)


class HostileInputTests(BatchTestCase):
    """What a careless or unlucky command line does: a message and the right
    status, never a traceback, and no result that is not its own."""

    def test_records_and_folders_that_cannot_be(self):
        good = self.put("r.txt", record(1.0, n=30))
        # A record named like the flatfile gets a folder of another name.
        odd = self.put("flatfile.csv.txt", record(2.0, n=30))
        run = self.batch("-d", "0.05", good, odd, "missing.AT2")
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertNotIn("Traceback", run.stdout + run.stderr)
        self.assertIn("\nmissing.AT2 (results/missing):\n  record not found: missing.AT2\n", run.stdout)
        self.assertEqual(self.read("results", "missing", "status"),
                         "failed\nrecord not found: missing.AT2\n")
        self.assertTrue(os.path.isfile(os.path.join(self.dir, "results", "flatfile.csv")))
        self.assertEqual(self.read("results", "flatfile.csv-2", "record.txt"), self.read(odd))
        names = [l.split(",")[0] for l in self.read("results", "flatfile.csv").splitlines()]
        self.assertEqual(names, ["name", "", "flatfile.csv-2", "missing", "r"])
        # An --outdir that is a file is a wrong command line; nothing runs.
        self.put("taken", "mine\n")
        run = self.batch("-d", "0.05", "-o", "taken", good)
        self.assertEqual((run.returncode, run.stdout, run.stderr),
                         (2, "", "run-batch: error: --outdir taken: not a folder\n"))
        self.assertEqual(self.read("taken"), "mine\n")

    def test_dampings_the_program_would_read_otherwise(self):
        name = self.put("r.txt", record(1.0, n=20))
        cases = {"0x1p-3": "not one decimal number such as 0.05",
                 "0.05,0.1": "not one decimal number such as 0.05",
                 "0.05 0.1": "not one decimal number such as 0.05",
                 "1e-400": "too small for the program's single precision",
                 "5e-39": "too small for the program's single precision"}
        for damping, message in cases.items():
            run = self.batch("-d", damping, name)
            self.assertEqual((run.returncode, run.stdout, run.stderr),
                             (2, "", "run-batch: error: --damping %s: %s\n" % (damping, message)),
                             damping)
            self.assertFalse(os.path.exists(os.path.join(self.dir, "results")))
        for damping in ("0.0e-5", "5e-2", ".05"):
            run = self.batch("-d", damping, name)
            self.assertEqual(run.returncode, 0, damping + run.stderr)
            self.assertIn("\ndamping: %s\n" % damping, self.read("results", "r", "settings"))
            self.assertEqual(self.read("results", "r", "spectra.csv"), self.by_hand(name, damping)[1])

    def test_the_flatfile_honours_the_umask(self):
        name = self.put("r.txt", record(1.0, n=20))
        for umask in (0o022, 0o027):
            run = subprocess.run(self.command("-d", "0.05", name), cwd=self.dir, capture_output=True,
                                 text=True, preexec_fn=lambda: os.umask(umask))
            self.assertEqual(run.returncode, 0, run.stderr)
            for path in (("results", "flatfile.csv"), ("results", "r", "spectra.csv")):
                mode = os.stat(os.path.join(self.dir, *path)).st_mode & 0o777
                self.assertEqual(mode, 0o666 & ~umask, (path, oct(umask)))
            self.assertEqual([f for f in os.listdir(os.path.join(self.dir, "results"))
                              if f.startswith(".")], [])

    def test_two_batches_on_one_folder_take_turns(self):
        # The program behind a script that waits before and after its run in a
        # record's folder: a second batch clearing the folder while the first
        # waits after its run would take its files away before it reads them.
        slow = self.put("slow.sh", "#!/bin/sh\n"
                        "case \"$PWD\" in */results/*) sleep 0.5;; esac\n"
                        "'%s'\nstatus=$?\n"
                        "case \"$PWD\" in */results/*) sleep 0.5;; esac\n"
                        "exit $status\n" % PROGRAM)
        os.chmod(os.path.join(self.dir, slow), 0o755)
        names = [self.put("r%d.txt" % k, record(1.0 + k, n=30)) for k in range(3)]
        command = self.command("-d", "0.05", "-j", "3", *names, program=os.path.join(self.dir, slow))
        first = subprocess.Popen(command, cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 text=True)
        time.sleep(0.8)
        second = subprocess.run(command, cwd=self.dir, capture_output=True, text=True, timeout=120)
        out, err = first.communicate(timeout=120)
        for status, text in ((first.returncode, out + err), (second.returncode,
                                                            second.stdout + second.stderr)):
            self.assertEqual(status, 0, text)
            self.assertEqual([l.split()[1] for l in text.splitlines()[1:4]], ["ok"] * 3)
        rows = [dict(zip(FLAT_HEAD, l.split(","))) for l in
                self.read("results", "flatfile.csv").splitlines()[2:]]
        self.assertEqual([(r["name"], r["samples"], r["status"]) for r in rows],
                         [("r%d" % k, "30", "ok") for k in range(3)])
        for k in range(3):
            self.assertEqual(self.read("results", "r%d" % k, "spectra.csv"),
                             self.by_hand(names[k], "0.05")[1])


def load_script():
    """The script as a module, for its pure helpers."""
    import importlib.machinery
    import importlib.util
    loader = importlib.machinery.SourceFileLoader("run_batch", SCRIPT)
    module_spec = importlib.util.spec_from_loader("run_batch", loader)
    module = importlib.util.module_from_spec(module_spec)
    loader.exec_module(module)
    return module


def by_hand(command, cwd, answers=None):
    return subprocess.run(command, cwd=cwd, input=answers, capture_output=True, text=True)


def analysis_table(text):
    """rura-spectra's CSV, read as its layout is written down: ({(kind,
    damping, period): value}, {(measure, component): value})."""
    spectra, measures = {}, {}
    blocks = [b for b in "\n".join(l for l in text.splitlines()
                                  if not l.startswith("#")).split("\n\n") if b.strip()]
    head, *rows = [l.split(",") for l in blocks[0].splitlines()]
    for row in rows:
        for kind in ("rotd50", "rotd100"):
            if kind in head:
                spectra[(kind, row[0], row[1])] = row[head.index(kind)]
    if len(blocks) > 1:
        head, *rows = [l.split(",") for l in blocks[1].splitlines()]
        components = [row for row in rows if row[0] != "rotd50"]
        for row in rows:
            # components by their place in the record, the RotD50 row by name
            which = "rotd50" if row[0] == "rotd50" else str(components.index(row) + 1)
            for m in MEASURES:
                measures[(m, which)] = row[head.index(m)]
    return spectra, measures


class GroupingTests(unittest.TestCase):
    """Which files make one record, and its name."""

    def test_component_files_form_one_record(self):
        rb = load_script()
        cases = [
            # files given -> [(files of each record, in component order, name)]
            (["p/FIX-UP.AT2", "p/FIX-H1.AT2", "p/FIX-H2.AT2"],
             [(["p/FIX-H1.AT2", "p/FIX-H2.AT2", "p/FIX-UP.AT2"], "FIX")]),
            (["k/A.UD", "k/A.NS", "k/A.EW"], [(["k/A.NS", "k/A.EW", "k/A.UD"], "A")]),
            (["k/N.NS1", "k/N.NS2", "k/N.EW1", "k/N.EW2", "k/N.UD1", "k/N.UD2"],
             [(["k/N.NS1", "k/N.EW1", "k/N.UD1"], "N-1"), (["k/N.NS2", "k/N.EW2", "k/N.UD2"], "N-2")]),
            (["RSN1_X_IU.CCM.BHZ.00.AT2", "RSN1_X_IU.CCM.BH1.00.AT2", "RSN1_X_IU.CCM.BH2.00.AT2"],
             [(["RSN1_X_IU.CCM.BH1.00.AT2", "RSN1_X_IU.CCM.BH2.00.AT2", "RSN1_X_IU.CCM.BHZ.00.AT2"],
               "RSN1_X_IU.CCM.00")]),
            (["e/HI.ARS1..HNE.D.C.ASC", "e/HI.ARS1..HNN.D.C.ASC", "e/HI.ARS1..HNZ.D.C.ASC"],
             [(["e/HI.ARS1..HNN.D.C.ASC", "e/HI.ARS1..HNE.D.C.ASC", "e/HI.ARS1..HNZ.D.C.ASC"],
               "HI.ARS1..D.C")]),
            # Two horizontals only; the vertical left out.
            (["A.NS", "A.EW"], [(["A.NS", "A.EW"], "A")]),
            # Same name in two folders, one file alone: records of their own.
            (["a/A.NS", "b/A.EW", "r.txt", "0111a.smc", "x.smc"],
             [(["a/A.NS"], "A"), (["b/A.EW"], "A"), (["r.txt"], "r"), (["0111a.smc"], "0111a"),
              (["x.smc"], "x")]),
            # USGS SMC: the letter after the station's code.
            (["s/0111c.smc", "s/0111a.smc", "s/0111b.smc"],
             [(["s/0111a.smc", "s/0111b.smc", "s/0111c.smc"], "0111")]),
            # Records in the program's layout are whole whatever their names.
            (["s-H1.txt", "s-H2.txt"], [(["s-H1.txt"], "s-H1"), (["s-H2.txt"], "s-H2")]),
            # Two files of one direction are not one record.
            (["A.NS", "A.NS1"], [(["A.NS"], "A"), (["A.NS1"], "A")]),
        ]
        for given, expected in cases:
            got = [(r.files, r.name) for r in rb.group_records(given)]
            self.assertEqual(got, expected, given)
        records = rb.group_records(["b/A.NS", "a/A.NS", "c.txt", "A.txt"])
        self.assertEqual(rb.folder_names(records), ["A-3", "A-2", "c", "A"])


class DescribedGroupingTests(unittest.TestCase):
    """Files the names leave alone, joined by what rura-import --describe
    says each holds."""

    @staticmethod
    def about(station, direction, azimuth=None, present=1, dt=0.01, samples=100, event="quake"):
        components = [{"number": k + 1, "name": "", "direction": direction if k < present else "unknown",
                       "azimuth": azimuth, "present": k < present} for k in range(3)]
        return {"format": "F", "event": event, "station": station, "origin": "", "dt": dt,
                "samples": samples, "unit": "cm/s2", "components": components, "horizontals": None}

    def test_components_joined_by_their_description(self):
        rb = load_script()
        a = self.about
        said = {
            "x/st1-one.dat": a("ST1", "vertical"), "x/st1-two.dat": a("ST1", "horizontal", 0),
            "x/st1-three.dat": a("ST1", "horizontal", 90),
            "x/st2-p.dat": a("ST2", "horizontal", 0), "x/st2-q.dat": a("ST2", "horizontal", 90),
            "x/st2-r.dat": a("ST2", "horizontal", 45),  # three horizontals: not one record
            "x/st3-a.dat": a("ST3", "horizontal", 0), "x/st3-b.dat": a("ST3", "vertical", dt=0.02),
            "y/st1-one.dat": a("ST1", "vertical"),  # another folder
            "x/whole.v2": a("ST4", "horizontal", present=3),
            "x/nothing.dat": None,
        }
        given = ["x/st1-one.dat", "x/whole.v2", "x/st2-p.dat", "x/st1-three.dat", "r.txt",
                 "x/st2-q.dat", "x/st1-two.dat", "x/st2-r.dat", "x/st3-a.dat", "x/st3-b.dat",
                 "y/st1-one.dat", "x/nothing.dat", "k/A.UD", "k/A.NS"]
        asked = []

        def describe(path):
            asked.append(path)
            return said.get(path)
        records = rb.join_by_description(rb.group_records(given), describe)
        self.assertEqual([(r.files, r.name) for r in records], [
            (["x/st1-two.dat", "x/st1-three.dat", "x/st1-one.dat"], "st1"),
            (["x/whole.v2"], "whole"), (["x/st2-p.dat"], "st2-p"), (["r.txt"], "r"),
            (["x/st2-q.dat"], "st2-q"), (["x/st2-r.dat"], "st2-r"), (["x/st3-a.dat"], "st3-a"),
            (["x/st3-b.dat"], "st3-b"), (["y/st1-one.dat"], "st1-one"), (["x/nothing.dat"], "nothing"),
            (["k/A.NS", "k/A.UD"], "A")])
        # Records the names made, and records in the program's layout, are not asked about.
        self.assertNotIn("r.txt", asked)
        self.assertNotIn("k/A.NS", asked)
        # Without descriptions, the names alone.
        self.assertEqual([r.files for r in rb.join_by_description(rb.group_records(given), lambda p: None)],
                         [r.files for r in rb.group_records(given)])


class DescribedRecordTests(BatchTestCase):
    def test_component_files_of_any_names_are_one_record(self):
        if by_hand([IMPORTER, "--describe", os.path.join(EXAMPLES, "FIX0A.smc")], self.dir).returncode:
            self.skipTest("this rura-import does not describe")
        given = []
        for letter, name in (("C", "quake-up"), ("A", "quake-north"), ("B", "quake-east")):
            given.append(self.put("in/%s.dat" % name, open(os.path.join(EXAMPLES, "FIX0%s.smc" % letter)).read()))
        run = self.batch("-d", "0.05", *given)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(sorted(os.listdir(os.path.join(self.dir, "results"))), ["flatfile.csv", "quake"])
        hand = by_hand([IMPORTER] + [os.path.join(self.dir, "in", n) for n in
                                     ("quake-north.dat", "quake-east.dat", "quake-up.dat")] +
                       ["-o", "r.txt"], self.dir)
        self.assertEqual(hand.returncode, 0, hand.stderr)
        self.assertEqual(self.read("results", "quake", "record.txt"), self.read("r.txt"))
        about = json.loads(self.read("results", "quake", "describe.json"))
        rows = list(csv.reader(io.StringIO(self.read("results", "flatfile.csv"))))
        row = dict(zip(rows[0], rows[2]))
        self.assertEqual([row[c] for c in ("format", "event", "station")],
                         [about["format"], about["event"], about["station"]])
        self.assertEqual(row["files"], "quake-north.dat quake-east.dat quake-up.dat")


class GroupingFuzzTests(unittest.TestCase):
    """Random batches of the databases' file names, shuffled together with
    records of their own: the grouping finds every record, its files in the
    order rura-import takes them and its name. Seeded and bounded (set
    RURA_FUZZ_SEED and RURA_FUZZ_ROUNDS to explore further)."""

    LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"

    def stem(self, rng, n):
        return "".join(rng.choice(self.LETTERS + "0123456789") for _ in range(n))

    def family(self, rng, folder, stems):
        """(files in component order, name) of one random record."""
        kind = rng.randrange(6)
        while True:
            stem = self.stem(rng, 16 if kind < 2 else 6)
            if (folder, stem.lower()) not in stems:
                stems.add((folder, stem.lower()))
                break
        which = sorted(rng.sample(range(3), rng.choice((2, 3, 3))))
        pick = lambda codes: [codes[i] for i in which]
        if kind == 0:  # K-NET
            return ["%s%s.%s" % (folder, stem, c) for c in pick(("NS", "EW", "UD"))], stem
        if kind == 1:  # KiK-net, down the borehole or at the surface
            n = rng.choice("12")
            return ["%s%s.%s%s" % (folder, stem, c, n) for c in pick(("NS", "EW", "UD"))], stem + "-" + n
        if kind == 2:  # PEER NGA-West2, by channel
            event = "RSN%d_%s%d-%d" % (rng.randrange(1, 30000), stem, rng.randrange(10), rng.randrange(10))
            band = rng.choice(("BH", "HN", "HH"))
            return (["%s%s_IU.%s.%s.00.AT2" % (folder, event, stem[:4], c)
                     for c in pick((band + "1", band + "2", band + "Z"))],
                    "%s_IU.%s.00" % (event, stem[:4]))
        if kind == 3:  # PEER NGA, H1/H2/UP
            return ["%s%s-%s.AT2" % (folder, stem, c) for c in pick(("H1", "H2", "UP"))], stem
        if kind == 4:  # ESM
            date = "D.2019%04d.%06d.C.ACC" % (rng.randrange(10000), rng.randrange(10 ** 6))
            return (["%sHI.%s..%s.%s.ASC" % (folder, stem, c, date) for c in pick(("HNN", "HNE", "HNZ"))],
                    "HI.%s..%s" % (stem, date))
        # USGS SMC
        case = rng.choice((str.lower, str.upper))
        return ["%s%s%s.smc" % (folder, stem, case(c)) for c in pick("abc")], stem

    def test_random_batches(self):
        rb = load_script()
        seed = int(os.environ.get("RURA_FUZZ_SEED", "32"))
        rounds = int(os.environ.get("RURA_FUZZ_ROUNDS", "300"))
        import random
        for round_ in range(rounds):
            rng = random.Random(seed * 100003 + round_)
            stems, expected = set(), []
            for _ in range(rng.randrange(1, 8)):
                folder = rng.choice(("", "a/", "b/c/"))
                expected.append(self.family(rng, folder, stems))
            for _ in range(rng.randrange(0, 4)):  # records in the program's layout
                name = rng.choice(("%s.txt", "%s-H1.txt", "%s.NS.txt", "%sa.smc.txt")) % self.stem(rng, 5)
                if ("", name.lower()) not in stems:
                    stems.add(("", name.lower()))
                    expected.append(([name], name[:-4]))
            given = [f for files, _ in expected for f in files]
            rng.shuffle(given)
            first = {files[0]: min(given.index(f) for f in files) for files, _ in expected}
            expected.sort(key=lambda e: first[e[0][0]])
            got = [(r.files, r.name) for r in rb.group_records(given)]
            self.assertEqual(got, expected, "seed %d round %d: %s" % (seed, round_, given))


class OptionTests(BatchTestCase):
    def program_says(self, damping):
        """The program's own first diagnostic line for this damping, by hand."""
        folder = tempfile.mkdtemp(dir=self.dir)
        with open(os.path.join(folder, "r.txt"), "w") as f:
            f.write(record(1.0, n=20))
        run = by_hand([PROGRAM], folder, "r.txt\n%s\nout.csv\n" % damping)
        return run.returncode, (run.stderr.splitlines() or [""])[0]

    def test_options_the_programs_refuse_stop_the_batch(self):
        name = self.put("r.txt", record(1.0, n=20))
        for damping in ("5", "1", "-0.05", "0,05", "h"):
            status, message = self.program_says(damping)
            if status == 0:
                continue  # a damping the program takes (a decimal comma, before it was refused)
            run = self.batch("-d", damping, name)
            self.assertEqual((run.returncode, run.stdout), (2, ""), damping)
            self.assertEqual(run.stderr, "run-batch: error: --damping %s: %s\n" % (damping, message))
            self.assertFalse(os.path.exists(os.path.join(self.dir, "results")))
        run = self.batch("-d", "0.05", "--analysis", "--damping 7", name)
        self.assertEqual(run.returncode, 2)
        self.assertTrue(run.stderr.startswith("run-batch: error: --analysis --damping 7: "), run.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "results")))
        for analysis in ("--format json", "-o x.csv"):
            run = self.batch("-d", "0.05", "--analysis", analysis, name)
            self.assertEqual(run.returncode, 2, analysis)

    def test_damping_messages_with_their_hint(self):
        expected = {"5": "damping factor: magnitude must be less than 1 (5 % is 0.05)",
                    "0,05": "damping factor: decimal comma: type 0.05 for 5 %",
                    "-0,05": "damping factor: decimal comma: type 0.05 for 5 %"}
        if self.program_says("0,05")[0] == 0:
            self.skipTest("this build of the program still reads 0,05 as 0")
        name = self.put("r.txt", record(1.0, n=20))
        for damping, message in expected.items():
            run = self.batch("-d", damping, name)
            self.assertEqual((run.returncode, run.stdout), (2, ""), damping)
            self.assertEqual(run.stderr, "run-batch: error: --damping %s: %s\n" % (damping, message))

    def test_version(self):
        with open(os.path.join(os.path.dirname(SCRIPT), "..", "VERSION")) as f:
            version = f.read().strip()
        run = subprocess.run([sys.executable, SCRIPT, "--version"], capture_output=True, text=True)
        self.assertEqual((run.returncode, run.stdout), (0, "run-batch %s\n" % version))


class ImportTests(BatchTestCase):
    def test_database_files_are_imported_and_a_refused_one_fails(self):
        files = {name: self.put("in/" + name, open(os.path.join(EXAMPLES, name)).read())
                 for name in os.listdir(EXAMPLES)}
        good = self.put("in/own.txt", record(2.0, n=40))
        given = [files["FIX-UP.AT2"], files["FIX-H2.AT2"], files["FIX-H1.AT2"],
                 files["FIX0010001010000.NS"], files["FIX0010001010000.EW"], files["FIX0010001010000.UD"],
                 files["FIXH010001010000.NS2"], files["FIXH010001010000.EW2"], files["FIXH010001010000.UD2"],
                 files["FIX.V2c"], files["semicolons.csv"], good]
        run = self.batch("-d", "0.05", "-j", "2", *given)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        imported = {"FIX": ["FIX-H1.AT2", "FIX-H2.AT2", "FIX-UP.AT2"],
                    "FIX0010001010000": ["FIX0010001010000.%s" % c for c in ("NS", "EW", "UD")],
                    "FIXH010001010000-2": ["FIXH010001010000.%s2" % c for c in ("NS", "EW", "UD")],
                    "FIX-2": ["FIX.V2c"]}
        self.assertEqual(sorted(os.listdir(os.path.join(self.dir, "results"))),
                         sorted(list(imported) + ["own", "semicolons", "flatfile.csv"]))
        for folder, names in imported.items():
            hand = tempfile.mkdtemp(dir=self.dir)
            by_hand([IMPORTER] + [os.path.join(self.dir, "in", n) for n in names] + ["-o", "r.txt"], hand)
            self.assertEqual(self.read("results", folder, "record.txt"), self.read(hand, "r.txt"), folder)
            velocity, spectra = self.by_hand(os.path.join(hand, "r.txt"), "0.05")
            self.assertEqual(self.read("results", folder, "spectra.csv"), spectra, folder)
            self.assertEqual(self.read("results", folder, "status"), "ok\n")
        refused = by_hand([IMPORTER, os.path.join(self.dir, files["semicolons.csv"]), "-o", "r.txt"],
                          self.dir)
        self.assertEqual(refused.returncode, 1)
        self.assertEqual(self.read("results", "semicolons", "status"), "failed\n" + refused.stderr)
        self.assertEqual(sorted(os.listdir(os.path.join(self.dir, "results", "semicolons"))),
                         ["import.log", "settings", "status"])
        self.assertIn("\n  " + refused.stderr.splitlines()[0] + "\n", run.stdout)
        # Format and station come from the imported header; the program's own record has neither.
        lines = list(csv.reader(io.StringIO(self.read("results", "flatfile.csv"))))
        self.assertEqual(lines[0], FLAT_HEAD)
        rows = [dict(zip(FLAT_HEAD, l)) for l in lines[2:]]
        columns = ("name", "format", "station", "samples", "step", "unit", "status")
        self.assertEqual([tuple(r[c] for c in columns) for r in rows], [
            ("FIX", "PEER NGA AT2", "FIX", "16", "0.00999999978", "cm/s2", "ok"),
            ("FIX-2", "COSMOS V2", "XX-FIX", "16", "0.00999999978", "cm/s2", "ok"),
            ("FIX0010001010000", "K-NET ASCII", "FIX001", "16", "0.00999999978", "cm/s2", "ok"),
            ("FIXH010001010000-2", "K-NET ASCII", "FIX001", "16", "0.00999999978", "cm/s2", "ok"),
            ("own", "record", "", "40", "0.00999999978", "cm/s^2", "ok"),
            ("semicolons", "", "", "", "", "", "failed")])
        self.assertEqual(rows[0]["files"], "FIX-H1.AT2 FIX-H2.AT2 FIX-UP.AT2")
        # The station's and event's facts as the files' headers state them
        # (K-NET "Station Lat. 36.1000", "Mag. 5.0"; COSMOS's text line
        # "M=5.0", its real header values 1 and 2), empty where not stated.
        facts = ("station_name", "latitude", "longitude", "magnitude", "magnitude_type")
        self.assertEqual({r["name"]: tuple(r[c] for c in facts) for r in rows}, {
            "FIX": ("FIX", "", "", "", ""),
            "FIX-2": ("Fixture Station", "36.1", "140.1", "5", "M"),
            "FIX0010001010000": ("FIX001", "36.1", "140.1", "5", ""),
            "FIXH010001010000-2": ("FIX001", "36.1", "140.1", "5", ""),
            "own": ("", "", "", "", ""),
            "semicolons": ("", "", "", "", "")})
        # The event as the file states it (a comma in it quoted as CSV quotes).
        self.assertEqual(rows[0]["event"], "Fixture Event 2000-01-01, 01/01/2000")

    def test_programs_named_relative_to_the_working_folder(self):
        names = [self.put("in/" + n, open(os.path.join(EXAMPLES, n)).read())
                 for n in ("FIX-H1.AT2", "FIX-H2.AT2", "FIX-UP.AT2")]
        os.symlink(IMPORTER, os.path.join(self.dir, "rura-import"))
        os.symlink(PROGRAM, os.path.join(self.dir, "rura-vUv"))
        run = subprocess.run([sys.executable, SCRIPT, "--program", "./rura-vUv", "--importer",
                              "./rura-import", "-d", "0.05"] + names, cwd=self.dir,
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(self.read("results", "FIX", "status"), "ok\n")

    def test_import_options_are_passed_on(self):
        names = [self.put("in/" + n, open(os.path.join(EXAMPLES, n)).read())
                 for n in ("FIX-H1.AT2", "FIX-H2.AT2", "FIX-UP.AT2")]
        run = self.batch("-d", "0.05", "--import-options", "--unit m/s2", *names)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        hand = by_hand([IMPORTER] + [os.path.join(self.dir, n) for n in names] +
                       ["--unit", "m/s2", "-o", "r.txt"], self.dir)
        self.assertEqual(hand.returncode, 0, hand.stderr)
        self.assertEqual(self.read("results", "FIX", "record.txt"), self.read("r.txt"))
        self.assertIn("\nimport: --unit m/s2\n", self.read("results", "FIX", "settings"))
        # A wrong command line for the importer stops the batch before any record runs.
        hand = by_hand([IMPORTER, "--window", "weak", names[0], "-o", "w.txt"], self.dir)
        self.assertEqual(hand.returncode, 2)
        shutil.rmtree(os.path.join(self.dir, "results"))
        run = self.batch("-d", "0.05", "--import-options", "--window weak", *names)
        self.assertEqual((run.returncode, run.stdout), (2, ""))
        self.assertEqual(run.stderr, "run-batch: error: --import-options --window weak: %s\n"
                         % hand.stderr.splitlines()[0])
        self.assertFalse(os.path.exists(os.path.join(self.dir, "results")))
        for options in ("-o x.txt", "--output=x.txt"):
            run = self.batch("-d", "0.05", "--import-options", options, *names)
            self.assertEqual(run.returncode, 2, options)


class FlatfileTests(BatchTestCase):
    ANALYSIS = "--damping 0.05,0.1 --periods 0.1,1 --rotd 50,100 --measures"

    def records(self):
        names = [self.put("r/quake-%d.txt" % k, record(1.0 + k, n=60)) for k in (3, 1, 2)]
        names.append(self.put("r/broken.txt", HEADER + "0.00 1 2 3\n0.01 1 two 3\n"))
        names.append(self.put("s/quake-1.txt", record(7.0, n=60)))  # a second quake-1
        return names

    def test_analysis_columns_gathered_from_each_record(self):
        names = self.records()
        run = self.batch("-d", "0.05", "--analysis", self.ANALYSIS, *names)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        lines = self.read("results", "flatfile.csv").splitlines()
        head, units = lines[0].split(","), lines[1].split(",")
        measures = ["%s_%s" % (m, c) for m in MEASURES for c in ("1", "2", "3", "rotd50")]
        # Dampings and periods named as rura-spectra writes them (0.1 may be 0.100).
        hand = by_hand([SPECTRA] + self.ANALYSIS.split() + [os.path.join(self.dir, names[0]),
                                                             "-o", "-"], self.dir)
        written = sorted({(k[1], k[2]) for k in analysis_table(hand.stdout)[0]},
                         key=lambda k: (float(k[0]), float(k[1])))
        self.assertEqual([(float(h), float(t)) for h, t in written],
                         [(0.05, 0.1), (0.05, 1.0), (0.1, 0.1), (0.1, 1.0)])
        rotds = ["%s_h%s_t%s" % (k, h, t) for k in ("rotd50", "rotd100") for h, t in written]
        self.assertEqual(head, FLAT_HEAD + measures + rotds)
        # The second line gives each column's unit, as rura-spectra states them
        # (its defaults: accelerations in g, pgv in cm/s, pgd in cm, arias in m/s).
        unit_of = dict(zip(head, units))
        self.assertEqual(len(units), len(head))
        self.assertEqual([unit_of[c] for c in ("name", "step", "program_damping", "analysis_dampings")],
                         ["", "s", "fraction of critical", "fraction of critical"])
        expected = {"pga": "g", "pgv": "cm/s", "pgd": "cm", "arias": "m/s", "d5_75": "s",
                    "d5_95": "s", "cav": "cm/s", "cav5": "cm/s", "si": "cm"}
        for column in measures:
            self.assertEqual(unit_of[column], expected[column.rsplit("_", 1)[0]], column)
        self.assertEqual({unit_of[c] for c in rotds}, {"g"})
        rows = [dict(zip(head, l.split(","))) for l in lines[2:]]
        self.assertEqual([r["name"] for r in rows], ["broken", "quake-1", "quake-1-2", "quake-2", "quake-3"])
        self.assertEqual((rows[0]["status"], rows[0]["program_damping"]), ("failed", "0.05"))
        self.assertEqual({rows[0][c] for c in measures + rotds + ["analysis_dampings"]}, {""})
        sources = {"quake-1": "r/quake-1.txt", "quake-1-2": "s/quake-1.txt",
                   "quake-2": "r/quake-2.txt", "quake-3": "r/quake-3.txt"}
        for row in rows[1:]:
            folder = os.path.join(self.dir, "results", row["name"])
            source = os.path.join(self.dir, sources[row["name"]])
            hand = by_hand([SPECTRA] + self.ANALYSIS.split() + [source, "-o", "-"], folder)
            self.assertEqual(hand.returncode, 0, hand.stderr)
            # the analysis file is rura-spectra's own, on the record given (not its copy)
            strip = lambda t: [l for l in t.splitlines() if not l.startswith("# command:")]
            self.assertEqual(strip(self.read(folder, "analysis.csv")), strip(hand.stdout))
            self.assertIn("\n# input: %s (record)\n" % source, self.read(folder, "analysis.csv"))
            spectra, values = analysis_table(hand.stdout)
            for column in measures + rotds:
                if column.startswith("rotd"):
                    kind, h, t = column.split("_")
                    self.assertEqual(row[column], spectra[(kind, h[1:], t[1:])], column)
                else:
                    measure, component = column.rsplit("_", 1)
                    self.assertEqual(row[column], values[(measure, component)], column)
            self.assertEqual([row[c] for c in ("files", "format", "samples", "step", "unit", "status",
                                                "program_damping", "analysis_dampings")],
                             [os.path.basename(source), "record", "60", "0.00999999978", "cm/s^2", "ok",
                              "0.05", " ".join(sorted({h for h, _ in written}, key=float))])
            self.assertEqual(row["version"], rows[1]["version"])

    def test_rotd_columns_in_the_order_of_their_numbers(self):
        name = self.put("r.txt", record(2.0, n=200))
        run = self.batch("-d", "0.05", "--analysis", "--damping 0.1,0.02 --periods 10,0.5,2 --rotd 50",
                         name)
        self.assertEqual(run.returncode, 0, run.stderr)
        head = self.read("results", "flatfile.csv").splitlines()[0].split(",")
        rotds = [c for c in head if c.startswith("rotd50_h")]
        self.assertEqual([tuple(float(x[1:]) for x in c.split("_")[1:]) for c in rotds],
                         [(h, t) for h in (0.02, 0.1) for t in (0.5, 2.0, 10.0)])

    def test_shares_and_summary_write_the_same_flatfile(self):
        names = self.records()
        whole = self.batch("-d", "0.05", "--analysis", self.ANALYSIS, "-o", "whole", *names)
        self.assertEqual(whole.returncode, 1, whole.stderr)
        ran = 0
        for i in range(3):
            env = {}
            args = ["--shard", "%d/3" % i]
            if i == 1:  # as a Slurm array task
                args, env = [], {"SLURM_ARRAY_TASK_ID": "1", "SLURM_ARRAY_TASK_COUNT": "3"}
            share = self.batch("-d", "0.05", "--analysis", self.ANALYSIS, "-o", "split", *args, *names,
                               env=env)
            self.assertIn(share.returncode, (0, 1), share.stderr)
            self.assertFalse(os.path.exists(os.path.join(self.dir, "split", "flatfile.csv")))
            ran += len(share.stdout.split("\n\n")[0].splitlines()) - 1
        self.assertEqual(ran, 5)
        gathered = subprocess.run([sys.executable, SCRIPT, "--summary", "split"], cwd=self.dir,
                                  capture_output=True, text=True)
        self.assertEqual(gathered.returncode, 1)
        self.assertIn("\n1 of 5 records failed:\n", gathered.stdout)
        self.assertIn("  invalid number: incomprehensible list input\n", gathered.stdout)
        self.assertEqual(self.read("split", "flatfile.csv"), self.read("whole", "flatfile.csv"))
        self.assertEqual(sorted(os.listdir(os.path.join(self.dir, "split"))),
                         sorted(os.listdir(os.path.join(self.dir, "whole"))))
        for args in (["--shard", "3/3"], ["--shard", "1"], ["--shard", "-1/2"]):
            self.assertEqual(self.batch("-d", "0.05", *args, names[0]).returncode, 2, args)


class ShareTests(BatchTestCase):
    """Every share of a split batch takes its records from the sorted list,
    whatever order its own list is in."""

    def test_shares_of_lists_in_other_orders(self):
        import random
        names = [self.put("r/q%02d.txt" % k, record(1.0 + k, n=20)) for k in range(7)]
        rng = random.Random(36)
        ran = []
        # As a Slurm array 5-7 (task ids from 5: SLURM_ARRAY_TASK_MIN counts),
        # and with --shard; each task its own order of the records.
        for i in range(3):
            given = list(names)
            rng.shuffle(given)
            env = {"SLURM_ARRAY_TASK_ID": str(5 + i), "SLURM_ARRAY_TASK_MIN": "5",
                   "SLURM_ARRAY_TASK_COUNT": "3"}
            share = self.batch("-d", "0.05", "-o", "split", *given, env=env)
            self.assertEqual(share.returncode, 0, share.stdout + share.stderr)
            ran.append([l.split()[0] for l in share.stdout.splitlines()[1:]])
        # The records at positions i, i+3, ... of the sorted list, listed in the order given.
        for i, share in enumerate(ran):
            self.assertEqual(sorted(share), sorted(names)[i::3], i)
        gathered = subprocess.run([sys.executable, SCRIPT, "--summary", "split"], cwd=self.dir,
                                  capture_output=True, text=True)
        self.assertEqual(gathered.returncode, 0, gathered.stderr)
        whole = self.batch("-d", "0.05", "-o", "whole", *names)
        self.assertEqual(self.read("split", "flatfile.csv"), self.read("whole", "flatfile.csv"))


def peer_files(folder, stem, n, scale, dt=0.01):
    """Three PEER NGA .AT2 files (H1, H2, UP) of n samples, values about `scale` g."""
    names = []
    for k, code in enumerate(("H1", "H2", "UP")):
        values = [scale * ((i * (k + 3)) % 17 - 8) / 8.0 for i in range(n)]
        text = ("PEER NGA STRONG MOTION DATABASE RECORD\nTest Event, 01/01/2000, TST, %s\n"
                "ACCELERATION TIME HISTORY IN UNITS OF G\nNPTS= %d, DT= %.4f SEC\n" % (code, n, dt))
        text += "".join("".join("%15.7E" % v for v in values[i:i + 5]) + "\n" for i in range(0, n, 5))
        path = os.path.join(folder, "%s-%s.AT2" % (stem, code))
        with open(path, "w") as f:
            f.write(text)
        names.append(path)
    return names


class RecordFactTests(BatchTestCase):
    """What the table and the flatfile say of a record beyond its numbers."""

    def test_a_record_too_long_for_the_program_is_analysed_alone(self):
        files = peer_files(self.dir, "LONG", 33005, 0.01)
        analysis = "--periods 0.5,1 --rotd 50 --measures"
        run = self.batch("-d", "0.05", "--analysis", analysis, *files)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        refused = by_hand([IMPORTER] + files + ["-o", "r.txt"], self.dir)
        self.assertEqual(refused.returncode, 1)
        self.assertIn("--window strong", refused.stderr)  # the importer's hint
        self.assertEqual(self.read("results", "LONG", "status"),
                         "refused\nthe program's part: " + refused.stderr)
        self.assertEqual(run.stdout.splitlines()[1].split()[:3], [files[0], "+2", "REFUSED"])
        self.assertIn("\n  the program's part: " + refused.stderr.splitlines()[0] + "\n", run.stdout)
        # rura-spectra reads the database files themselves, the whole record.
        hand = by_hand([SPECTRA] + analysis.split() + files + ["-o", "-"], self.dir)
        self.assertEqual(hand.returncode, 0, hand.stderr)
        strip = lambda t: [l for l in t.splitlines() if not l.startswith("# command:")]
        self.assertEqual(strip(self.read("results", "LONG", "analysis.csv")), strip(hand.stdout))
        spectra, values = analysis_table(hand.stdout)
        rows = list(csv.reader(io.StringIO(self.read("results", "flatfile.csv"))))
        row = dict(zip(rows[0], rows[2]))
        self.assertEqual([row[c] for c in ("status", "samples", "format", "station")],
                         ["refused", "33005", "PEER NGA AT2", "TST"])
        self.assertEqual(row["pga_1"], values[("pga", "1")])
        self.assertEqual(row["rotd50_h0.05_t1"], spectra[("rotd50", "0.05", "1")])
        self.assertFalse(os.path.exists(os.path.join(self.dir, "results", "LONG", "spectra.csv")))
        # Without --analysis there is nothing to keep: a failed record.
        run = self.batch("-d", "0.05", "-o", "plain", *files)
        self.assertEqual(self.read("plain", "LONG", "status"), "failed\n" + refused.stderr)

    def test_the_record_as_the_importer_describes_it(self):
        # A stand-in importer that describes as the rura-import --describe
        # contract says (keys may be added: magnitude, coordinates), and
        # imports as the real one.
        described = {"format": "PEER NGA AT2", "files": [], "event": "Test Event, 2000",
                     "station": "TST", "station_name": "Test Hill, 1 Main St", "magnitude": 6.5,
                     "latitude": 37.5, "longitude": -122.25, "dt": 0.01, "samples": 40, "unit": "cm/s2",
                     "components": [], "horizontals": [1, 2]}
        importer = self.put("describing-importer", (
            "#!/bin/sh\n"
            "if [ \"$1\" = --describe ]; then cat '%s'; exit 0; fi\n"
            "exec '%s' \"$@\"\n") % (os.path.join(self.dir, "described.json"), IMPORTER))
        self.put("described.json", json.dumps(described) + "\n")
        os.chmod(os.path.join(self.dir, importer), 0o755)
        files = peer_files(self.dir, "DESC", 40, 0.01)
        run = subprocess.run([sys.executable, SCRIPT, "--program", PROGRAM, "--importer",
                              os.path.join(self.dir, importer), "-d", "0.05"] + files,
                             cwd=self.dir, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        rows = list(csv.reader(io.StringIO(self.read("results", "flatfile.csv"))))
        row = dict(zip(rows[0], rows[2]))
        self.assertEqual([row[c] for c in ("event", "station", "station_name", "magnitude",
                                           "latitude", "longitude")],
                         ["Test Event, 2000", "TST", "Test Hill, 1 Main St", "6.5", "37.5", "-122.25"])
        self.assertEqual(json.loads(self.read("results", "DESC", "describe.json")), described)
        summary = subprocess.run([sys.executable, SCRIPT, "--summary", "results"], cwd=self.dir,
                                 capture_output=True, text=True)
        self.assertEqual(summary.returncode, 0, summary.stderr)
        self.assertEqual(list(csv.reader(io.StringIO(self.read("results", "flatfile.csv")))), rows)

    def test_pictures_take_the_damping_and_the_record_given(self):
        # run-batch beside a stand-in plot-results that notes how it was called.
        folder = os.path.join(self.dir, "bin")
        os.makedirs(folder)
        shutil.copy(SCRIPT, os.path.join(folder, "run-batch"))
        with open(os.path.join(folder, "plot-results"), "w") as f:
            f.write("import sys\nopen('plot.args', 'w').write('\\n'.join(sys.argv[1:]) + '\\n')\n")
        name = self.put("quake.txt", record(3.0, n=40))
        run = subprocess.run([sys.executable, os.path.join(folder, "run-batch"), "--program", PROGRAM,
                              "-d", "0.07", "--plot", name], cwd=self.dir, capture_output=True,
                             text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(self.read("results", "quake", "plot.args").splitlines(),
                         ["--record", os.path.join(self.dir, name), "--damping", "0.07",
                          "--velocity", "Ground-Vel.csv", "spectra.csv"])

    def test_values_the_two_decimals_wipe_out_are_flagged(self):
        tiny = peer_files(self.dir, "TINY", 200, 2e-4)
        small = self.put("small.txt", record(0.004, n=200))
        good = self.put("good.txt", record(50.0, n=200))
        run = self.batch("-d", "0.05", *(tiny + [small, good]))
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        imported = by_hand([IMPORTER] + tiny + ["-o", "r.txt"], self.dir)
        self.assertIn("two decimals", imported.stderr)  # the importer says so and names a unit
        unit = re.search(r"with --unit ([^\s,;]+)", imported.stderr).group(1)
        lines = run.stdout.splitlines()
        self.assertEqual(lines[0].split()[-1], "note")
        notes = {l.split()[0]: l for l in lines[1:]}
        self.assertTrue(notes[tiny[0]].endswith("two decimals: use --unit %s" % unit), notes[tiny[0]])
        self.assertTrue(notes[small].endswith("two decimals: values below 1"), notes[small])
        self.assertFalse(notes[good].endswith("1"), notes[good])
        self.assertIn(" cm/s^2 ", notes[good])  # the unit of the max acc columns
        rows = list(csv.reader(io.StringIO(self.read("results", "flatfile.csv"))))
        by_name = {r[0]: dict(zip(rows[0], r)) for r in rows[2:]}
        self.assertEqual(by_name["TINY"]["note"], "two decimals: use --unit %s" % unit)
        self.assertEqual(by_name["good"]["note"], "")


class ResumeAndStopTests(BatchTestCase):
    def counting_program(self, slow=None):
        """The program behind a script that notes each run's folder; in the
        folder named `slow` it writes part of its file and waits."""
        log = os.path.join(self.dir, "runs.log")
        text = ("#!/bin/sh\n"
                "case \"$PWD\" in */results/*) echo \"$(basename \"$PWD\")\" >> '%s';; esac\n" % log)
        if slow:
            text += ("if [ \"$(basename \"$PWD\")\" = %s ]; then\n"
                     "  cat >/dev/null; echo $$ > '%s/slow.pid'; echo partial > spectra.csv\n"
                     "  exec sleep 60\n"
                     "fi\n") % (slow, self.dir)
        text += "exec '%s'\n" % PROGRAM
        path = self.put("program.sh", text)
        os.chmod(os.path.join(self.dir, path), 0o755)
        return os.path.join(self.dir, path), log

    def runs(self, log):
        text = self.read(log) if os.path.exists(log) else ""
        os.path.exists(log) and os.remove(log)
        return sorted(text.split())

    def test_resume_runs_only_what_is_not_done_with_these_settings(self):
        names = [self.put("r%d.txt" % k, record(1.0 + k, n=30)) for k in range(3)]
        program, log = self.counting_program()
        self.assertEqual(self.batch("-d", "0.05", *names, program=program).returncode, 0)
        self.assertEqual(self.runs(log), ["r0", "r1", "r2"])
        settings = self.read("results", "r1", "settings")
        self.assertIn("\ndamping: 0.05\n", settings)
        self.assertTrue(settings.startswith("version: "))
        first = self.read("results", "flatfile.csv")
        with open(os.path.join(self.dir, "results", "r1", "status"), "w") as f:
            f.write("interrupted\n")
        run = self.batch("-d", "0.05", "--resume", *names, program=program)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(self.runs(log), ["r1"])
        self.assertEqual(self.read("results", "flatfile.csv"), first)
        self.assertEqual(len(run.stdout.splitlines()), 4)
        # Another damping, or a changed record, is not the same result.
        self.batch("-d", "0.1", "--resume", *names, program=program)
        self.assertEqual(self.runs(log), ["r0", "r1", "r2"])
        self.put("r2.txt", record(9.0, n=30))
        self.batch("-d", "0.1", "--resume", *names, program=program)
        self.assertEqual(self.runs(log), ["r2"])

    def test_resume_reruns_a_result_whose_files_are_gone(self):
        names = [self.put("r%d.txt" % k, record(1.0 + k, n=30)) for k in range(3)]
        program, log = self.counting_program()
        self.assertEqual(self.batch("-d", "0.05", *names, program=program).returncode, 0)
        self.runs(log)
        first = self.read("results", "flatfile.csv")
        os.remove(os.path.join(self.dir, "results", "r1", "spectra.csv"))
        run = self.batch("-d", "0.05", "--resume", *names, program=program)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(self.runs(log), ["r1"])
        self.assertEqual([l.split()[:2] for l in run.stdout.splitlines()[1:]],
                         [["r0.txt", "skipped"], ["r1.txt", "ok"], ["r2.txt", "skipped"]])
        self.assertEqual(sorted(l.split()[3] for l in run.stderr.splitlines()),
                         ["ok", "skipped", "skipped"])
        self.assertEqual(self.read("results", "r1", "spectra.csv"), self.by_hand(names[1], "0.05")[1])
        self.assertEqual(self.read("results", "flatfile.csv"), first)

    def test_a_termination_request_ends_the_batch_with_143(self):
        names = [self.put("r0.txt", record(1.0, n=30)), self.put("slow.txt", record(3.0, n=30))]
        program, log = self.counting_program(slow="slow")
        batch = subprocess.Popen(self.command("-d", "0.05", "-j", "1", *names, program=program),
                                 cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 text=True)
        pid_file = os.path.join(self.dir, "slow.pid")
        for _ in range(600):
            if os.path.exists(pid_file) and os.path.getsize(pid_file):
                break
            time.sleep(0.05)
        batch.send_signal(signal.SIGTERM)
        out, err = batch.communicate(timeout=30)
        self.assertEqual(batch.returncode, 143, out + err)
        self.assertNotIn("Traceback", err)
        self.assertEqual([l.split()[:2] for l in out.splitlines()[1:3]],
                         [["r0.txt", "ok"], ["slow.txt", "INTERRUPTED"]])
        self.assertEqual(self.read("results", "slow", "status").splitlines()[0], "interrupted")

    def test_ctrl_c_ends_the_runs_and_resume_finishes(self):
        names = [self.put("r%d.txt" % k, record(1.0 + k, n=30)) for k in range(2)]
        names.append(self.put("slow.txt", record(3.0, n=30)))
        names += [self.put("z%d.txt" % k, record(1.0 + k, n=30)) for k in range(3)]
        program, log = self.counting_program(slow="slow")
        batch = subprocess.Popen(self.command("-d", "0.05", "-j", "1", *names, program=program),
                                 cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 text=True)
        pid_file = os.path.join(self.dir, "slow.pid")
        for _ in range(600):
            if os.path.exists(pid_file) and os.path.getsize(pid_file):
                break
            time.sleep(0.05)
        slow_pid = int(self.read(pid_file))
        batch.send_signal(signal.SIGINT)
        out, err = batch.communicate(timeout=30)
        self.assertEqual(batch.returncode, 130, out + err)
        self.assertNotIn("Traceback", err)
        lines = out.splitlines()
        self.assertEqual([l.split()[:2] for l in lines[1:4]],
                         [["r0.txt", "ok"], ["r1.txt", "ok"], ["slow.txt", "INTERRUPTED"]])
        self.assertIn("\n1 of 3 records interrupted: slow.txt\n", out)
        self.assertIn("Stopped: 3 records not run.", out)
        self.assertEqual(self.read("results", "slow", "status").splitlines()[0], "interrupted")
        self.assertFalse(os.path.exists(os.path.join(self.dir, "results", "slow", "spectra.csv")))
        self.assertFalse(os.path.exists(os.path.join(self.dir, "results", "z0")))
        self.assertFalse(os.path.exists(os.path.join(self.dir, "results", "flatfile.csv")))
        with self.assertRaises(ProcessLookupError):
            for _ in range(100):  # ended, or at most a zombie being reaped
                os.kill(slow_pid, 0)
                with open("/proc/%d/stat" % slow_pid) as f:
                    if f.read().split(") ")[1].startswith("Z"):
                        raise ProcessLookupError
                time.sleep(0.05)
        self.runs(log)
        run = self.batch("-d", "0.05", "-j", "1", "--resume", *names)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        whole = self.batch("-d", "0.05", "-o", "whole", *names)
        self.assertEqual(self.read("results", "flatfile.csv"), self.read("whole", "flatfile.csv"))


def main():
    global SCRIPT, PROGRAM, IMPORTER, SPECTRA
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--script", default=SCRIPT)
    parser.add_argument("--program", required=True)
    parser.add_argument("--importer", required=True)
    parser.add_argument("--spectra", required=True)
    args, rest = parser.parse_known_args()
    SCRIPT, PROGRAM = os.path.abspath(args.script), os.path.abspath(args.program)
    IMPORTER, SPECTRA = os.path.abspath(args.importer), os.path.abspath(args.spectra)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
