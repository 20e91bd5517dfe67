#!/usr/bin/env python3
"""Tests of scripts/plot-results on a rura-spectra CSV: one picture of PSA
per component with RotD50 and RotD100, log-log, the unit in the label;
a malformed table ends with a message and no picture.

Usage: test_plot_spectra_csv.py [--script PATH] [unittest arguments]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest

from PIL import Image  # python3-pil

SCRIPT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                       "..", "..", "scripts", "plot-results"))

# A small table as rura-spectra writes it: two components, RotD columns.
CSV = """# rura-spectra
# input: made.txt (record)
# components: 1 = H1, 2 = H2
# unit: psa, sa in m/s2; psv, sv, avel in cm/s; sd in cm; period in s; damping as a fraction of critical
# command: rura-spectra made.txt -o made.csv
damping,period,psa_1,psv_1,sd_1,sa_1,sv_1,avel_1,psa_2,psv_2,sd_2,sa_2,sv_2,avel_2,rotd50,rotd100,rotd00_angle,rotd100_angle
0.05,0.1,2,1,1,2,1,1,1,1,1,1,1,1,1.5,2.5,90,10
0.05,1,4,1,1,4,1,1,3,1,1,3,1,1,3.5,5,90,10
0.05,10,0.1,1,1,0.1,1,1,0.2,1,1,0.2,1,1,0.15,0.3,90,10

component,pga,pgv,pgd,arias,d5_75,d5_95,cav
1,1,1,1,1,1,1,1
"""


class SpectraCsvTests(unittest.TestCase):
    def run_plot(self, text):
        folder = tempfile.mkdtemp()
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", folder]))
        with open(os.path.join(folder, "made.csv"), "w") as f:
            f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, "made.csv"], cwd=folder,
                              capture_output=True, text=True)
        return done, folder

    def test_draws_psa_and_rotd_on_log_axes(self):
        done, folder = self.run_plot(CSV)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(sorted(os.listdir(folder)), ["made.csv", "made.png"])
        picture = Image.open(os.path.join(folder, "made.png")).convert("RGB")
        self.assertEqual(picture.size, (1000, 700))
        colours = set(picture.getdata())
        for name, rgb in [("PSA 1", (0x1F, 0x77, 0xB4)), ("PSA 2", (0xFF, 0x7F, 0x0E)),
                          ("RotD50", (0x7F, 0x7F, 0x7F)), ("RotD100", (0xD6, 0x27, 0x28))]:
            self.assertTrue(rgb in colours, name + " is not drawn")

    def test_label_names_the_unit(self):
        done, folder = self.run_plot(CSV)
        self.assertEqual(done.returncode, 0, done.stderr)
        script = SCRIPT
        with open(script) as f:
            source = f.read()
        module = {}
        exec(compile(source, script, "exec"), module)
        unit, names, rows = module["read_spectra_csv"](os.path.join(folder, "made.csv"))
        self.assertEqual((unit, names, len(rows)), ("m/s2", {"1": "H1", "2": "H2"}, 3))
        commands = module["spectra_csv_script"](os.path.join(folder, "made.csv"),
                                                "out.png", False, folder)
        self.assertIn("set logscale xy", commands)
        self.assertIn("set ylabel 'Pseudo-spectral acceleration (m/s2)'", commands)

    def test_bad_table_gives_a_message_and_no_picture(self):
        done, folder = self.run_plot(CSV.replace("0.05,1,4,", "0.05,1,x,"))
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("made.csv:8: a field is not a number", done.stderr)
        self.assertEqual(os.listdir(folder), ["made.csv"])


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--script", default=SCRIPT)
    known, rest = parser.parse_known_args()
    SCRIPT = known.script
    unittest.main(argv=[sys.argv[0]] + rest)
