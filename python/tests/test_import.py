"""rura.import_files against rura-import: the record the command writes, read
as the program reads it, must be the module's record (samples, step,
header, names); what the command refuses, the module refuses with the
command's message."""

import shutil
import warnings

import numpy as np
import pytest

import rura
from conftest import KNET_FIXTURES, run_program

KNET = ["FIX0010001010000.NS", "FIX0010001010000.EW", "FIX0010001010000.UD"]

# (input files, command options, import_files keyword arguments)
CASES = [
    (KNET, [], {}),
    (["FIX-H1.AT2", "FIX-H2.AT2", "FIX-UP.AT2"], ["--unit", "g"], dict(unit="g")),
    (["FIX-H1.AT2", "FIX-H2.AT2"], ["--unit", "m/s2"], dict(unit="m/s2")),
    (["FIX.V2c"], [], {}),
    (["FIXH010001010000.NS2", "FIXH010001010000.EW2", "FIXH010001010000.UD2"],
     ["--start", "0.02", "--end", "0.1"], dict(start=0.02, end=0.1)),
    (["spreadsheet.csv"], ["--input-unit", "g", "--columns", "4,2"], dict(input_unit="g", columns=(4, 2))),
    (["semicolons.csv"], ["--decimal-comma", "--unit", "mm/s2"], dict(decimal_comma=True, unit="mm/s2")),
    (["direct-cm.txt"], ["--format", "columns"], dict(format="columns")),
]


@pytest.fixture
def folder(tmp_path, monkeypatch):
    """A fresh folder holding copies of the fixtures, the current one."""
    for f in KNET_FIXTURES.iterdir():
        shutil.copyfile(f, tmp_path / f.name)
    monkeypatch.chdir(tmp_path)
    return tmp_path


@pytest.mark.parametrize("files,args,kwargs", CASES, ids=[" ".join(c[0] + c[1]) for c in CASES])
def test_import_equals_the_commands_record(folder, files, args, kwargs):
    run = run_program("rura-import", folder, [*files, *args, "-o", "out.txt"])
    assert run.status == 0, run.stderr
    expected = rura.read_record("out.txt")
    (folder / "out.txt").unlink()
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        record = rura.import_files(files, **kwargs)
    assert record.acc.tobytes() == expected.acc.tobytes()
    assert record.dt == expected.dt
    assert record.header == expected.header and record.names == expected.names
    notes = [line for line in run.stderr.splitlines() if line.startswith("rura-import: note:")]
    assert [str(w.message) for w in caught] == [n.replace("note: ", "", 1) for n in notes]
    assert sorted(p.name for p in folder.iterdir()) == sorted(f.name for f in KNET_FIXTURES.iterdir())


def test_knet_header_and_names(folder):
    record = rura.import_files(KNET)
    assert record.names == ("NS", "EW", "UD")
    assert record.header[0] == "K-NET ASCII: " + ", ".join(KNET)
    assert record.header[-1] == "unit: cm/s2"


REFUSED = [
    (["missing.AT2"], {}),
    (["FIX-H1.AT2", "FIX0010001010000.NS"], {}),
    (["no-time.txt"], dict(format="columns")),
    (["FIX-H1.AT2"], dict(start=5.0)),
    (["FIX-H1.AT2"], dict(format="knet")),
]


@pytest.mark.parametrize("files,kwargs", REFUSED, ids=[" ".join(c[0]) + str(c[1]) for c in REFUSED])
def test_refused_import_raises_the_commands_message(folder, files, kwargs):
    args = []
    for name, value in kwargs.items():
        args += [f"--{name}", str(value)]
    run = run_program("rura-import", folder, [*files, *args, "-o", "out.txt"])
    assert run.status == 1
    with pytest.raises(rura.RecordError) as e:
        rura.import_files(files, **kwargs)
    assert str(e.value) + "\n" == run.stderr
    assert not (folder / "out.txt").exists()


BAD_ARGUMENTS = [
    (dict(paths=[]), "paths: expected one to three file names, got 0"),
    (dict(paths=["a", "b", "c", "d"]), "paths: expected one to three file names, got 4"),
    (dict(paths=[3]), "paths: expected a file name, got 3"),
    (dict(paths="a\0b"), "paths: contains a NUL character"),
    (dict(paths="a", unit="gal"), "unit: 'gal' is not one of cm/s2, m/s2, mm/s2, g"),
    (dict(paths="a", input_unit="ft/s2"), "input_unit: 'ft/s2' is not one of"),
    (dict(paths="a", format="sac"), "format: 'sac' is not one of peer, knet, cosmos, esm, geonet, csmip, smc, columns"),
    (dict(paths="a", dt=0), "dt: must be positive, got 0.0"),
    (dict(paths="a", dt=float("nan")), "dt: must be finite, got nan"),
    (dict(paths="a", start=-1), "start: must not be negative, got -1.0"),
    (dict(paths="a", end="soon"), "end: expected a number, got 'soon'"),
    (dict(paths="a", columns=(0, 2)), "columns: expected one to three column numbers from 1"),
    (dict(paths="a", columns=(1.5,)), "columns: expected one to three column numbers from 1"),
    (dict(paths="a", columns="x"), "columns: expected column numbers, got 'x'"),
    (dict(paths="a", window="weak"), "window: 'weak' is not one of strong"),
]


@pytest.mark.parametrize("kwargs,message", BAD_ARGUMENTS, ids=[m for _, m in BAD_ARGUMENTS])
def test_bad_import_argument_raises_value_error_naming_it(kwargs, message):
    with pytest.raises(ValueError) as e:
        rura.import_files(**kwargs)
    assert str(e.value).startswith(message)


def test_notes_come_as_warnings_and_before_a_failure(folder):
    # Components of different lengths are cut to the shortest, with a note.
    (folder / "a.csv").write_text("time,NS\n0,1\n0.01,2\n0.02,3\n0.03,4\n0.04,5\n")
    (folder / "b.csv").write_text("time,EW\n0,-1\n0.01,-2\n0.02,-3\n0.03,-4\n")
    run = run_program("rura-import", folder, ["a.csv", "b.csv", "-o", "out.txt"])
    assert run.status == 0 and "note:" in run.stderr
    expected = rura.read_record("out.txt")
    with pytest.warns(UserWarning) as caught:
        record = rura.import_files(["a.csv", "b.csv"])
    assert [str(w.message) + "\n" for w in caught] == [run.stderr.replace("note: ", "", 1)]
    assert record.acc.tobytes() == expected.acc.tobytes() and len(record) == 4

    # A failure found after a note: the note comes first, as the command tells it.
    run = run_program("rura-import", folder, ["a.csv", "b.csv", "--start", "1", "-o", "late.txt"])
    assert run.status == 1 and run.stderr.startswith("rura-import: note:")
    with pytest.raises(rura.RecordError) as e:
        rura.import_files(["a.csv", "b.csv"], start=1)
    assert str(e.value) + "\n" == run.stderr
