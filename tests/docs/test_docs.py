#!/usr/bin/env python3
"""Tests of the documentation and of the release archives' folders.

Usage: test_docs.py [unittest arguments, e.g. LinkTests]

LinkTests: every link of README.md and docs/*.md leads to a file and a
heading that exist (check_links.py), and the checker finds broken ones.
ArchiveTests: scripts/dist-folder puts together each archive's folder (with
stand-in programs); its texts name what it holds, and the Windows texts are
written for Windows.
FormatListTests: every list of the formats rura-import reads, in the README,
docs/*.md (the archives' READMEs among them) and the page, names every row of
the importer's format table (src/import/format_table.cpp).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
import check_links  # noqa: E402


class LinkTests(unittest.TestCase):

    def test_anchors_of_headings(self):
        cases = [("Importing records from strong-motion databases",
                  "importing-records-from-strong-motion-databases"),
                 ("What the numbers mean", "what-the-numbers-mean"),
                 ("PEER NGA: three `.AT2` files, in g", "peer-nga-three-at2-files-in-g"),
                 ("Records longer than 33000 samples", "records-longer-than-33000-samples"),
                 ("In a web browser", "in-a-web-browser")]
        for heading, anchor in cases:
            with self.subTest(heading=heading):
                self.assertEqual(check_links.anchor(heading), anchor)

    def test_broken_links_are_found(self):
        with tempfile.TemporaryDirectory() as folder:
            os.makedirs(os.path.join(folder, "docs"))
            with open(os.path.join(folder, "docs", "other.md"), "w") as handle:
                handle.write("# Other\n\n## A part\n\n```\n## not a heading\n```\n")
            with open(os.path.join(folder, "README.md"), "w") as handle:
                handle.write(
                    "# Top\n\n## Importing records from databases\n\n"
                    "[good](#importing-records-from-databases) [bad](#importing-records)\n"
                    "[file](docs/other.md) [part](docs/other.md#a-part)\n"
                    "[no part](docs/other.md#not-a-heading) [no file](docs/none.md)\n"
                    "[web](https://example.org/x#y) `[in code](nowhere.md)`\n"
                    "```\n[in a block](nowhere.md)\n```\n")
            found = check_links.broken_links(os.path.join(folder, "README.md"))
        self.assertEqual([target for target, _ in found],
                         ["#importing-records", "docs/other.md#not-a-heading", "docs/none.md"])

    def test_every_link_of_the_documentation_leads_somewhere(self):
        done = subprocess.run([sys.executable, os.path.join(HERE, "check_links.py"), ROOT],
                              stdout=subprocess.PIPE, universal_newlines=True)
        self.assertEqual(done.returncode, 0, done.stdout)


def folder_files(folder):
    """Every file and folder directly in folder, folders with a slash."""
    return sorted(name + ("/" if os.path.isdir(os.path.join(folder, name)) else "")
                  for name in os.listdir(folder))


def table_names(text, heading):
    """The names in backticks at the start of each row or item of the
    table or list below heading, up to the next heading."""
    part = text[text.index(heading) + len(heading):]
    part = part[:part.find("\n#")] if "\n#" in part else part
    names = []
    for line in part.splitlines():
        match = re.match(r"^(?:\| |- )(.*?)(?: \||:|$)", line)
        if match:
            names += re.findall(r"`([^`]+)`", match.group(1))
    return names


class DemoTests(unittest.TestCase):
    """`make demo` makes a build folder of its own: it must build every
    program the README then runs from build/."""

    def test_demo_builds_every_program_the_readme_runs(self):
        with open(os.path.join(ROOT, "Makefile"), encoding="utf-8") as handle:
            makefile = handle.read()
        recipe = makefile[makefile.index("\ndemo:"):]
        recipe = recipe[:recipe.index("\n\n")]
        built = set(re.search(r"--target ([^\n]+)", recipe).group(1).split())
        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as handle:
            used = set(re.findall(r"\bbuild/(rura-[A-Za-z]+)\b", handle.read()))
        self.assertTrue(used)
        self.assertEqual(used - built, set())


class ArchiveTests(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls._tmp = tempfile.TemporaryDirectory(prefix="dist-test-")
        programs = os.path.join(cls._tmp.name, "build")
        os.makedirs(programs)
        listed = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "dist-folder"),
                                 "--programs"], stdout=subprocess.PIPE, universal_newlines=True,
                                check=True).stdout.split()
        for name in listed + [name + ".exe" for name in listed]:
            with open(os.path.join(programs, name), "w") as handle:
                handle.write("stand-in\n")
        cls.folders = {}
        for kind in ("linux", "windows"):
            out = os.path.join(cls._tmp.name, kind)
            subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "dist-folder"),
                            kind, programs, out], check=True)
            cls.folders[kind] = out

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    def read(self, kind, name):
        with open(os.path.join(self.folders[kind], name), "rb") as handle:
            return handle.read().decode("utf-8")

    def test_windows_texts_are_written_for_windows(self):
        for name in ("README.txt", "IMPORT.txt", "answers.txt"):
            with self.subTest(file=name):
                text = self.read("windows", name)
                self.assertEqual(text.count("\n"), text.count("\r\n"), "a line end without CR")
                for word in (r"build/", r"\bhead\b", r"\bsed\b", r"\bawk\b", r"\bmake\b",
                             r"\bprintf\b", r"\./rura", r"first 40 characters",
                             r"For developers", r"MinGW", r"Wine\b"):
                    self.assertIsNone(re.search(word, text), "%s says %s" % (name, word))
        readme = self.read("windows", "README.txt")
        for fragment in ("rura-import.exe", "BH1.AT2", "BHZ.AT2 -o record.txt", "33000",
                         "at most 40 characters", "Enter Damping Factor", "cm/s²",
                         "-web.zip", "IMPORT.txt", "0.05"):
            self.assertIn(fragment, readme)
        self.assertIn("rura-import.exe import-examples\\FIX-H1.AT2", self.read("windows", "IMPORT.txt"))

    def test_each_readme_names_what_its_archive_holds(self):
        cases = [("linux", "README.md", "## What is in this archive"),
                 ("windows", "README.txt", "What the archive holds:")]
        for kind, readme, heading in cases:
            with self.subTest(archive=kind):
                named = set()
                for entry in table_names(self.read(kind, readme), heading):
                    named.add(entry.replace("\\", "/"))
                self.assertEqual(sorted(named), folder_files(self.folders[kind]))

    def test_linux_import_examples_run_from_the_archive(self):
        text = self.read("linux", "IMPORT.md")
        self.assertNotIn("build/", text)
        self.assertNotIn("examples/import/", text)
        for path in re.findall(r"import-examples/([A-Za-z0-9_-]+\.[A-Za-z0-9]+)", text):
            with self.subTest(file=path):
                self.assertTrue(os.path.exists(
                    os.path.join(self.folders["linux"], "import-examples", path)))

    def test_every_archive_carries_the_licence(self):
        with open(os.path.join(ROOT, "LICENSE"), encoding="utf-8") as handle:
            licence = handle.read()
        self.assertTrue(licence.startswith("MIT License\n"))
        self.assertEqual(self.read("linux", "LICENSE"), licence)
        self.assertEqual(self.read("windows", "LICENSE.txt").replace("\r\n", "\n"), licence)
        # The wheel's metadata and the page: the About names it and the web
        # build puts it beside the page.
        with open(os.path.join(ROOT, "pyproject.toml"), encoding="utf-8") as handle:
            project = handle.read()
        self.assertIn('license = {text = "MIT"}', project)
        self.assertIn("License :: OSI Approved :: MIT License", project)
        with open(os.path.join(ROOT, "web", "index.html"), encoding="utf-8") as handle:
            page = handle.read()
        self.assertRegex(page, r'(?s)<footer class="about">.*MIT licence.*href="LICENSE"')
        with open(os.path.join(ROOT, "Makefile"), encoding="utf-8") as handle:
            self.assertIn("cp LICENSE $(WEB_PAGE)/LICENSE", handle.read())

    def test_scripts_in_the_linux_archive_tell_their_version(self):
        with open(os.path.join(ROOT, "VERSION")) as handle:
            version = handle.read().strip()
        done = subprocess.run([os.path.join(self.folders["linux"], "plot-results"), "--version"],
                              stdout=subprocess.PIPE, universal_newlines=True)
        self.assertEqual(done.stdout, "plot-results %s\n" % version)


def format_labels():
    """The short names of the format table's rows ("PEER", "K-NET", ...), as
    src/import/format_table.cpp defines them."""
    with open(os.path.join(ROOT, "src", "import", "format_table.cpp")) as handle:
        source = handle.read()
    return [m.group(1) for m in re.finditer(
        r'FileFormat\{"\w+",\s*"\w*",\s*"([^"]+)",\s*"[^"]+"', source)]


def named_labels(text, labels):
    """The labels `text` names, each as a word of its own ("SMC", not "SMCX")."""
    return [l for l in labels if re.search(r"(?<![\w-])" + re.escape(l) + r"(?![\w-])", text)]


# A paragraph about some formats only (those that state a filter, say)
# carries this comment; any other that names three formats or more is a
# list of the formats read.
SOME_FORMATS = "<!-- some formats -->"


class FormatListTests(unittest.TestCase):
    def documents(self):
        # The commands' help too: its FILE paragraph lists the formats read.
        names = ["README.md", os.path.join("web", "index.html"),
                 os.path.join("src", "import", "import_options.cpp"),
                 os.path.join("src", "spectra_cli", "spectra_options.cpp")]
        names += [os.path.join("docs", n) for n in sorted(os.listdir(os.path.join(ROOT, "docs")))
                  if n.endswith(".md")]
        return names

    def test_the_table_is_read(self):
        labels = format_labels()
        self.assertGreaterEqual(len(labels), 7)
        for label in ("PEER", "K-NET", "COSMOS", "SMC"):
            self.assertIn(label, labels)

    def test_every_list_of_formats_names_every_format(self):
        labels = format_labels()
        for name in self.documents():
            with open(os.path.join(ROOT, name), encoding="utf-8") as handle:
                text = handle.read()
            for paragraph in re.split(r"\n\s*\n", text):
                named = named_labels(paragraph, labels)
                if len(named) < 3 or SOME_FORMATS in paragraph:
                    continue
                with self.subTest(document=name, paragraph=paragraph[:80]):
                    self.assertEqual([l for l in labels if l not in named], [],
                                     "a list of formats that leaves some out")

    def test_a_short_list_is_found(self):
        labels = format_labels()
        self.assertEqual(named_labels("PEER, K-NET/KiK-net, COSMOS or column files", labels),
                         ["PEER", "K-NET", "COSMOS"])
        self.assertEqual(named_labels("USGS SMC, CSMIP Volume 2 and GeoNet .V2A, ESM ASCII", labels),
                         ["ESM", "GeoNet", "CSMIP", "SMC"])


class ArchiveRunTests(unittest.TestCase):
    """The Linux archive as a user meets it: put together from this build's
    programs, packed and unpacked into a fresh folder, then every command of
    its README.md run there as written, in order, with nothing of the
    repository on the PATH (RURA_PROGRAMS names the build's folder)."""

    def test_readme_commands_run_in_the_unpacked_archive(self):
        programs = os.environ.get("RURA_PROGRAMS")
        if not programs:
            self.skipTest("RURA_PROGRAMS (the folder of the built programs) not set")
        with tempfile.TemporaryDirectory(prefix="archive-run-") as top:
            folder = os.path.join(top, "rura-vUv-linux")
            subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "dist-folder"), "linux",
                            programs, folder], check=True)
            subprocess.run(["tar", "-C", top, "-czf", folder + ".tar.gz", "rura-vUv-linux"], check=True)
            shutil.rmtree(folder)
            user = os.path.join(top, "user")
            os.makedirs(user)
            subprocess.run(["tar", "-xzf", folder + ".tar.gz"], cwd=user, check=True)
            here = os.path.join(user, "rura-vUv-linux")
            with open(os.path.join(here, "README.md"), encoding="utf-8") as handle:
                readme = handle.read()
            commands = [line for block in re.findall(r"```\n(.*?)```", readme, re.S)
                        for line in block.splitlines() if line.startswith(("./", "printf "))]
            self.assertGreaterEqual(len(commands), 6, commands)
            env = {"PATH": "/usr/bin:/bin", "HOME": top, "LC_ALL": "C.UTF-8"}
            for command in commands:
                if "plot-results" in command and shutil.which("gnuplot") is None:
                    continue
                with self.subTest(command=command):
                    done = subprocess.run(["/bin/sh", "-c", command], cwd=here, env=env,
                                          stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                          universal_newlines=True, timeout=300)
                    self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                    self.assertNotIn("Traceback", done.stderr)
            for name in ("Ground-Vel.csv", "synthetic-spectra.csv", "peer-record.txt",
                         "peer-spectra.csv", os.path.join("results", "flatfile.csv")):
                self.assertTrue(os.path.isfile(os.path.join(here, name)), name)
            with open(os.path.join(ROOT, "VERSION")) as handle:
                version = handle.read().strip()
            with open(os.path.join(here, "results", "flatfile.csv")) as handle:
                flat = handle.read().splitlines()
            self.assertEqual(len(flat), 1 + 3 + 1 if flat[1].startswith(",") else 1 + 3, flat)
            for row in flat[1:]:
                if not row.startswith(","):  # a units row has no name
                    self.assertIn(",ok,", row)
                    self.assertIn(version, row)
            done = subprocess.run([os.path.join(here, "run-batch"), "--version"], env=env,
                                  stdout=subprocess.PIPE, universal_newlines=True)
            self.assertEqual(done.stdout, "run-batch %s\n" % version)


if __name__ == "__main__":
    unittest.main(verbosity=2)
