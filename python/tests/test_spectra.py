"""rura.spectra against rura-spectra: every number of the command's JSON
output (shortest text that reads back to the same double) must equal the
module's double exactly, on the example record and on made records; every
response kernel gives the scalar kernel's bits."""

import json
import shutil

import numpy as np
import pytest

import rura
from conftest import EXAMPLE_RECORD, run_program, write_record

QUANTITIES = ("psa", "psv", "sd", "sa", "sv", "avel")


def made_record(path):
    rng = np.random.default_rng(2519)
    n = 1500
    acc = rng.normal(0, 80, (n, 3)) * np.hanning(n)[:, None]
    return write_record(path, np.arange(n) * 0.02, acc)


# (record, command arguments, spectra() keyword arguments, step the command derives)
CASES = [
    ("example", [], {}, 0.01),
    ("example", ["--periods", "program", "--damping", "0,0.02,0.05,0.2", "--rotd", "0,50,100",
                 "--horizontals", "2,3"],
     dict(periods="program", damping=[0, 0.02, 0.05, 0.2], rotd=(0, 50, 100), horizontals=(1, 2)), 0.01),
    ("made", ["--periods", "0.013,0.5,2.5,7,19.9", "--damping", "0.3", "--rotd", "none"],
     dict(periods=[0.013, 0.5, 2.5, 7, 19.9], damping=0.3, rotd=None), 0.02),
    ("made", ["--periods", "log:0.05:10:40", "--rotd", "100", "--horizontals", "3,1"],
     dict(periods="log:0.05:10:40", rotd=(100,), horizontals=(2, 0)), 0.02),
]


def command_json(folder, record, args):
    run = run_program("rura-spectra", folder,
                      [record, "--unit", "cm/s2", "--measures", "-o", "out.json", *args])
    assert run.status == 0, run.stderr
    assert run.stderr == ""
    return json.loads(run.text("out.json"))


def same(module_values, command_values):
    """Exact equality, NaN (null) included."""
    a = np.asarray(module_values, dtype=np.float64).ravel()
    b = np.array([np.nan if v is None else v for v in command_values], dtype=np.float64)
    assert a.shape == b.shape
    assert a.tobytes() == b.tobytes() or np.array_equal(a, b, equal_nan=True)
    return True


@pytest.mark.parametrize("which,args,kwargs,dt", CASES, ids=[" ".join(c[1]) or "defaults" for c in CASES])
def test_spectra_equal_the_commands_to_the_last_bit(tmp_path, which, args, kwargs, dt):
    if which == "example":
        shutil.copyfile(EXAMPLE_RECORD, tmp_path / "rec.txt")
    else:
        made_record(tmp_path / "rec.txt")
    out = command_json(tmp_path, "rec.txt", args)
    record = rura.read_record(tmp_path / "rec.txt")
    s = rura.spectra(record.acc, dt, measures=True, **kwargs)

    columns = out["columns"]
    nd, np_, nc = s.psa.shape
    # Rows: every damping, then every period.
    assert same(np.repeat(s.damping, np_), columns["damping"])
    assert same(np.tile(s.period, nd), columns["period"])
    for q in QUANTITIES:
        for c in range(nc):
            assert same(getattr(s, q)[:, :, c], columns[f"{q}_{c + 1}"]), (q, c)
    rotd_columns = sorted(k for k in columns if k.startswith("rotd") and not k.endswith("angle"))
    assert sorted(f"rotd{p:02d}" for p in s.rotd) == rotd_columns
    for p, values in s.rotd.items():
        assert same(values, columns[f"rotd{p:02d}"])
    if s.rotd:
        assert same(s.rotd_angle_min, columns["rotd00_angle"])
        assert same(s.rotd_angle_max, columns["rotd100_angle"])
    else:
        assert s.rotd_angle_min is None

    measures = out["measures"]
    for m, values in s.measures.items():
        expected = measures[m][:nc]
        assert same(values, expected), m
    assert measures["component"][nc:] == ["rotd50"]
    for m in ("pga", "pgv", "pgd"):
        assert same([s.measures_rotd50[m]], [measures[m][nc]]), m


def test_every_kernel_gives_the_scalar_kernels_bits():
    record = rura.read_record(EXAMPLE_RECORD)
    kernels = rura.kernels("spectra")
    assert kernels[0] == "scalar" and rura.chosen_kernel("spectra") in kernels
    reference = rura.spectra(record, damping=[0.0, 0.05, 0.5], kernel="scalar")
    for kernel in kernels:
        s = rura.spectra(record, damping=[0.0, 0.05, 0.5], kernel=kernel)
        assert s.kernel == kernel
        for q in QUANTITIES:
            assert getattr(s, q).tobytes() == getattr(reference, q).tobytes(), (kernel, q)
        for p in reference.rotd:
            assert s.rotd[p].tobytes() == reference.rotd[p].tobytes(), (kernel, p)


def test_any_layout_of_samples_gives_the_same_numbers():
    record = rura.read_record(EXAMPLE_RECORD)
    whole = rura.spectra(record.acc, 0.01, rotd=None)
    # One component, a column of a wider array, float32 and Fortran order.
    one = rura.spectra(record.acc[:, 1], 0.01)
    assert one.psa.shape == (1, 111, 1) and one.rotd == {}
    assert one.psa.tobytes() == np.ascontiguousarray(whole.psa[:, :, 1:2]).tobytes()
    for acc in (record.acc.astype(np.float32), np.asfortranarray(record.acc),
                np.hstack([record.acc, record.acc])[:, :3], record.acc.tolist()):
        s = rura.spectra(acc, 0.01, rotd=None)
        assert s.psa.tobytes() == whole.psa.tobytes()
    # A Record gives its own step.
    assert rura.spectra(record, rotd=None).psa.tobytes() == \
        rura.spectra(record.acc, record.dt, rotd=None).psa.tobytes()
