"""rura.import_files against rura-import: the record the command writes, read
as the program reads it, must be the module's record (samples, step,
header, names); what the command refuses, the module refuses with the
command's message."""

import json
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
    # The notes of the import itself; the one about the program's two
    # decimals concerns its written files, which the module does not make.
    notes = [line for line in run.stderr.splitlines()
             if line.startswith("rura-import: note:") and "two decimals" not in line]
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


# (import_files keyword arguments, the command's options for the same
# request or None where it has none, the start of the ValueError's message).
# What the command refuses as usage (exit status 2), the module refuses as
# a ValueError, by the same check.
BAD_ARGUMENTS = [
    (dict(paths=[]), None, "paths: expected one to three file names, got 0"),
    (dict(paths=["a", "b", "c", "d"]), None, "paths: expected one to three file names, got 4"),
    (dict(paths=[3]), None, "paths: expected a file name, got 3"),
    (dict(paths="a\0b"), None, "paths: a name holds a NUL character"),
    (dict(paths="a", unit="furlong"), ["--unit", "furlong"],
     'unit: unknown unit "furlong" (cm/s2, m/s2, mm/s2 or g)'),
    (dict(paths="a", unit=None), None, "unit: expected a string, got None"),
    (dict(paths="a", input_unit="ft/s2"), ["--input-unit", "ft/s2"], 'input_unit: unknown unit "ft/s2"'),
    (dict(paths="a", format="sac"), ["--format", "sac"],
     'format: unknown format "sac" (peer, knet, cosmos, esm, geonet, csmip, smc, record or columns)'),
    (dict(paths="a", dt=0), ["--dt", "0"], "dt: must be a positive number of seconds, not 0"),
    (dict(paths="a", dt=float("nan")), ["--dt", "nan"], "dt: must be a positive number of seconds, not nan"),
    (dict(paths="a", dt="0.01"), None, "dt: expected a number, got '0.01'"),
    (dict(paths="a", start=-1), ["--start", "-1"], "start: must be a time in seconds, not -1"),
    (dict(paths="a", end="soon"), ["--end", "soon"], "end: expected a number, got 'soon'"),
    (dict(paths="a", start=2, end=1), ["--start", "2", "--end", "1"], "end: must come after start"),
    (dict(paths="a", columns=(0, 2)), ["--columns", "0,2"], "columns: takes column numbers from 1"),
    (dict(paths="a", columns=(1, 2, 3, 4)), ["--columns", "1,2,3,4"], "columns: takes one to three"),
    (dict(paths="a", columns=(1.5,)), ["--columns", "1.5"], "columns: expected column numbers counted from 1"),
    (dict(paths="a", columns=(2.0,)), None, "columns: expected column numbers counted from 1"),
    (dict(paths="a", columns="x"), None, "columns: expected column numbers counted from 1, e.g. (2, 3, 4), got 'x'"),
    (dict(paths="a", columns="12"), None, "columns: expected column numbers counted from 1, e.g. (2, 3, 4), got '12'"),
    (dict(paths="a", columns=(True, 2)), None, "columns: expected column numbers counted from 1"),
    (dict(paths="a", decimal_comma="no"), None, "decimal_comma: expected True or False, got 'no'"),
    (dict(paths="a", window="weak"), ["--window", "weak"], 'window: takes only "strong", not "weak"'),
    (dict(paths="a", window=True), None, "window: expected a string, got True"),
    (dict(paths="FIX-H1.AT2", format="peer", input_unit="g"), ["--format", "peer", "--input-unit", "g"],
     "input_unit: is for delimited columns"),
    (dict(paths="FIX-H1.AT2", input_unit="g"), ["--input-unit", "g"],
     "rura-import: FIX-H1.AT2: --input-unit is for delimited columns; this PEER NGA AT2 file states its unit"),
]


@pytest.mark.parametrize("kwargs,args,message", BAD_ARGUMENTS, ids=[m for _, _, m in BAD_ARGUMENTS])
def test_bad_import_argument_raises_value_error_naming_it(folder, kwargs, args, message):
    with pytest.raises(ValueError) as e:
        rura.import_files(**kwargs)
    assert str(e.value).startswith(message)
    if args is not None:
        paths = kwargs["paths"]
        run = run_program("rura-import", folder, [paths, *args, "-o", "out.txt"])
        assert run.status == 2, run.stderr
        assert not (folder / "out.txt").exists()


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


def long_record(path, n=33010):
    """Delimited columns of n samples at 0.01 s, a burst in the middle."""
    rng = np.random.default_rng(31)
    t = np.arange(n) * 0.01
    acc = rng.normal(0, 1, (n, 3)) * (1 + 50 * np.exp(-((np.arange(n) - 20000) / 300.0) ** 2))[:, None]
    lines = ["time,NS,EW,UD"] + [f"{t[k]:.2f},{acc[k, 0]:.5f},{acc[k, 1]:.5f},{acc[k, 2]:.5f}" for k in range(n)]
    path.write_text("\n".join(lines) + "\n")
    return path


def test_window_strong_is_passed_on(folder):
    long_record(folder / "long.csv")
    run = run_program("rura-import", folder, ["long.csv", "--window", "strong", "-o", "out.txt"])
    assert run.status == 0, run.stderr
    expected = rura.read_record("out.txt")
    record = rura.import_files("long.csv", window="strong")
    assert len(record) == rura.SAMPLE_CAPACITY == len(expected)
    assert record.acc.tobytes() == expected.acc.tobytes()
    assert record.header == expected.header and record.dt == expected.dt
    # The strongest part is not the first: the window moved.
    assert record.header[0] != rura.import_files("long.csv", end=329.99).header[0]


def test_a_record_longer_than_the_programs_layout_is_imported_whole(folder):
    # The capacity is the program's layout's: the command refuses to write
    # such a record, the module (which writes none) keeps every sample, and
    # its spectra are those rura-spectra computes from the file itself.
    long_record(folder / "long.csv")
    run = run_program("rura-import", folder, ["long.csv", "-o", "out.txt"])
    assert run.status == 1 and "more than the 33000 the program reads" in run.stderr
    record = rura.import_files("long.csv")
    assert len(record) == 33010
    first = rura.import_files("long.csv", end=329.99)
    assert record.acc[:33000].tobytes() == first.acc.tobytes()
    run = run_program("rura-spectra", folder, ["long.csv", "--periods", "0.1,1,3", "-o", "out.json"])
    assert run.status == 0, run.stderr
    out = json.loads(run.text("out.json"))
    s = rura.spectra(record, periods=[0.1, 1, 3])
    for c in range(3):
        assert s.psa[0, :, c].tolist() == out["columns"][f"psa_{c + 1}"]
    assert s.rotd[50][0].tolist() == out["columns"]["rotd50"]
    # What only the program computes needs the program's layout.
    with pytest.raises(ValueError, match='33010 samples, more than the 33000 the program holds .*window="strong"'):
        rura.program_spectra(record, 0.05)


def test_components_carry_what_they_are(folder):
    record = rura.import_files(["FIX-H1.AT2", "FIX-H2.AT2"], unit="g")
    assert record.unit == "g" and record.format == "PEER NGA AT2"
    assert [c.present for c in record.components] == [True, True, False]
    assert [c.direction in ("horizontal", "vertical", "unknown") for c in record.components] == [True] * 3
    assert record.acc[:, 2].tolist() == [0.0] * len(record)
    knet = rura.import_files(KNET)
    assert knet.names == ("NS", "EW", "UD") and all(c.present for c in knet.components)
    assert knet.stated_dt == 0.01 and knet.dt == float(np.float32(0.01))
