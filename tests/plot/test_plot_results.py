#!/usr/bin/env python3
"""Tests of scripts/plot-results (the picture command).

Usage:
  test_plot_results.py [--script PATH] [unittest arguments, e.g. a class]

  PATH defaults to scripts/plot-results of this source tree.  Test classes:
  ReadingTests (reading and gap handling, no gnuplot needed),
  PictureTests (pictures are drawn, checked pixel by pixel),
  ErrorTests (bad input ends with a message and no picture),
  LabelTests (titles, component names, units, y labels that fit).

Every command runs in a fresh temporary folder.  gnuplot must be installed:
without it PictureTests fail (they are never skipped).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import types
import unittest
import xml.etree.ElementTree as ElementTree

from PIL import Image  # python3-pil

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
SCRIPT = os.path.normpath(os.path.join(HERE, "..", "..", "scripts",
                                       "plot-results"))

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, HERE)
import make_fixtures  # noqa: E402  (the generator of the fixture files)


def load_script_module(path):
    """The command as a Python module, for its reading functions."""
    with open(path) as handle:
        source = handle.read()
    module = types.ModuleType("plot_results")
    module.__file__ = path
    exec(compile(source, path, "exec"), module.__dict__)
    return module


# ------------------------------------------------------------ PNG reading

class PngImage:
    """A PNG picture read with Pillow: width, height and RGB pixels."""

    def __init__(self, path):
        with Image.open(path) as image:
            if image.format != "PNG":
                raise AssertionError("%s: not a PNG file" % path)
            self.image = image.convert("RGB")
        self.width, self.height = self.image.size

    def colours(self):
        return {rgb for _, rgb in self.image.getcolors(self.width * self.height)}

    def count_near(self, rgb, x0, x1, y0, y1, tolerance=40):
        """Pixels in [x0, x1) x [y0, y1) within tolerance of rgb."""
        r, g, b = rgb
        count = 0
        for n, (pr, pg, pb) in self.image.crop((x0, y0, x1, y1)).getcolors(
                max(1, (x1 - x0) * (y1 - y0))):
            if abs(pr - r) <= tolerance and abs(pg - g) <= tolerance and abs(pb - b) <= tolerance:
                count += n
        return count

    def inked(self, x0, x1, y0, y1, level=160):
        """Pixels in [x0, x1) x [y0, y1) darker than level in every channel
        (text, axes and curves; not the light grid)."""
        return sum(n for n, (r, g, b) in self.image.crop((x0, y0, x1, y1)).getcolors(
            max(1, (x1 - x0) * (y1 - y0))) if max(r, g, b) < level)


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


# ------------------------------------------------------------ helpers

# The pictures are measured in pixels, and gnuplot's terminals take their
# fonts through fontconfig: another font installed (fonts-liberation,
# fonts-urw-base35, ...) may take the place of the one measured with. The
# command runs with a fontconfig of its own that knows only DejaVu
# (fonts-dejavu-core, installed by scripts/setup-machine).
PINNED_FONT_FOLDER = "/usr/share/fonts/truetype/dejavu"
_pinned_fonts = tempfile.TemporaryDirectory(prefix="plot-test-fonts-")
PINNED_FONTS_CONFIG = os.path.join(_pinned_fonts.name, "fonts.conf")
with open(PINNED_FONTS_CONFIG, "w") as _handle:
    _handle.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                  "<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n"
                  % (PINNED_FONT_FOLDER, os.path.join(_pinned_fonts.name, "cache")))


class CommandTestCase(unittest.TestCase):
    """Each test gets a fresh temporary folder to run the command in."""

    script = SCRIPT

    def setUp(self):
        self._folder = tempfile.TemporaryDirectory(prefix="plot-test-")
        self.folder = self._folder.name
        self.addCleanup(self._folder.cleanup)

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def put(self, name, fixture=None, text=None, data=None):
        """Place a fixture (or given text / bytes) at name in the folder."""
        target = self.path(name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if fixture is not None:
            shutil.copyfile(os.path.join(FIXTURES, fixture), target)
        elif text is not None:
            with open(target, "w", newline="") as handle:
                handle.write(text)
        else:
            with open(target, "wb") as handle:
                handle.write(data)
        return target

    def run_command(self, args, env=None):
        environment = dict(os.environ)
        environment.pop("GNUPLOT", None)
        environment.pop("PLOT_RESULTS_PNG_TERMINAL", None)
        environment["FONTCONFIG_FILE"] = PINNED_FONTS_CONFIG
        environment.update(env or {})
        return subprocess.run([self.script] + list(args), cwd=self.folder,
                              env=environment, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, universal_newlines=True)

    def pictures_left(self):
        """Every picture or half-made picture file in the folder."""
        found = []
        for root, _, files in os.walk(self.folder):
            for name in files:
                if (name.endswith((".png", ".svg"))
                        or name.startswith(".plot-results-")):
                    found.append(os.path.relpath(os.path.join(root, name),
                                                 self.folder))
        return sorted(found)


def fixture_text(name):
    with open(os.path.join(FIXTURES, name), newline="") as handle:
        return handle.read()


def replace_line(text, number, new):
    lines = text.split("\n")
    lines[number - 1] = new
    return "\n".join(lines)


def replace_field(text, number, field, new):
    lines = text.split("\n")
    fields = lines[number - 1].split(",")
    fields[field - 1] = new
    lines[number - 1] = ",".join(fields)
    return "\n".join(lines)


# ------------------------------------------------------------ reading

class ReadingTests(CommandTestCase):
    """The reading functions of the command, used as a module."""

    @classmethod
    def setUpClass(cls):
        cls.module = load_script_module(cls.script)

    def test_fields(self):
        cases = [
            ("    1.23", 1.23), ("   -0.01", -0.01), ("  0.0100", 0.01),
            ("15.0000", 15.0), ("    0.00", 0.0), ("1e3", 1000.0),
            ("********", None), ("*", None), ("     nan", None),
            ("    -nan", None), ("     inf", None), ("    -inf", None),
            ("     INF", None), ("-nan(ind)", None),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(self.module.parse_field(text), expected)
        for text in ["", "        ", "abc", "1.2.3", "12**", "1,5", "0x10",
                     "1_000", "infinity1", "- 1"]:
            with self.subTest(text=text):
                with self.assertRaises(ValueError):
                    self.module.parse_field(text)

    def test_record_sample_count_and_step(self):
        # (name, samples after a four-line header, count, step as the
        # program stores it: time(2) - time(1) in single precision)
        cases = [
            ("one a line", "0.00 1 2 3\n0.01 1 2 3\n", 2, 0.00999999978),
            ("D and signed exponents, commas", "0.0,1.5D3,2,3\n1.0D-2 , 1.5+3 2 3\n", 2,
             0.00999999978),
            ("repeat counts, text after the fourth value", "0 3*1\n0.02 2*1 , 5 words\n", 2,
             0.0199999996),
            ("a sample over two lines, a slash, a blank line",
             "0 1\n2 3\n0.05 1 /\n\n0.1 1 2 3\n", 3, 0.0500000007),
            ("empty values", "0,,2,3\n0.01,1,,3\n", 2, 0.00999999978),
            ("one sample: the step is minus its time", "0.5 1 2 3\n", 1, -0.5),
            ("no sample", "", 0, 0.0),
        ]
        for name, samples, count, step in cases:
            with self.subTest(case=name):
                self.put("r.txt", text='"a"\nb\n"c d"\nd\n' + samples)
                got_count, got_step = self.module.record_samples(self.path("r.txt"))
                self.assertEqual(got_count, count)
                self.assertAlmostEqual(got_step, step, delta=abs(step) * 1e-8)

    def test_gaps_break_the_curve_and_are_never_zero(self):
        cases = [
            ([1, 2, 3], [4, 5, 6], ["1 4", "2 5", "3 6"]),
            ([1, 2, 3, 4], [4, None, 6, 7], ["1 4", "", "3 6", "4 7"]),
            ([1, 2, 3, 4, 5], [4, None, None, 6, 7],
             ["1 4", "", "4 6", "5 7"]),
            ([1, 2, 3], [None, 5, None], ["2 5"]),
            ([1, None, 3], [4, 5, 6], ["1 4", "", "3 6"]),
            ([1, 2], [None, None], []),
        ]
        for xs, ys, expected in cases:
            with self.subTest(ys=ys):
                self.assertEqual(self.module.curve_lines(xs, ys), expected)

    def test_fixture_files_read(self):
        cases = [
            ("Ground-Vel.csv", self.module.read_velocity, 50, 0),
            ("Ground-Vel-gaps.csv", self.module.read_velocity, 50, 6),
            ("response.csv", self.module.read_response, 300, 0),
            ("response-asterisks.csv", self.module.read_response, 300,
             30 + 3 + 1 + 300),
        ]
        for name, read, rows_expected, gaps_expected in cases:
            with self.subTest(name=name):
                rows = read(os.path.join(FIXTURES, name))
                self.assertEqual(len(rows), rows_expected)
                gaps = sum(value is None for row in rows for value in row)
                self.assertEqual(gaps, gaps_expected)
        rows = self.module.read_response(os.path.join(FIXTURES,
                                                      "response.csv"))
        self.assertAlmostEqual(rows[0][0], 0.05)
        self.assertAlmostEqual(rows[-1][0], 15.0)
        self.assertEqual(len(rows[0]), 13)

    def test_fixtures_match_their_generator(self):
        for name in make_fixtures.FILES:
            with self.subTest(name=name):
                self.assertEqual(fixture_text(name),
                                 make_fixtures.render(name),
                                 "run tests/plot/make_fixtures.py again")

    def test_picture_names(self):
        out = self.module.output_path
        cases = [
            # (source, outdir, taken, expected)
            ("a/Ground-Vel.csv", None, [], "a/Ground-Vel.png"),
            ("b/run.csv", "pics", [], "pics/run.png"),
            ("run.csv", "pics", ["pics/run.png"], "pics/run-plot.png"),
            ("run.csv", "pics", ["pics/run.png", "pics/run-plot.png"],
             "pics/run-plot2.png"),
            ("pics/run.png", None, ["pics/run.png"], "pics/run-plot.png"),
            ("noext", None, [], "noext.png"),
        ]
        for source, outdir, taken, expected in cases:
            with self.subTest(source=source, taken=taken):
                self.assertEqual(out(source, outdir, ".png", taken),
                                 expected)


# ------------------------------------------------------------ pictures

VELOCITY_SIZE = (1000, 900)
RESPONSE_SIZE = (1000, 1000)
CURVE_PIXELS = 150  # a drawn curve has more pixels of its colour in its
# panel than this; a legend sample alone (no curve) has fewer


class PictureTests(CommandTestCase):

    @classmethod
    def setUpClass(cls):
        cls.colours = [hex_rgb(c) for c in load_script_module(cls.script)
                       .COLOURS]

    def test_gnuplot_is_installed(self):
        self.assertIsNotNone(shutil.which("gnuplot"),
                             "gnuplot is not installed (apt-get install "
                             "gnuplot-nox); the pictures cannot be drawn")

    def check_png(self, path, size):
        self.assertTrue(os.path.isfile(path), "%s was not written" % path)
        image = PngImage(path)
        self.assertEqual((image.width, image.height), size, path)
        self.assertGreater(len(image.colours()), 2, "%s is blank" % path)
        return image

    def check_velocity(self, image, drawn=(True, True, True)):
        """Each component's colour in its own third of the picture."""
        band = image.height // 3
        for comp, expected in enumerate(drawn):
            count = image.count_near(self.colours[comp], 0, image.width,
                                     comp * band, (comp + 1) * band)
            with self.subTest(velocity_component=comp + 1):
                if expected:
                    self.assertGreater(count, CURVE_PIXELS)
                else:
                    self.assertLess(count, CURVE_PIXELS)

    def check_response(self, image, missing=()):
        """Three curves in each quadrant, except (panel, comp) in missing."""
        half_w, half_h = image.width // 2, image.height // 2
        for panel in range(4):
            x0, y0 = (panel % 2) * half_w, (panel // 2) * half_h
            for comp in range(3):
                count = image.count_near(self.colours[comp], x0, x0 + half_w,
                                         y0, y0 + half_h)
                with self.subTest(panel=panel + 1, component=comp + 1):
                    if (panel, comp) in missing:
                        self.assertLess(count, CURVE_PIXELS)
                    else:
                        self.assertGreater(count, CURVE_PIXELS)

    def test_png_pictures(self):
        # (name, files to place: {path: fixture}, arguments, environment,
        #  expected pictures: [(path, kind)], gaps drawn nowhere)
        cases = [
            ("defaults in the current folder",
             {"Ground-Vel.csv": "Ground-Vel.csv",
              "response.csv": "response.csv"},
             ["response.csv"], {},
             [("Ground-Vel.png", "velocity"), ("response.png", "response")]),
            ("asterisk, nan and inf fields, into a new --outdir",
             {"in/v/Ground-Vel-gaps.csv": "Ground-Vel-gaps.csv",
              "in/r/response-asterisks.csv": "response-asterisks.csv"},
             ["--velocity", "in/v/Ground-Vel-gaps.csv", "--outdir",
              "pics/new", "in/r/response-asterisks.csv"], {},
             [("pics/new/Ground-Vel-gaps.png", "velocity"),
              ("pics/new/response-asterisks.png", "response-asterisks")]),
            ("pictures next to inputs in different folders",
             {"a/Ground-Vel.csv": "Ground-Vel.csv",
              "b/c/response.csv": "response.csv"},
             ["--velocity", "a/Ground-Vel.csv", "b/c/response.csv"], {},
             [("a/Ground-Vel.png", "velocity"),
              ("b/c/response.png", "response")]),
            ("plain png terminal",
             {"Ground-Vel.csv": "Ground-Vel.csv",
              "response.csv": "response.csv"},
             ["--outdir", "gd", "response.csv"],
             {"PLOT_RESULTS_PNG_TERMINAL": "png"},
             [("gd/Ground-Vel.png", "velocity"),
              ("gd/response.png", "response")]),
            ("blanks, quote and underscore in names, same stem",
             {"x/run 1_it's.csv": "Ground-Vel.csv",
              "y/run 1_it's.csv": "response.csv"},
             ["--velocity", "x/run 1_it's.csv", "--outdir", "it's out",
              "y/run 1_it's.csv"], {},
             [("it's out/run 1_it's.png", "velocity"),
              ("it's out/run 1_it's-plot.png", "response")]),
        ]
        for name, files, args, env, expected in cases:
            with self.subTest(case=name):
                self.setUp()
                for target, fixture in files.items():
                    self.put(target, fixture=fixture)
                done = self.run_command(args, env)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout.splitlines(),
                                 [path for path, _ in expected])
                self.assertEqual(self.pictures_left(),
                                 sorted(path for path, _ in expected))
                for path, kind in expected:
                    if kind == "velocity":
                        image = self.check_png(self.path(path),
                                               VELOCITY_SIZE)
                        self.check_velocity(image)
                    else:
                        image = self.check_png(self.path(path),
                                               RESPONSE_SIZE)
                        # dis3 is asterisks throughout: not drawn (a curve
                        # at zero would be); acc1 is drawn where readable.
                        self.check_response(
                            image, missing={(3, 2)}
                            if kind == "response-asterisks" else ())

    def test_panel_without_any_value_still_plots(self):
        text = fixture_text("response.csv")
        lines = text.split("\n")
        for number in range(2, len(lines)):
            if lines[number - 1]:
                fields = lines[number - 1].split(",")
                fields[4:7] = ["********", "     nan", "     inf"]
                lines[number - 1] = ",".join(fields)
        self.put("Ground-Vel.csv", fixture="Ground-Vel.csv")
        self.put("r.csv", text="\n".join(lines))
        done = self.run_command(["r.csv"])
        self.assertEqual(done.returncode, 0, done.stderr)
        image = self.check_png(self.path("r.png"), RESPONSE_SIZE)
        self.check_response(image, missing={(1, 0), (1, 1), (1, 2)})

    def test_velocity_component_without_any_value_still_plots(self):
        text = fixture_text("Ground-Vel.csv")
        for number in range(2, 52):
            text = replace_field(text, number, 3, "********")
        self.put("Ground-Vel.csv", text=text)
        self.put("response.csv", fixture="response.csv")
        done = self.run_command(["response.csv"])
        self.assertEqual(done.returncode, 0, done.stderr)
        image = self.check_png(self.path("Ground-Vel.png"), VELOCITY_SIZE)
        self.check_velocity(image, drawn=(True, False, True))

    def test_crlf_line_ends_are_read(self):
        for name in ("Ground-Vel.csv", "response.csv"):
            self.put(name, text=fixture_text(name).replace("\n", "\r\n"))
        done = self.run_command(["response.csv"])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.check_response(self.check_png(self.path("response.png"),
                                           RESPONSE_SIZE))

    def test_svg_pictures(self):
        self.put("Ground-Vel.csv", fixture="Ground-Vel.csv")
        self.put("response-asterisks.csv", fixture="response-asterisks.csv")
        done = self.run_command(["--svg", "response-asterisks.csv"])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.splitlines(),
                         ["Ground-Vel.svg", "response-asterisks.svg"])
        self.assertEqual(self.pictures_left(),
                         ["Ground-Vel.svg", "response-asterisks.svg"])
        for name, size in (("Ground-Vel.svg", VELOCITY_SIZE),
                           ("response-asterisks.svg", RESPONSE_SIZE)):
            with self.subTest(name=name):
                root = ElementTree.parse(self.path(name)).getroot()
                self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
                self.assertEqual((root.get("width"), root.get("height")),
                                 tuple(str(v) for v in size))
                with open(self.path(name)) as handle:
                    text = handle.read().replace(" ", "")
                for rgb in self.colours:
                    self.assertIn("rgb(%d,%d,%d)" % rgb, text)
                self.assertIn(name.replace(".svg", ".csv"), text)


# ------------------------------------------------------------ labels

def record_text(header, count, step):
    """A record of `count` samples `step` seconds apart after `header`."""
    return header + "".join("%.4f 1 2 3\n" % (k * step) for k in range(count))


# The fixture Ground-Vel.csv holds 50 samples 0.01 s apart.
RECORD_HEADER = ('"Test quake 2001, station X"\n"components: N-S, E-W, UD"\n'
                 '"units: cm/s^2"\n"from the tests"\n')
RECORD_TEXT = record_text(RECORD_HEADER, 50, 0.01)
# The header rura-import writes (see docs/import.md).
IMPORTED_HEADER = ('"PEER NGA AT2: FIX-H1.AT2, FIX-H2.AT2, FIX-UP.AT2"\n'
                   '"event: Fixture Event 2000-01-01, 01/01/2000; station: FIX"\n'
                   '"components: H1, H2, UP"\n"unit: cm/s2"\n')

SVG_NS = "{http://www.w3.org/2000/svg}"


def svg_texts(path):
    """Every text of an SVG picture, one string per text element."""
    root = ElementTree.parse(path).getroot()
    return ["".join(t.itertext()).strip() for t in root.iter(SVG_NS + "text")]


def svg_positions(path):
    """(y, text) of every text element of an SVG picture placed by a
    translate() of its group."""
    root = ElementTree.parse(path).getroot()
    found = []
    for group in root.iter(SVG_NS + "g"):
        match = re.search(r"translate\(([-\d.]+),([-\d.]+)\)", group.get("transform", ""))
        if match:
            for text in group.findall(SVG_NS + "text"):
                found.append((float(match.group(2)), "".join(text.itertext()).strip()))
    return found


def big_values(text, value):
    """The fixture with every value field replaced by +-value."""
    lines = text.split("\n")
    for number in range(2, len(lines) + 1):
        if lines[number - 1]:
            fields = lines[number - 1].split(",")
            for k in range(1, len(fields)):
                sign = -1 if (number + k) % 2 and "period" not in lines[0] else 1
                fields[k] = "%8.2f" % (sign * value * (0.5 + 0.5 * ((number * 7 + k) % 10) / 9))
            lines[number - 1] = ",".join(fields)
    return "\n".join(lines)


class LabelTests(CommandTestCase):
    """Titles, component names and axis units; y labels inside the picture."""

    def test_unit_names(self):
        module = load_script_module(self.script)
        cases = [
            ("cm/s2", ("cm/s²", "cm/s", "cm")),
            ("cm/s^2", ("cm/s²", "cm/s", "cm")),
            ("CM/S²", ("cm/s²", "cm/s", "cm")),
            ("cm/sec/sec", ("cm/s²", "cm/s", "cm")),
            ("gal", ("cm/s²", "cm/s", "cm")),
            ("m/s**2", ("m/s²", "m/s", "m")),
            (" mm / s2 ", ("mm/s²", "mm/s", "mm")),
            ("in/s2", ("in/s²", "in/s", "in")),
            ("g", ("g", "g·s", "g·s²")),
            ("cm/s", None), ("cm", None), ("", None), ("kg", None),
        ]
        for text, expected in cases:
            with self.subTest(unit=text):
                self.assertEqual(module.unit_labels(text), expected)

    def test_labels_from_the_record_header(self):
        module = load_script_module(self.script)
        cases = [
            ("quoted header", RECORD_TEXT, None,
             "Test quake 2001, station X (r.txt)", ["N-S", "E-W", "UD"], "cm/s²"),
            ("--unit wins over the header", RECORD_TEXT, "g",
             "Test quake 2001, station X (r.txt)", ["N-S", "E-W", "UD"], "g"),
            ("blank-separated components, unit in g",
             "'EQ'\n'Components: 90 360 UP'\n'units: g'\n'x'\n", None,
             "EQ (r.txt)", ["90", "360", "UP"], "g"),
            ("two components only, unknown unit",
             '"A"\n"components: N, E"\n"units: counts"\n"x"\n', None,
             "A (r.txt)", None, "record unit"),
            ("unquoted words", "station\ncomponents\nunits\nsource\n", None,
             "station (r.txt)", None, "record unit"),
            ("imported: event with its date, and station, not format and files",
             IMPORTED_HEADER, None,
             "Fixture Event 2000-01-01, 01/01/2000, station FIX (r.txt)", ["H1", "H2", "UP"],
             "cm/s²"),
            ("imported: station only", IMPORTED_HEADER.replace(
                "event: Fixture Event 2000-01-01, 01/01/2000; ", ""), None,
             "station FIX (r.txt)", ["H1", "H2", "UP"], "cm/s²"),
            ("imported without event and station: the record's name only",
             '"K-NET ASCII: A.NS, A.EW, A.UD"\n"event and station not given"\n'
             '"components: NS, EW, UD"\n"unit: m/s2"\n', None, "r.txt", ["NS", "EW", "UD"],
             "m/s²"),
        ]
        for name, text, unit, title, components, acceleration in cases:
            with self.subTest(case=name):
                self.put("r.txt", text=text)
                labels = module.record_labels(self.path("r.txt"), unit)
                self.assertEqual(labels.subject.replace(self.folder + os.sep, ""), title)
                self.assertEqual(labels.components, components)
                self.assertEqual(labels.units[0], acceleration)

    def draw_svg(self, args):
        self.put("Ground-Vel.csv", fixture="Ground-Vel.csv")
        self.put("response.csv", fixture="response.csv")
        done = self.run_command(["--svg"] + args + ["response.csv"])
        self.assertEqual(done.returncode, 0, done.stderr)
        return svg_texts(self.path("Ground-Vel.svg")), svg_texts(self.path("response.svg"))

    def test_record_names_components_units_and_title(self):
        self.put("rec.txt", text=RECORD_TEXT)
        velocity, response = self.draw_svg(["--record", "rec.txt", "--damping", "0.05"])
        self.assertIn("Ground velocity: Test quake 2001, station X (rec.txt)", velocity)
        self.assertIn("Response spectra: Test quake 2001, station X (rec.txt), h = 0.05",
                      response)
        for text in ("N-S (cm/s)", "E-W (cm/s)", "UD (cm/s)"):
            self.assertIn(text, velocity)
        for text in ("acceleration (cm/s²)", "velocity (cm/s)", "displacement (cm)"):
            self.assertIn(text, response)
        self.assertEqual(response.count("N-S"), 4)  # one legend entry per panel
        for text in response + velocity:
            self.assertNotIn(".csv", text)
            self.assertNotIn("acc1", text)

    def test_a_linked_record_is_titled_with_the_name_it_links_to(self):
        # A batch links each record into its folder as record.txt.
        self.put("loma-prieta.txt", text=RECORD_TEXT)
        os.symlink(self.path("loma-prieta.txt"), self.path("record.txt"))
        velocity, response = self.draw_svg(["--record", "record.txt"])
        self.assertIn("Ground velocity: Test quake 2001, station X (loma-prieta.txt)", velocity)
        self.assertNotIn("record.txt", " ".join(response + velocity))

    def test_damping_in_every_spectra_title(self):
        self.put("rec.txt", text=RECORD_TEXT)
        cases = [(["--damping", "0.05"], "h = 0.05"), (["--damping", "0"], "h = 0"),
                 (["--damping", "2e-2"], "h = 0.02"), ([], "damping not given")]
        for args, damping in cases:
            with self.subTest(args=args):
                velocity, response = self.draw_svg(["--record", "rec.txt"] + args)
                self.assertIn("Response spectra: Test quake 2001, station X (rec.txt), "
                              + damping, response)
                for panel in ("Peak absolute acceleration", "Peak relative velocity",
                              "Peak absolute velocity", "Peak relative displacement"):
                    self.assertIn(panel + ", " + damping, response)

    def test_bad_damping_is_a_command_line_error(self):
        cases = [("0,05", "type 0.05 for 5 %"), ("-0,05", "type 0.05 for 5 %"),
                 ("5", "5 % is 0.05"), ("1", "5 % is 0.05"), ("-0.05", "5 % is 0.05"),
                 ("five", "not a number")]
        self.put("Ground-Vel.csv", fixture="Ground-Vel.csv")
        self.put("response.csv", fixture="response.csv")
        for text, fragment in cases:
            with self.subTest(damping=text):
                done = self.run_command(["--damping=" + text, "response.csv"])
                self.assertEqual(done.returncode, 2)
                self.assertIn(fragment, done.stderr)
                self.assertEqual(self.pictures_left(), [])

    def legend_rows(self, response_svg, names):
        """y (pixels from the top) of every legend entry of a spectra SVG:
        each text that begins with one of the names."""
        root = ElementTree.parse(response_svg).getroot()
        rows = []
        for group in root.iter(SVG_NS + "g"):
            for text in group.findall(SVG_NS + "text"):
                if "".join(text.itertext()).strip().split(" ")[0] in names:
                    match = re.search(r"translate\(([-\d.]+),([-\d.]+)\)",
                                      group.get("transform", ""))
                    rows.append(float(match.group(2)))
        return rows

    def test_legends_stay_outside_the_panels(self):
        module = load_script_module(self.script)
        self.put("rec.txt", text=RECORD_TEXT)
        self.draw_svg(["--record", "rec.txt", "--damping", "0.05"])
        # Long entries ("acc1 (30 missing)") take a second row of the key.
        self.put("Ground-Vel.csv", fixture="Ground-Vel.csv")
        self.put("response-asterisks.csv", fixture="response-asterisks.csv")
        done = self.run_command(["--svg", "--damping", "0.05", "response-asterisks.csv"])
        self.assertEqual(done.returncode, 0, done.stderr)
        cases = [("response.svg", ("N-S", "E-W", "UD")),
                 ("response-asterisks.svg", module.RESPONSE_COLUMNS[1:])]
        height = RESPONSE_SIZE[1]
        for picture, names in cases:
            rows = self.legend_rows(self.path(picture), names)
            self.assertEqual(len(rows), 12)  # three entries in each of four panels
            titles = [y for y, text in svg_positions(self.path(picture))
                      if text.startswith("Peak ")]
            self.assertEqual(len(titles), 4)
            for y in rows:
                for top, bottom in module.RESPONSE_ROWS:
                    with self.subTest(picture=picture, legend_y=y, panel=(top, bottom)):
                        self.assertFalse((1 - top) * height <= y <= (1 - bottom) * height,
                                         "a legend entry inside a panel")
                # nor on a line of a panel's title (a line of text is ~14 px)
                for title in titles:
                    with self.subTest(picture=picture, legend_y=y, title_y=title):
                        self.assertGreaterEqual(abs(y - title), 14, "a legend entry on a title")

    def test_each_legend_swatch_stands_before_its_own_name(self):
        # In a row of entries a swatch after its name sits next to the
        # following name, and reads as that one's.
        self.put("rec.txt", text=RECORD_TEXT)
        self.draw_svg(["--record", "rec.txt", "--damping", "0.05"])
        with open(self.path("response.svg")) as handle:
            groups = handle.read().split('<g id="gnuplot_plot_')[1:]
        self.assertEqual(len(groups), 12)
        for group in groups:
            label = re.search(r"translate\(([\d.]+),([\d.]+)\)[^>]*>\s*<text>([^<]+)</text>", group)
            swatch = re.search(r"d='M([\d.]+),([\d.]+) L([\d.]+),([\d.]+)", group)
            self.assertTrue(label and swatch)
            with self.subTest(entry=label.group(3)):
                self.assertLess(float(swatch.group(3)), float(label.group(1)))
                self.assertLess(float(label.group(1)) - float(swatch.group(3)), 20)

    def test_a_step_as_long_as_the_first_period_is_noted(self):
        cases = [("0.05 s step", 0.05, True), ("0.1 s step", 0.1, True),
                 ("0.02 s step", 0.02, False)]
        for name, step, noted in cases:
            with self.subTest(case=name):
                self.setUp()
                self.put("rec.txt", text=record_text(RECORD_HEADER, 50, step))
                velocity = fixture_text("Ground-Vel.csv").split("\n")
                for k in range(1, 51):  # the times of this step
                    fields = velocity[k].split(",")
                    fields[0] = "%8.4f" % ((k - 1) * step)
                    velocity[k] = ",".join(fields)
                self.put("Ground-Vel.csv", text="\n".join(velocity))
                self.put("response.csv", fixture="response.csv")
                done = self.run_command(["--svg", "--record", "rec.txt", "response.csv"])
                self.assertEqual(done.returncode, 0, done.stderr)
                texts = " ".join(svg_texts(self.path("response.svg")))
                self.assertEqual("as long as the first period" in texts, noted, texts)
                if noted:
                    self.assertIn("(%g s)" % step, texts)

    def test_unit_given_without_a_record(self):
        velocity, response = self.draw_svg(["--unit", "m/s2"])
        self.assertIn("vel1 (m/s)", velocity)
        for text in ("acceleration (m/s²)", "velocity (m/s)", "displacement (m)",
                     "acc1", "dis3"):
            self.assertIn(text, response)

    def test_without_unit_the_axes_say_record_unit(self):
        velocity, response = self.draw_svg([])
        self.assertIn("vel2 (record unit·s)", velocity)
        for text in ("acceleration (record unit)", "velocity (record unit·s)",
                     "displacement (record unit·s²)",
                     "Response spectra: response.csv, damping not given"):
            self.assertIn(text, response)

    def test_bad_unit_is_a_command_line_error(self):
        self.put("Ground-Vel.csv", fixture="Ground-Vel.csv")
        self.put("response.csv", fixture="response.csv")
        done = self.run_command(["--unit", "cm/s", "response.csv"])
        self.assertEqual(done.returncode, 2)
        self.assertIn("not an acceleration unit", done.stderr)
        self.assertEqual(self.pictures_left(), [])

    def test_y_labels_stay_inside_the_picture(self):
        # Tick labels of five digits and a sign, or of one character.
        cases = [("six-character ticks", 99999.99), ("five-digit ticks", 12345.67),
                 ("small values", 0.05)]
        for name, value in cases:
            for terminal in ("pngcairo", "png"):
                with self.subTest(case=name, terminal=terminal):
                    self.setUp()
                    self.put("Ground-Vel.csv", text=big_values(fixture_text("Ground-Vel.csv"), value))
                    self.put("response.csv", text=big_values(fixture_text("response.csv"), value))
                    done = self.run_command(["--unit", "cm/s2", "response.csv"],
                                            {"PLOT_RESULTS_PNG_TERMINAL": terminal})
                    self.assertEqual(done.returncode, 0, done.stderr)
                    velocity = PngImage(self.path("Ground-Vel.png"))
                    response = PngImage(self.path("response.png"))
                    for image in (velocity, response):
                        # Nothing on the left edge, but the y labels near it.
                        self.assertEqual(image.inked(0, 4, 0, image.height), 0)
                        self.assertGreater(image.inked(4, 40, 60, image.height - 60), 100)
                    # The right column's y labels keep clear of the left
                    # panels (whose right border is at x = 485).
                    for top, bottom in ((100, 560), (575, 905)):
                        self.assertEqual(response.inked(488, 500, top, bottom), 0)
                        self.assertGreater(response.inked(500, 560, top, bottom), 100)


# ------------------------------------------------------------ errors

FAKE_GNUPLOT = r'''#!/usr/bin/env python3
# Draws the velocity picture with the real gnuplot, then fails half-way
# through the response spectra picture, leaving a partial file behind.
import re, subprocess, sys
script = open(sys.argv[1]).read()
if "Response" not in script:
    sys.exit(subprocess.call([%r, sys.argv[1]]))
output = re.search(r"set output '((?:[^']|'')*)'", script).group(1)
with open(output.replace("''", "'"), "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n half")
sys.stderr.write("simulated failure\n")
sys.exit(1)
'''


class ErrorTests(CommandTestCase):

    def test_bad_input_fails_without_pictures(self):
        velocity = fixture_text("Ground-Vel.csv")
        response = fixture_text("response.csv")
        header_only = velocity.split("\n")[0] + "\n"
        # (name, {file: text or None for fixture}, arguments,
        #  environment, exit status, fragments expected on stderr)
        cases = [
            ("response file missing", {"Ground-Vel.csv": velocity},
             ["nothere.csv"], {}, 1, ["nothere.csv", "not found"]),
            ("default velocity file missing", {"r.csv": response},
             ["r.csv"], {}, 1, ["Ground-Vel.csv", "not found",
                                "--velocity"]),
            ("named velocity file missing", {"r.csv": response},
             ["--velocity", "v/none.csv", "r.csv"], {}, 1,
             ["v/none.csv", "not found"]),
            ("response file is a folder", {"Ground-Vel.csv": velocity,
                                           "d/x.csv": response},
             ["d"], {}, 1, ["'d'", "folder"]),
            ("velocity file given as response file",
             {"Ground-Vel.csv": velocity}, ["Ground-Vel.csv"], {}, 1,
             ["Ground-Vel.csv: line 1", "wrong header"]),
            ("wrong velocity header",
             {"Ground-Vel.csv": replace_line(
                 velocity, 1, " time(s), vel1, vel2, vel4"),
              "r.csv": response},
             ["r.csv"], {}, 1, ["Ground-Vel.csv: line 1", "wrong header"]),
            ("response header without its first name",
             {"Ground-Vel.csv": velocity,
              "r.csv": replace_line(response, 1, response.split("\n")[0]
                                    .replace(" period(s),", ""))},
             ["r.csv"], {}, 1, ["r.csv: line 1", "wrong header"]),
            ("response row with a field too few",
             {"Ground-Vel.csv": velocity,
              "r.csv": replace_line(response, 7, response.split("\n")[6]
                                    .rsplit(",", 1)[0])},
             ["r.csv"], {}, 1, ["r.csv: line 7", "12 fields, expected 13"]),
            ("velocity row with a field too many",
             {"Ground-Vel.csv": replace_line(
                 velocity, 5, velocity.split("\n")[4] + ",    0.00"),
              "r.csv": response},
             ["r.csv"], {}, 1,
             ["Ground-Vel.csv: line 5", "5 fields, expected 4"]),
            ("word in a velocity field",
             {"Ground-Vel.csv": replace_field(velocity, 12, 3, "     abc"),
              "r.csv": response},
             ["r.csv"], {}, 1,
             ["Ground-Vel.csv: line 12", "vel2", "'abc' is not a number"]),
            ("partly asterisks in a response field",
             {"Ground-Vel.csv": velocity,
              "r.csv": replace_field(response, 200, 9, "  12****")},
             ["r.csv"], {}, 1, ["r.csv: line 200", "Avel2", "12****"]),
            ("empty response field",
             {"Ground-Vel.csv": velocity,
              "r.csv": replace_field(response, 100, 13, "        ")},
             ["r.csv"], {}, 1, ["r.csv: line 100", "dis3", "empty field"]),
            # The program's file has one row for each of its 300 periods.
            ("response file cut short (head -50)",
             {"Ground-Vel.csv": velocity,
              "r.csv": "\n".join(response.split("\n")[:50]) + "\n"},
             ["r.csv"], {}, 1, ["r.csv holds 49 period rows", "writes 300", "cut short"]),
            ("blank line between rows",
             {"Ground-Vel.csv": replace_line(velocity, 20, ""),
              "r.csv": response},
             ["r.csv"], {}, 1, ["Ground-Vel.csv: line 20", "empty line"]),
            ("header only", {"Ground-Vel.csv": header_only,
                             "r.csv": response},
             ["r.csv"], {}, 1, ["Ground-Vel.csv", "no data rows"]),
            ("empty file", {"Ground-Vel.csv": velocity, "r.csv": ""},
             ["r.csv"], {}, 1, ["r.csv", "empty"]),
            ("zero period", {"Ground-Vel.csv": velocity,
                             "r.csv": replace_field(response, 2, 1,
                                                    "  0.0000")},
             ["r.csv"], {}, 1, ["r.csv: line 2", "not positive"]),
            ("gnuplot missing",
             {"Ground-Vel.csv": velocity, "r.csv": response},
             ["r.csv"], {"GNUPLOT": "/nonexistent/gnuplot"}, 1,
             ["gnuplot not found"]),
            ("gnuplot fails on the second picture",
             {"Ground-Vel.csv": velocity, "r.csv": response},
             ["--outdir", "out", "r.csv"], {"GNUPLOT": "FAKE"}, 1,
             ["gnuplot failed", "simulated failure"]),
            ("unknown PNG terminal asked for",
             {"Ground-Vel.csv": velocity, "r.csv": response},
             ["r.csv"], {"PLOT_RESULTS_PNG_TERMINAL": "jpeg"}, 1,
             ["PLOT_RESULTS_PNG_TERMINAL"]),
            ("velocity file of a record with more samples",
             {"Ground-Vel.csv": velocity, "r.csv": response,
              "rec.txt": record_text(RECORD_HEADER, 51, 0.01)},
             ["--record", "rec.txt", "r.csv"], {}, 1,
             ["Ground-Vel.csv holds 50 samples", "'rec.txt' has 51",
              "not written by a run of this record"]),
            ("velocity file of a record with fewer samples, over two lines each",
             {"Ground-Vel.csv": velocity, "r.csv": response,
              "rec.txt": record_text(RECORD_HEADER, 49, 0.01).replace(" 2 3\n", "\n2 3\n")},
             ["--record", "rec.txt", "r.csv"], {}, 1,
             ["Ground-Vel.csv holds 50 samples", "'rec.txt' has 49"]),
            ("velocity file of a record with another step",
             {"Ground-Vel.csv": velocity, "r.csv": response,
              "rec.txt": record_text(RECORD_HEADER, 50, 0.02)},
             ["--record", "rec.txt", "r.csv"], {}, 1,
             ["Ground-Vel.csv has a step of 0.0100 s", "'rec.txt' one of 0.02 s"]),
            ("velocity file named with --velocity, of another record",
             {"v.csv": velocity, "r.csv": response,
              "rec.txt": record_text(RECORD_HEADER, 3000, 0.01)},
             ["--record", "rec.txt", "--velocity", "v.csv", "r.csv"], {}, 1,
             ["v.csv holds 50 samples", "'rec.txt' has 3000"]),
            ("record that cannot be read",
             {"Ground-Vel.csv": velocity, "r.csv": response,
              "rec.txt": RECORD_HEADER + "0.00 1 x 3\n"},
             ["--record", "rec.txt", "r.csv"], {}, 1, ["rec.txt: line 5", "'x'"]),
            ("no arguments", {}, [], {}, 2, ["usage:", "SPECTRA_FILE"]),
            ("unknown option", {"r.csv": response},
             ["--colour", "r.csv"], {}, 2, ["usage:", "--colour"]),
        ]
        real_gnuplot = shutil.which("gnuplot") or "gnuplot"
        for name, files, args, env, status, fragments in cases:
            with self.subTest(case=name):
                self.setUp()
                for target, text in files.items():
                    self.put(target, text=text)
                if env.get("GNUPLOT") == "FAKE":
                    fake = self.put("fake-gnuplot",
                                    text=FAKE_GNUPLOT % real_gnuplot)
                    os.chmod(fake, 0o755)
                    env = dict(env, GNUPLOT=fake)
                done = self.run_command(args, env)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertEqual(done.stdout, "")
                for fragment in fragments:
                    self.assertIn(fragment, done.stderr)
                self.assertEqual(self.pictures_left(), [],
                                 "a picture was left behind")

    def test_version(self):
        with open(os.path.join(HERE, "..", "..", "VERSION")) as handle:
            version = handle.read().strip()
        done = self.run_command(["--version"])
        self.assertEqual((done.returncode, done.stdout), (0, "plot-results %s\n" % version))
        # In a release archive the command lies beside VERSION.
        archive = self.path("archive")
        os.makedirs(archive)
        shutil.copy(self.script, archive)
        self.put("archive/VERSION", text="9.8.7\n")
        done = subprocess.run([os.path.join(archive, "plot-results"), "--version"],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              universal_newlines=True)
        self.assertEqual((done.returncode, done.stdout), (0, "plot-results 9.8.7\n"))
        os.remove(os.path.join(archive, "VERSION"))
        done = subprocess.run([os.path.join(archive, "plot-results"), "--version"],
                              stdout=subprocess.PIPE, universal_newlines=True)
        self.assertIn("version unknown", done.stdout)

    def test_help(self):
        done = self.run_command(["--help"])
        self.assertEqual(done.returncode, 0)
        for word in ("usage:", "--velocity", "--outdir", "--svg", "--record", "--unit",
                     "SPECTRA_FILE", "1000x900", "1000x1000"):
            self.assertIn(word, done.stdout)


def main():
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--script", default=SCRIPT)
    known, rest = parser.parse_known_args()
    CommandTestCase.script = os.path.abspath(known.script)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
