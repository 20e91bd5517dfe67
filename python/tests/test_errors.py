"""Bad input: a record the program refuses raises RecordError with the
diagnostic rura-vUv writes; a wrong argument raises ValueError naming it."""

import math
import os
import warnings

import numpy as np
import pytest

import rura
from conftest import run_program, run_vuv

HEADER = '"h1"\n"h2"\n"h3"\n"h4"\n'
TOO_LONG = HEADER + "".join(f"{k * 0.01:.2f} 1 2 3\n" for k in range(33001))

REFUSED_RECORDS = [
    ("empty", ""),
    ("three header values", '"h1"\n"h2"\n"h3"\n'),
    ("word for a number", HEADER + "0 1 2 3\n0.01 1 abc 3\n"),
    ("bad repetition count", HEADER + "0 1 2 3\n0.01 *5 2 3\n"),
    ("exponent field", HEADER + "0 1 2 3\n0.01 1.5e 2 3\n"),
    ("zero step", HEADER + "0 1 2 3\n0 1 2 3\n"),
    ("infinite step", HEADER + "0 1 2 3\n1e39 1 2 3\n"),
    ("more than 33000 samples", TOO_LONG),
]


@pytest.mark.parametrize("name,text", REFUSED_RECORDS, ids=[c[0] for c in REFUSED_RECORDS])
def test_refused_record_raises_the_programs_diagnostic(tmp_path, monkeypatch, name, text):
    (tmp_path / "rec.txt").write_text(text)
    run = run_vuv(tmp_path, "rec.txt", "0.05")
    assert run.status == 2
    monkeypatch.chdir(tmp_path)
    with pytest.raises(rura.RecordError) as e:
        rura.read_record("rec.txt")
    assert str(e.value) + "\n" == run.stderr


def test_folder_for_a_record(tmp_path, monkeypatch):
    (tmp_path / "d").mkdir()
    run = run_vuv(tmp_path, "d", "0.05")
    monkeypatch.chdir(tmp_path)
    with pytest.raises(rura.RecordError) as e:
        rura.read_record("d")
    assert str(e.value) + "\n" == run.stderr
    assert str(e.value).startswith("list in: Is a directory\n")


def test_missing_record_is_not_made(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(rura.RecordError) as e:
        rura.read_record("missing.txt")
    assert str(e.value) == ("open: No such file or directory\n"
                            "apparent state: unit 11 named missing.txt\n"
                            "lately reading sequential formatted external IO")
    assert os.listdir(tmp_path) == []


def example():
    return rura.Record(np.ones((10, 3)), 0.01)


BAD_ARGUMENTS = [
    # (call, message): every value the commands refuse, and every value of
    # the wrong type, is a ValueError naming the argument (never a numpy
    # warning, never a value coerced to another).
    (lambda: rura.Record(np.ones((10, 2)), 0.01), "acc: expected an array of shape (n, 3), got shape (10, 2)"),
    (lambda: rura.Record(np.ones(10), 0.01), "acc: expected an array of shape (n, 3), got shape (10,)"),
    (lambda: rura.Record([[1, 2, "x"]], 0.01), "acc: expected an array of numbers"),
    (lambda: rura.Record([[1, 2, math.nan]], 0.01), "acc: component 3, sample 1: NaN or infinity"),
    (lambda: rura.Record([[1, 2, math.inf]], 0.01), "acc: component 3, sample 1: NaN or infinity"),
    (lambda: rura.Record(np.full((10, 3), 1e39), 0.01),
     "acc: component 1, sample 1: the value is too large for single precision"),
    (lambda: rura.program_spectra(rura.Record(np.ones((33001, 3)), 0.01), 0.05),
     "acc: 33001 samples, more than the 33000 the program holds"),
    (lambda: rura.ground_velocity(rura.Record(np.ones((33001, 3)), 0.01)),
     "acc: 33001 samples, more than the 33000 the program holds"),
    (lambda: rura.Record(np.ones((3, 3)), 0.0), "dt: must be a positive number of seconds, not 0"),
    (lambda: rura.Record(np.ones((3, 3)), -0.01), "dt: must be a positive number of seconds, not -0.01"),
    (lambda: rura.Record(np.ones((3, 3)), math.nan), "dt: must be a positive number of seconds, not nan"),
    (lambda: rura.Record(np.ones((3, 3)), "fast"), "dt: expected a number, got 'fast'"),
    (lambda: rura.Record(np.ones((10, 3)), 1e-46),
     "dt: the step 1e-46 s is outside the steps of a strong-motion record (0.0001 s to 1 s)"),
    (lambda: rura.Record(np.ones((10, 3)), 1e39),
     "dt: the step 1e+39 s is outside the steps of a strong-motion record (0.0001 s to 1 s)"),
    (lambda: rura.spectra(np.ones(10), 1e-46), "dt: the step 1e-46 s is outside the steps"),
    (lambda: rura.spectra(np.ones(10), 2.0), "dt: the step 2 s is outside the steps"),
    (lambda: rura.import_files("a", dt=1e300), "dt: the step 1e+300 s is outside the steps"),
    (lambda: rura.spectra(np.ones(100), 0.01, periods=[1e-300]),
     "periods: 1e-300 s is shorter than a hundredth of the record's step (0.01 s)"),
    (lambda: rura.spectra(np.ones(100), 0.01, periods=[1e6]), "periods: 1e+06 s "),
    (lambda: rura.Record(np.ones((3, 3)), 0.01, names=("a", "b")), "names: expected 3 names, got 2"),
    (lambda: rura.Record(np.ones((3, 3)), 0.01, names="abc"), "names: expected three names, got 'abc'"),
    (lambda: rura.Record(np.ones((3, 3)), 0.01, unit="furlong"),
     'unit: unknown unit "furlong" (cm/s2, m/s2, mm/s2 or g)'),
    (lambda: rura.program_spectra(example(), 1.0), "damping: 1 is out of range (0 <= h < 1)"),
    (lambda: rura.program_spectra(example(), -0.05), "damping: -0.05 is out of range (0 <= h < 1)"),
    (lambda: rura.program_spectra(example(), math.nan), "damping: nan is out of range (0 <= h < 1)"),
    (lambda: rura.program_spectra(example(), None), "damping: expected a number, got None"),
    (lambda: rura.program_spectra(example(), "0.05"), "damping: expected a number, got '0.05'"),
    (lambda: rura.program_spectra(example(), 0.05, kernel="avx9"), 'kernel: no kernel "avx9" runs here'),
    (lambda: rura.program_spectra(np.ones((3, 3)), 0.05), "record: expected a rura.Record, got ndarray"),
    (lambda: rura.ground_velocity("rec.txt"), "record: expected a rura.Record, got str"),
    (lambda: rura.read_record("a\0b"), "path: contains a NUL character"),
    (lambda: rura.read_record(3), "path: expected a file name, got 3"),
    (lambda: rura.spectra(np.ones((10, 3, 2)), 0.01),
     "acc: expected an array of shape (n,) or (n, components), got shape (10, 3, 2)"),
    (lambda: rura.spectra(np.ones((0, 3)), 0.01), "acc: holds no samples"),
    (lambda: rura.spectra(["a", "b"], 0.01), "acc: expected an array of numbers"),
    (lambda: rura.spectra([1.0, math.nan], 0.01), "acc: component 1, sample 2: NaN or infinity"),
    (lambda: rura.spectra([1.0, -math.inf], 0.01), "acc: component 1, sample 2: NaN or infinity"),
    (lambda: rura.spectra(np.full((100, 2), 1e39), 0.01),
     "acc: component 1, sample 1: the value is too large for single precision"),
    (lambda: rura.spectra(np.full(10, 1e37), 0.01, input_unit="g"),
     "acc: component 1, sample 1: the value is too large for single precision"),
    (lambda: rura.spectra(np.ones(10)), "dt: missing (needed unless acc is a Record)"),
    (lambda: rura.spectra(np.ones(10), 0.0), "dt: the time step is zero, negative or not finite (0)"),
    (lambda: rura.spectra(np.ones(10), math.inf), "dt: the time step is zero, negative or not finite (inf)"),
    (lambda: rura.spectra(np.ones(10), "0.01"), "dt: expected a number, got '0.01'"),
    (lambda: rura.spectra(np.ones(10), 0.01, periods=[0.1, -1]), "periods: -1 is not a positive finite period"),
    (lambda: rura.spectra(np.ones(10), 0.01, periods=[0.1, 0]), "periods: 0 is not a positive finite period"),
    (lambda: rura.spectra(np.ones(10), 0.01, periods=[math.nan]), "periods: nan is not a positive finite period"),
    (lambda: rura.spectra(np.ones(10), 0.01, periods=[]), "periods: no period named"),
    (lambda: rura.spectra(np.ones(10), 0.01, periods=["1"]), "periods: expected a number, got '1'"),
    (lambda: rura.spectra(np.ones(10), 0.01, periods="weekly"), 'periods: "weekly" is not a positive finite period'),
    (lambda: rura.spectra(np.ones(10), 0.01, periods="@list.txt"),
     'periods: "@list.txt" is not a named list of periods'),
    (lambda: rura.spectra(np.ones(10), 0.01, damping=[0.05, 1.0]), "damping: 1 is out of range (0 <= h < 1)"),
    (lambda: rura.spectra(np.ones(10), 0.01, damping=-0.01), "damping: -0.01 is out of range (0 <= h < 1)"),
    (lambda: rura.spectra(np.ones(10), 0.01, damping=[]), "damping: no damping named"),
    (lambda: rura.spectra(np.ones(10), 0.01, damping="0.05"),
     "damping: expected a number or a list of numbers, got '0.05'"),
    (lambda: rura.spectra(np.ones((10, 2)), 0.01, rotd=(50.5,)),
     "rotd: 50.5 is not a whole percentile from 0 to 100"),
    (lambda: rura.spectra(np.ones((10, 2)), 0.01, rotd=(101,)),
     "rotd: 101 is not a whole percentile from 0 to 100"),
    (lambda: rura.spectra(np.ones((10, 2)), 0.01, rotd="50"),
     "rotd: expected a number or a list of numbers, got '50'"),
    (lambda: rura.spectra(np.ones(10), 0.01, rotd=(50,)), "rotd: needs two horizontal components; acc has 1"),
    (lambda: rura.spectra(np.ones((10, 3)), 0.01, horizontals=(1, 1)),
     "horizontals: (1, 1) is not two different components present in acc (counted from 0; acc has 3)"),
    (lambda: rura.spectra(np.ones((10, 3)), 0.01, horizontals=(0, 3)),
     "horizontals: (0, 3) is not two different components present in acc"),
    (lambda: rura.spectra(np.ones((10, 3)), 0.01, horizontals=(-1, 0)),
     "horizontals: (-1, 0) is not two different components present in acc"),
    (lambda: rura.spectra(np.ones((10, 3)), 0.01, horizontals=(0, 1, 2)),
     "horizontals: (0, 1, 2) is not two different components present in acc"),
    (lambda: rura.spectra(np.ones((10, 3)), 0.01, horizontals=(0.5, 1.7)),
     "horizontals: expected two component numbers (from 0) or names, got (0.5, 1.7)"),
    (lambda: rura.spectra(np.ones((10, 3)), 0.01, horizontals=(0, True)),
     "horizontals: expected two component numbers (from 0) or names, got (0, True)"),
    (lambda: rura.spectra(np.ones((10, 3)), 0.01, horizontals="12"),
     "horizontals: expected two component numbers (from 0) or names, got '12'"),
    (lambda: rura.spectra(np.ones((10, 3)), 0.01, horizontals=("NS", "EW")),
     'horizontals: no component of the record is "NS" (1 = 1, 2 = 2, 3 = 3)'),
    (lambda: rura.spectra(np.ones((10, 3)), 0.01, horizontals=(0, "2")),
     "horizontals: expected two component numbers (from 0) or two names, got (0, '2')"),
    (lambda: rura.spectra(np.ones((10, 3)), 0.01, measures="no"), "measures: expected True or False, got 'no'"),
    (lambda: rura.spectra(np.ones((10, 3)), 0.01, pair_vertical="yes"),
     "pair_vertical: expected True or False, got 'yes'"),
    (lambda: rura.spectra(np.ones((10, 3)), 0.01, measures=1), "measures: expected True or False, got 1"),
    (lambda: rura.spectra(np.ones((10, 3)), 0.01, unit="furlong"),
     'unit: unknown unit "furlong" (g, cm/s2, m/s2 or mm/s2)'),
    (lambda: rura.spectra(np.ones((10, 3)), 0.01, input_unit="furlong"),
     'input_unit: unknown unit "furlong" (cm/s2, m/s2, mm/s2 or g)'),
    (lambda: rura.spectra(example(), input_unit="g"), "input_unit: a Record states its unit"),
    (lambda: rura.spectra(np.ones(10), 0.01, kernel="avx9"), 'kernel: no kernel "avx9" runs here'),
    (lambda: rura.kernels("gpu"), "which: expected 'program' or 'spectra', got 'gpu'"),
    (lambda: rura.units("gpu"), "which: expected 'import' or 'spectra', got 'gpu'"),
]


@pytest.mark.parametrize("call,message", BAD_ARGUMENTS, ids=[m for _, m in BAD_ARGUMENTS])
def test_bad_argument_raises_value_error_naming_it(call, message):
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # no numpy warning on the way
        with pytest.raises(ValueError) as e:
            call()
    assert str(e.value).startswith(message)


# (rura-spectra's options, spectra() keyword arguments): what the command
# refuses as usage on a record, the module refuses as a ValueError.
REFUSED_BY_BOTH = [
    (["--damping", "1"], dict(damping=1)),
    (["--damping", "-0.01"], dict(damping=-0.01)),
    (["--periods", "0.1,-1"], dict(periods=[0.1, -1])),
    (["--periods", "weekly"], dict(periods="weekly")),
    (["--periods", "log:1:0.1:0"], dict(periods="log:1:0.1:0")),
    (["--rotd", "50.5"], dict(rotd=(50.5,))),
    (["--rotd", "101"], dict(rotd=(101,))),
    (["--horizontals", "1,1"], dict(horizontals=(0, 0))),
    (["--unit", "furlong"], dict(unit="furlong")),
    (["--kernel", "avx9"], dict(kernel="avx9")),
    (["--periods", "1e-300"], dict(periods=[1e-300])),
    (["--periods", "1e6"], dict(periods=[1e6])),
]


@pytest.mark.parametrize("args,kwargs", REFUSED_BY_BOTH, ids=[" ".join(a) for a, _ in REFUSED_BY_BOTH])
def test_module_refuses_what_the_command_refuses(tmp_path, args, kwargs):
    (tmp_path / "rec.txt").write_text(HEADER + "".join(f"{k * 0.01:.2f} {k % 3} {k % 5} 1\n" for k in range(20)))
    run = run_program("rura-spectra", tmp_path, ["rec.txt", *args, "-o", "out.csv"])
    assert run.status == 2 and run.stderr.startswith("rura-spectra: "), run.stderr
    assert not (tmp_path / "out.csv").exists()
    with pytest.raises(ValueError):
        rura.spectra(rura.read_record(tmp_path / "rec.txt"), **kwargs)


def test_binding_refuses_what_would_reach_past_the_arrays():
    # The extension checks shapes itself, for a caller that skips the package.
    from rura import _rura
    with pytest.raises(ValueError, match="acc: expected an array of shape"):
        _rura.program_spectra(np.ones((5, 2), np.float32), 0.01, 0.05, "resp")
    with pytest.raises(ValueError, match="acc: 33001 samples, more than the 33000"):
        _rura.ground_velocity(np.ones((33001, 3), np.float32), 0.01)
    with pytest.raises(ValueError, match="kernel"):
        _rura.program_spectra(np.ones((5, 3), np.float32), 0.01, 0.05, "avx9")
    with pytest.raises(ValueError, match="horizontals"):
        _rura.analyse(np.ones((5, 3)), 0.01, [1.0], [0.05], [50.0], False, (0, 3), False, False, "g",
                      "cm/s2", False, None, None)
    with pytest.raises(ValueError, match="acc: holds no samples"):
        _rura.analyse(np.ones((0, 3)), 0.01, [1.0], [0.05], None, False, None, False, False, "g",
                      "cm/s2", False, None, None)
