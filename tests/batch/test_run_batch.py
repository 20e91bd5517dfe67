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
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.normpath(os.path.join(HERE, "..", "..", "scripts", "run-batch"))
PROGRAM = None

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

    def batch(self, *args, program=None):
        return subprocess.run(
            [sys.executable, SCRIPT, "--program", program or PROGRAM] + list(args),
            cwd=self.dir, capture_output=True, text=True, timeout=300)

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
                             ["Ground-Vel.csv", "record.txt", "run.log", "spectra.csv", "status"])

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
                              "spectra.csv", "spectra.png", "status"])

    def test_bad_damping_fails_every_record(self):
        names = [self.put("r%d.txt" % k, record(1.0, n=20)) for k in range(2)]
        run = self.batch("-d", "-0.05", *names)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout.count("  damping factor: must not be negative\n"), 2)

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
                         ["record.txt", "run.log", "status"])

    def test_records_run_in_parallel(self):
        # A stand-in program that succeeds only once it has seen all four
        # runs started, and gives up after 20 s: run one after another, the
        # first would fail.
        started = os.path.join(self.dir, "started")
        os.mkdir(started)
        fake = self.put("meeting-program", (
            "#!/bin/sh\n"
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


def main():
    global SCRIPT, PROGRAM
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--script", default=SCRIPT)
    parser.add_argument("--program", required=True)
    args, rest = parser.parse_known_args()
    SCRIPT, PROGRAM = os.path.abspath(args.script), os.path.abspath(args.program)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
