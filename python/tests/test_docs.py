"""The examples of the documentation run as written: the notebook of
docs/python.md (each python cell, then the text cell after it is what it
prints), and the example of every docstring (doctest)."""

import contextlib
import doctest
import io
import os
import re

import pytest

import rura
from conftest import ROOT

CELL = re.compile(r"```(python|text)\n(.*?)```", re.S)


def notebook_cells():
    """(code, expected output or None) for each python cell of docs/python.md."""
    cells = CELL.findall((ROOT / "docs" / "python.md").read_text())
    out = []
    for i, (kind, body) in enumerate(cells):
        if kind == "python":
            follows = cells[i + 1] if i + 1 < len(cells) else None
            out.append((body, follows[1] if follows and follows[0] == "text" else None))
    return out


def test_notebook_of_the_python_page(tmp_path, monkeypatch):
    (tmp_path / "examples").symlink_to(ROOT / "examples")
    monkeypatch.chdir(tmp_path)
    cells = notebook_cells()
    assert len(cells) >= 3
    namespace = {}
    for code, expected in cells:
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            exec(compile(code, "docs/python.md", "exec"), namespace)
        if expected is not None:
            assert printed.getvalue() == expected
    # The picture is drawn where matplotlib is installed, and only there.
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        assert not (tmp_path / "rotd50.png").exists()
    else:
        assert (tmp_path / "rotd50.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


def test_readme_example():
    text = (ROOT / "README.md").read_text()
    section = text[text.index("## From Python"):]
    code, expected = CELL.findall(section)[:2]
    assert code[0] == "python" and expected[0] == "text"
    printed = io.StringIO()
    cwd = os.getcwd()
    os.chdir(ROOT)
    try:
        with contextlib.redirect_stdout(printed):
            exec(compile(code[1], "README.md", "exec"), {})
    finally:
        os.chdir(cwd)
    assert printed.getvalue() == expected[1]


def test_docstring_examples(monkeypatch):
    monkeypatch.chdir(ROOT)
    finder = doctest.DocTestFinder()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    tests = [t for t in finder.find(rura, "rura", globs={"rura": rura}) if t.examples]
    documented = {t.name.split(".")[-1] for t in tests}
    for name in ("rura", "Record", "read_record", "import_files", "program_spectra",
                 "ground_velocity", "spectra", "kernels", "chosen_kernel"):
        assert name in documented, f"{name} has no example"
    for t in tests:
        runner.run(t)
    assert runner.failures == 0


def test_formats_table_is_the_format_table():
    # The table of docs/python.md lists every format import_files() takes,
    # in the order of the C++ table, with its names and first header value.
    text = (ROOT / "docs" / "python.md").read_text()
    table = text[text.index("| format= | the files | first header value |"):].split("\n\n")[0]
    rows = [line.split("|")[1:-1] for line in table.splitlines()[2:]]
    documented = []
    for names, _, display in rows:
        found = re.findall(r"`([^`]+)`", names)
        documented.append((found[0], found[1] if len(found) > 1 else "", display.strip()))
    assert documented == [(f.name, f.alias, f.display) for f in rura.file_formats()]
