#!/usr/bin/env python3
"""Tests of scripts/plot-results on a rura-spectra CSV: one picture of PSA
per component with the file's RotD columns, log-log, the unit in the label;
beside it, for a file with the constant-ductility table, C_y for each
ductility with the elastic PSA/g;
the damping, unit and record asked for; a table cut short or malformed
ends with a message and no picture. And the record read through
`rura-import --describe` where an importer describes it.

Usage: test_plot_spectra_csv.py [--script PATH] [unittest arguments]
"""

import argparse
import os
import re
import stat
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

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
        table = module["read_spectra_csv"](os.path.join(folder, "made.csv"))
        self.assertEqual((table.unit, table.names, len(table.rows)), ("m/s2", {"1": "H1", "2": "H2"}, 3))
        commands = module["spectra_csv_script"](os.path.join(folder, "made.csv"),
                                                "out.png", False, folder)
        self.assertIn("set logscale xy", commands)
        self.assertIn("set ylabel 'Pseudo-spectral acceleration (m/s2)'", commands)

    def test_bad_table_gives_a_message_and_no_picture(self):
        done, folder = self.run_plot(CSV.replace("0.05,1,4,", "0.05,1,x,"))
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("made.csv:8: a field is not a number", done.stderr)
        self.assertEqual(os.listdir(folder), ["made.csv"])


# Two dampings, RotD00, the record's facts: as rura-spectra writes them.
TWO_DAMPINGS = """# rura-spectra
# input: a.AT2, b.AT2 (PEER NGA AT2)
# step: 0.01 s
# samples: 16
# duration: 0.15 s
# event: Fixture Event
# station: FIX
# components: 1 = H1, 2 = H2
# periods: 3, 0.1 to 10 s
# dampings: 0.02, 0.05
# unit: psa, sa in g; psv, sv, avel in cm/s; sd in cm; period in s; damping as a fraction of critical
# command: rura-spectra a.AT2 b.AT2 --damping 0.02,0.05 --rotd 0,50,100 -o made.csv
damping,period,psa_1,psv_1,sd_1,sa_1,sv_1,avel_1,psa_2,psv_2,sd_2,sa_2,sv_2,avel_2,rotd00,rotd50,rotd100,rotd00_angle,rotd100_angle
0.02,0.1,0.002,1,1,2,1,1,0.001,1,1,1,1,1,0.0005,0.0015,0.0025,0,90
0.02,1,0.004,1,1,4,1,1,0.003,1,1,3,1,1,0.001,0.0035,0.005,0,90
0.02,10,0.0001,1,1,0.1,1,1,0.0002,1,1,0.2,1,1,0.00005,0.00015,0.0003,0,90
0.05,0.1,0.001,1,1,2,1,1,0.0005,1,1,1,1,1,0.0003,0.0008,0.0012,0,90
0.05,1,0.002,1,1,4,1,1,0.0015,1,1,3,1,1,0.0005,0.0017,0.0025,0,90
0.05,10,0.00005,1,1,0.1,1,1,0.0001,1,1,0.2,1,1,0.00002,0.00007,0.00015,0,90
"""


def svg_texts(path):
    return [t.text or "" for t in ElementTree.parse(path).iter("{http://www.w3.org/2000/svg}text")]


class ChoicesTests(unittest.TestCase):
    """What is drawn of a table of several dampings: the one asked for, else
    a picture for each; its title, unit, ticks and legend."""

    def run_plot(self, text, args, env=None):
        folder = tempfile.mkdtemp()
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", folder]))
        with open(os.path.join(folder, "made.csv"), "w") as f:
            f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, "made.csv", "--svg"] + args, cwd=folder,
                              capture_output=True, text=True, env=dict(os.environ, **(env or {})))
        return done, folder

    def test_the_damping_asked_for_else_one_picture_each(self):
        # (arguments, pictures, the titles' dampings)
        cases = [([], ["made-h0.02.svg", "made-h0.05.svg"], ["2 %", "5 %"]),
                 (["--damping", "0.05"], ["made.svg"], ["5 %"]),
                 (["--damping", "0.02"], ["made.svg"], ["2 %"])]
        for args, pictures, dampings in cases:
            with self.subTest(args=args):
                done, folder = self.run_plot(TWO_DAMPINGS, args)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout.split(), [os.path.join(folder, p) if False else p for p in pictures])
                self.assertEqual(sorted(os.listdir(folder)), sorted(["made.csv"] + pictures))
                for picture, damping in zip(pictures, dampings):
                    titles = [t for t in svg_texts(os.path.join(folder, picture)) if "damping" in t]
                    self.assertEqual(titles, ["Fixture Event, station FIX, damping " + damping])

    def test_a_damping_not_in_the_file_is_refused(self):
        done, folder = self.run_plot(TWO_DAMPINGS, ["--damping", "0.07"])
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, "plot-results: error: --damping 0.07: the file holds dampings 0.02, 0.05\n")
        self.assertEqual(os.listdir(folder), ["made.csv"])

    def test_unit_rotd00_ticks_and_legend(self):
        done, folder = self.run_plot(TWO_DAMPINGS, ["--damping", "0.05", "--unit", "cm/s2"])
        self.assertEqual(done.returncode, 0, done.stderr)
        path = os.path.join(folder, "made.svg")
        texts = svg_texts(path)
        self.assertIn("Pseudo-spectral acceleration (cm/s2)", texts)
        for name in ("PSA H1", "PSA H2", "RotD00", "RotD50", "RotD100"):
            self.assertIn(name, texts)
        # The values in cm/s2 (g is 980.665 cm/s2): 2e-5 g to 0.0025 g is
        # 0.0196 to 2.45 cm/s2, so the axis has no tick below 0.1; in g the
        # y axis runs from 1.3e-05 to 0.00375. Tick labels as numbers are
        # written, never 0.000100 or 0; the x ticks are 0.1, 1, 10.
        ticks = [t for t in texts if re.match(r"^[0-9.e+-]+$", t)]
        self.assertEqual(ticks, ["0.1", "1", "0.1", "1", "10"])
        done, folder = self.run_plot(TWO_DAMPINGS, ["--damping", "0.05"])
        self.assertEqual(done.returncode, 0, done.stderr)
        texts = svg_texts(os.path.join(folder, "made.svg"))
        self.assertIn("Pseudo-spectral acceleration (g)", texts)
        ticks = [t for t in texts if re.match(r"^[0-9.e+-]+$", t)]
        self.assertEqual(ticks, ["0.0001", "0.001", "0.1", "1", "10"])
        # Each legend entry's swatch ends left of its own label.
        svg = open(path).read()
        groups = svg.split('<g id="gnuplot_plot_')[1:]
        self.assertEqual(len(groups), 5)
        for group in groups:
            label = re.search(r'translate\(([\d.]+),([\d.]+)\)[^>]*>\s*<text>([^<]+)</text>', group)
            swatch = re.search(r"d='M([\d.]+),([\d.]+) L([\d.]+),([\d.]+)", group)
            self.assertTrue(label and swatch, group[:200])
            self.assertLess(float(swatch.group(3)), float(label.group(1)), label.group(3))
            self.assertLess(abs(float(swatch.group(2)) - float(label.group(2))), 8, label.group(3))

    def test_a_table_cut_short_is_refused(self):
        lines = TWO_DAMPINGS.split("\n")
        cases = [("\n".join(lines[:-3]) + "\n", "damping 0.05 has 1 of the 3 periods its header states"),
                 ("\n".join(lines[:-2]) + "\n", "damping 0.05 has 2 of the 3 periods its header states"),
                 # cut inside a row
                 "\n".join(lines[:-2])[:-20] + "\n"]
        cases[2] = (cases[2], "fields, the header has 19 (the file is cut short?)")
        for text, message in cases:
            with self.subTest(message=message):
                done, folder = self.run_plot(text, [])
                self.assertEqual(done.returncode, 1)
                self.assertIn(message, done.stderr)
                self.assertEqual(os.listdir(folder), ["made.csv"])


FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")


def fixture(name):
    with open(os.path.join(FIXTURES, name)) as f:
        return f.read()


class DuctilityTests(unittest.TestCase):
    """A CSV with the constant-ductility table: beside each spectra picture
    a picture of C_y against T for each ductility and component with the
    elastic PSA/g, log-log, titled as the spectra picture. The fixture's
    psa is in m/s2 and its PSA/g and C_y values are chosen round
    (make_fixtures.py): PSA/g 1 at 1 s and 5 % for H1, C_y = PSA/g / R_mu."""

    def run_plot(self, text, args, env=None):
        folder = tempfile.mkdtemp()
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", folder]))
        with open(os.path.join(folder, "made.csv"), "w") as f:
            f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, "made.csv"] + args, cwd=folder,
                              capture_output=True, text=True, env=dict(os.environ, **(env or {})))
        return done, folder

    def test_one_picture_beside_each_spectra_picture(self):
        # (arguments, pictures in the order printed)
        cases = [(["--svg"], ["made-h0.02.svg", "made-h0.05.svg", "made-h0.02-ductility.svg",
                              "made-h0.05-ductility.svg"]),
                 (["--svg", "--damping", "0.05"], ["made.svg", "made-ductility.svg"]),
                 (["--damping", "0.02"], ["made.png", "made-ductility.png"])]
        for args, pictures in cases:
            with self.subTest(args=args):
                done, folder = self.run_plot(fixture("spectra-ductility.csv"), args)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout.split(), pictures)
                self.assertEqual(sorted(os.listdir(folder)), sorted(["made.csv"] + pictures))
        picture = Image.open(os.path.join(folder, "made-ductility.png")).convert("RGB")
        self.assertEqual(picture.size, (1000, 700))
        colours = set(picture.getdata())
        for name, rgb in [("PSA/g H1", (0x1F, 0x77, 0xB4)), ("PSA/g H2", (0xFF, 0x7F, 0x0E))]:
            self.assertTrue(rgb in colours, name + " is not drawn")

    def test_title_axes_and_legend(self):
        done, folder = self.run_plot(fixture("spectra-ductility.csv"), ["--svg", "--damping", "0.05"])
        self.assertEqual(done.returncode, 0, done.stderr)
        path = os.path.join(folder, "made-ductility.svg")
        texts = svg_texts(path)
        spectra_titles = [t for t in svg_texts(os.path.join(folder, "made.svg")) if "damping" in t]
        self.assertEqual([t for t in texts if "damping" in t], spectra_titles)
        self.assertEqual(spectra_titles, ["Fixture Event, station FIX, damping 5 %"])
        self.assertIn("Period (s)", texts)
        self.assertIn("Yield strength coefficient C_y = f_y / (m g), and PSA/g (-)", texts)
        legend = ["PSA/g H1", "C_y H1, μ = 2", "C_y H1, μ = 4",
                  "PSA/g H2", "C_y H2, μ = 2", "C_y H2, μ = 4"]
        for name in legend:
            self.assertIn(name, texts)
        # Log-log: C_y runs from 0.00667 (H2, 10 s, mu 4) to PSA/g 1 (H1, 1 s):
        # decades as ticks, 0.1 s to 10 s across.
        ticks = [t for t in texts if re.match(r"^[0-9.e+-]+$", t)]
        self.assertEqual(ticks, ["0.01", "0.1", "1", "0.1", "1", "10"])
        # Six curves, each a colour of its own, each component's elastic one
        # in the component's colour as in the spectra picture.
        with open(path) as f:
            svg = f.read()
        groups = svg.split('<g id="gnuplot_plot_')[1:]
        self.assertEqual(len(groups), 6)
        strokes = [re.search(r"stroke='(rgb\([^)]*\))'", g).group(1) for g in groups]
        self.assertEqual(len(set(strokes)), 6, strokes)
        self.assertEqual((strokes[0], strokes[3]), ("rgb( 31, 119, 180)", "rgb(255, 127,  14)"))

    def test_psa_is_drawn_in_g_and_cy_as_written(self):
        # The curves' data: the file's psa in m/s2 over 9.80665, cy as it is.
        with open(SCRIPT) as f:
            source = f.read()
        module = {}
        exec(compile(source, SCRIPT, "exec"), module)
        folder = tempfile.mkdtemp()
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", folder]))
        path = os.path.join(FIXTURES, "spectra-ductility.csv")
        table = module["read_spectra_csv"](path)
        inelastic = module["read_inelastic_csv"](path, table)
        self.assertEqual(len(inelastic), 12)
        module["ductility_csv_script"](path, "out.png", False, folder, 0.05, None, table, inelastic)

        def curve(name):
            with open(os.path.join(folder, name)) as f:
                return [tuple(float(x) for x in line.split()) for line in f if line.strip()]

        expected = {"elastic-1.dat": [0.5, 1.0, 0.05], "elastic-2.dat": [0.4, 0.7, 0.02],
                    "cy-1-0.dat": [0.25, 0.5, 0.025], "cy-1-1.dat": [0.125, 0.25, 0.0125],
                    "cy-2-0.dat": [0.4 / 1.5, 0.7 / 1.5, 0.02 / 1.5], "cy-2-1.dat": [0.4 / 3, 0.7 / 3, 0.02 / 3]}
        for name, ys in expected.items():
            points = curve(name)
            self.assertEqual([p[0] for p in points], [0.1, 1.0, 10.0], name)
            for (_, y), want in zip(points, ys):
                # The curve files hold 10 significant digits.
                self.assertLess(abs(y - want), 1e-9 * want, name)

    def test_a_ductility_table_cut_short_draws_nothing(self):
        text = fixture("spectra-ductility.csv")
        lines = text.split("\n")
        cases = [("\n".join(lines[:-2]) + "\n", "damping 0.05 has 5 of the 6 constant-ductility rows"),
                 ("\n".join(lines[:-2])[:-15] + "\n", "fields, the header has 19 (the file is cut short?)"),
                 (text.replace("0.05,1,4,0.25,", "0.05,1,4,x,"), "a field is not a number"),
                 (text.replace("cy_1", "cy_one"), "holds no cy_1")]
        for text, message in cases:
            with self.subTest(message=message):
                done, folder = self.run_plot(text, ["--svg"])
                self.assertEqual(done.returncode, 1)
                self.assertIn(message, done.stderr)
                self.assertEqual(os.listdir(folder), ["made.csv"])

    def test_a_table_without_ductilities_has_no_ductility_picture(self):
        text = fixture("spectra-ductility.csv")
        done, folder = self.run_plot(text[:text.index("\ndamping,period,ductility")] + "\n",
                                     ["--svg", "--damping", "0.02"])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(sorted(os.listdir(folder)), ["made.csv", "made.svg"])


# What rura-import --describe prints, from a stand-in importer.
DESCRIBED = """{"format":"PEER NGA AT2","files":["x.AT2"],"event":"Described Event","station":"DSC",
 "origin":"","dt":0.01,"samples":49,"duration":0.48,"unit":"m/s2",
 "components":[{"number":1,"name":"N","direction":"horizontal","azimuth":0,"present":true},
  {"number":2,"name":"E","direction":"horizontal","azimuth":90,"present":true},
  {"number":3,"name":"Z","direction":"vertical","azimuth":null,"present":true}],"horizontals":[1,2]}"""


class DescribeTests(unittest.TestCase):
    """--record is read through rura-import --describe where an importer
    gives it (RURA_IMPORT names one here)."""

    def folder_with_importer(self, text):
        folder = tempfile.mkdtemp()
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", folder]))
        importer = os.path.join(folder, "importer")
        with open(importer, "w") as f:
            f.write("#!/bin/sh\n[ \"$1\" = --describe ] || exit 2\ncat <<'EOF'\n%s\nEOF\n" % text)
        os.chmod(importer, os.stat(importer).st_mode | stat.S_IXUSR)
        return folder, importer

    def test_a_spectra_csv_is_titled_from_the_description(self):
        folder, importer = self.folder_with_importer(DESCRIBED)
        with open(os.path.join(folder, "made.csv"), "w") as f:
            f.write(TWO_DAMPINGS)
        open(os.path.join(folder, "x.AT2"), "w").close()
        done = subprocess.run([sys.executable, SCRIPT, "made.csv", "--svg", "--damping", "0.02",
                               "--record", "x.AT2"], cwd=folder, capture_output=True, text=True,
                              env=dict(os.environ, RURA_IMPORT=importer))
        self.assertEqual(done.returncode, 0, done.stderr)
        titles = [t for t in svg_texts(os.path.join(folder, "made.svg")) if "damping" in t]
        self.assertEqual(titles, ["Described Event, station DSC (x.AT2), damping 2 %"])

    def test_the_programs_files_are_checked_against_the_described_record(self):
        fixtures = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
        folder, importer = self.folder_with_importer(DESCRIBED)
        for name in ("Ground-Vel.csv", "response.csv"):
            with open(os.path.join(fixtures, name)) as f, open(os.path.join(folder, name), "w") as g:
                g.write(f.read())
        open(os.path.join(folder, "x.AT2"), "w").close()
        done = subprocess.run([sys.executable, SCRIPT, "response.csv", "--svg", "--record", "x.AT2"],
                              cwd=folder, capture_output=True, text=True,
                              env=dict(os.environ, RURA_IMPORT=importer))
        # The velocity fixture has 50 rows; the description says 49 samples.
        self.assertEqual(done.returncode, 1)
        self.assertIn("Ground-Vel.csv holds 50 samples but the record 'x.AT2' has 49", done.stderr)
        self.assertEqual(sorted(os.listdir(folder)), ["Ground-Vel.csv", "importer", "response.csv", "x.AT2"])
        # A description that agrees: titles, names and unit from it.
        folder, importer = self.folder_with_importer(DESCRIBED.replace('"samples":49', '"samples":50'))
        for name in ("Ground-Vel.csv", "response.csv"):
            with open(os.path.join(fixtures, name)) as f, open(os.path.join(folder, name), "w") as g:
                g.write(f.read())
        open(os.path.join(folder, "x.AT2"), "w").close()
        done = subprocess.run([sys.executable, SCRIPT, "response.csv", "--svg", "--record", "x.AT2"],
                              cwd=folder, capture_output=True, text=True,
                              env=dict(os.environ, RURA_IMPORT=importer))
        self.assertEqual(done.returncode, 0, done.stderr)
        texts = svg_texts(os.path.join(folder, "Ground-Vel.svg"))
        self.assertIn("Ground velocity: Described Event, station DSC (x.AT2)", texts)
        self.assertIn("E (m/s)", texts)

    def test_without_describe_the_record_is_read_here(self):
        # An importer that knows no --describe (exit status 2): the header
        # of the record itself names the title.
        folder, importer = self.folder_with_importer("")
        with open(importer, "w") as f:
            f.write("#!/bin/sh\necho 'rura-import: unknown option --describe' >&2\nexit 2\n")
        with open(os.path.join(folder, "made.csv"), "w") as f:
            f.write(TWO_DAMPINGS)
        with open(os.path.join(folder, "r.txt"), "w") as f:
            f.write('"PEER NGA AT2: a.AT2"\n"event: Header Event; station: HDR"\n'
                    '"components: H1, H2, none (zeros)"\n"unit: g"\n0 1 2 0\n0.01 1 2 0\n')
        done = subprocess.run([sys.executable, SCRIPT, "made.csv", "--svg", "--damping", "0.05",
                               "--record", "r.txt"], cwd=folder, capture_output=True, text=True,
                              env=dict(os.environ, RURA_IMPORT=importer))
        self.assertEqual(done.returncode, 0, done.stderr)
        titles = [t for t in svg_texts(os.path.join(folder, "made.svg")) if "damping" in t]
        self.assertEqual(titles, ["Header Event, station HDR (r.txt), damping 5 %"])


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--script", default=SCRIPT)
    known, rest = parser.parse_known_args()
    SCRIPT = known.script
    unittest.main(argv=[sys.argv[0]] + rest)
