"""Bad input: a record the program refuses raises RecordError with the
diagnostic rura-vUv writes; a wrong argument raises ValueError naming it."""

import math
import os

import numpy as np
import pytest

import rura
from conftest import run_vuv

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
    # (call, message)
    (lambda: rura.Record(np.ones((10, 2)), 0.01), "acc: expected an array of shape (n, 3), got shape (10, 2)"),
    (lambda: rura.Record(np.ones(10), 0.01), "acc: expected an array of shape (n, 3), got shape (10,)"),
    (lambda: rura.Record([[1, 2, "x"]], 0.01), "acc: expected an array of numbers"),
    (lambda: rura.Record([[1, 2, math.nan]], 0.01), "acc: holds NaN or infinity"),
    (lambda: rura.Record([[1, 2, math.inf]], 0.01), "acc: holds NaN or infinity"),
    (lambda: rura.Record(np.ones((33001, 3)), 0.01),
     "acc: 33001 samples, more than the 33000 the program holds"),
    (lambda: rura.Record(np.ones((3, 3)), 0.0), "dt: must be positive, got 0.0"),
    (lambda: rura.Record(np.ones((3, 3)), -0.01), "dt: must be positive, got -0.01"),
    (lambda: rura.Record(np.ones((3, 3)), math.nan), "dt: must be finite, got nan"),
    (lambda: rura.Record(np.ones((3, 3)), "fast"), "dt: expected a number, got 'fast'"),
    (lambda: rura.Record(np.ones((3, 3)), 0.01, names=("a", "b")), "names: expected 3 names, got 2"),
    (lambda: rura.program_spectra(example(), 1.0), "damping: must be at least 0 and less than 1, got 1.0"),
    (lambda: rura.program_spectra(example(), -0.05), "damping: must be at least 0 and less than 1, got -0.05"),
    (lambda: rura.program_spectra(example(), math.nan), "damping: must be finite, got nan"),
    (lambda: rura.program_spectra(example(), None), "damping: expected a number, got None"),
    (lambda: rura.program_spectra(example(), 0.05, kernel="avx9"), "kernel: 'avx9' is not one of"),
    (lambda: rura.program_spectra(np.ones((3, 3)), 0.05), "record: expected a rura.Record, got ndarray"),
    (lambda: rura.ground_velocity("rec.txt"), "record: expected a rura.Record, got str"),
    (lambda: rura.read_record("a\0b"), "path: contains a NUL character"),
    (lambda: rura.spectra(np.ones((10, 3, 2)), 0.01),
     "acc: expected an array of shape (n,) or (n, components), got shape (10, 3, 2)"),
    (lambda: rura.spectra(np.ones((0, 3)), 0.01), "acc: holds no samples (shape (0, 3))"),
    (lambda: rura.spectra([1.0, math.nan], 0.01), "acc: holds NaN or infinity"),
    (lambda: rura.spectra([1.0, -math.inf], 0.01), "acc: holds NaN or infinity"),
    (lambda: rura.spectra(np.ones(10)), "dt: missing (needed unless acc is a Record)"),
    (lambda: rura.spectra(np.ones(10), 0.0), "dt: must be positive, got 0.0"),
    (lambda: rura.spectra(np.ones(10), math.inf), "dt: must be finite, got inf"),
    (lambda: rura.spectra(np.ones(10), 0.01, periods=[0.1, -1]), "periods: must be positive, got -1.0"),
    (lambda: rura.spectra(np.ones(10), 0.01, periods=[0.1, 0]), "periods: must be positive, got 0.0"),
    (lambda: rura.spectra(np.ones(10), 0.01, periods=[math.nan]), "periods: must be finite, got nan"),
    (lambda: rura.spectra(np.ones(10), 0.01, periods=[]), "periods: expected a list of one or more numbers"),
    (lambda: rura.spectra(np.ones(10), 0.01, periods="weekly"), "periods: "),
    (lambda: rura.spectra(np.ones(10), 0.01, periods="@list.txt"), "periods: "),
    (lambda: rura.spectra(np.ones(10), 0.01, damping=[0.05, 1.0]),
     "damping: must be at least 0 and less than 1, got 1.0"),
    (lambda: rura.spectra(np.ones(10), 0.01, damping=-0.01),
     "damping: must be at least 0 and less than 1, got -0.01"),
    (lambda: rura.spectra(np.ones((10, 2)), 0.01, rotd=(50.5,)),
     "rotd: 50.5 is not a whole percentile from 0 to 100"),
    (lambda: rura.spectra(np.ones((10, 2)), 0.01, rotd=(101,)),
     "rotd: 101.0 is not a whole percentile from 0 to 100"),
    (lambda: rura.spectra(np.ones(10), 0.01, rotd=(50,)), "rotd: needs two horizontal components; acc has 1"),
    (lambda: rura.spectra(np.ones((10, 3)), 0.01, horizontals=(1, 1)),
     "horizontals: (1, 1) is not two different components of acc"),
    (lambda: rura.spectra(np.ones((10, 3)), 0.01, horizontals=(0, 3)),
     "horizontals: (0, 3) is not two different components of acc"),
    (lambda: rura.spectra(np.ones(10), 0.01, kernel="avx9"), "kernel: 'avx9' is not one of"),
    (lambda: rura.kernels("gpu"), "which: expected 'program' or 'spectra', got 'gpu'"),
    (lambda: rura.read_record(3), "path: expected a file name, got 3"),
]


@pytest.mark.parametrize("call,message", BAD_ARGUMENTS, ids=[m for _, m in BAD_ARGUMENTS])
def test_bad_argument_raises_value_error_naming_it(call, message):
    with pytest.raises(ValueError) as e:
        call()
    assert str(e.value).startswith(message)


def test_binding_refuses_what_would_reach_past_the_arrays():
    # The extension checks shapes again, for a caller that skips the package.
    from rura import _rura
    with pytest.raises(ValueError, match="acc: expected an array of shape"):
        _rura.program_spectra(np.ones((5, 2), np.float32), 0.01, 0.05, "resp")
    with pytest.raises(ValueError, match="acc: more than 33000 samples"):
        _rura.ground_velocity(np.ones((33001, 3), np.float32), 0.01)
    with pytest.raises(ValueError, match="kernel"):
        _rura.program_spectra(np.ones((5, 3), np.float32), 0.01, 0.05, "avx9")
    with pytest.raises(ValueError, match="horizontals"):
        _rura.analyse(np.ones((5, 3)), 0.01, [1.0], [0.05], [50.0], (0, 3), False, "")
    with pytest.raises(ValueError, match="acc: holds no samples"):
        _rura.analyse(np.ones((0, 3)), 0.01, [1.0], [0.05], [], (0, 1), False, "")
