"""rura.spectra against rura-spectra: every number of the command's JSON
output (shortest text that reads back to the same double) must equal the
module's double exactly, on the example record and on made records; every
response kernel gives the scalar kernel's bits."""

import json
import shutil

import numpy as np
import pytest

import rura
from conftest import EXAMPLE_RECORD, KNET_FIXTURES, ROOT, run_program, write_record

QUANTITIES = ("psa", "psv", "sd", "sa", "sv", "avel")


def made_record(path):
    rng = np.random.default_rng(2519)
    n = 1500
    acc = rng.normal(0, 80, (n, 3)) * np.hanning(n)[:, None]
    return write_record(path, np.arange(n) * 0.02, acc)


# (record, command arguments, spectra() keyword arguments, step the command derives)
CASES = [
    ("example", [], dict(unit="cm/s2"), 0.01),
    ("example", ["--periods", "program", "--damping", "0,0.02,0.05,0.2", "--rotd", "0,50,100",
                 "--horizontals", "2,3", "--pair-vertical"],
     dict(periods="program", damping=[0, 0.02, 0.05, 0.2], rotd=(0, 50, 100), horizontals=(1, 2),
          unit="cm/s2"), 0.01),
    ("made", ["--periods", "0.013,0.5,2.5,7,19.9", "--damping", "0.3", "--rotd", "none"],
     dict(periods=[0.013, 0.5, 2.5, 7, 19.9], damping=0.3, rotd=None, unit="cm/s2"), 0.02),
    ("made", ["--periods", "log:0.05:10:40", "--rotd", "100", "--horizontals", "3,1"],
     dict(periods="log:0.05:10:40", rotd=(100,), horizontals=(2, 0), unit="cm/s2"), 0.02),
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
        rura.spectra(record.acc, record.stated_dt, rotd=None).psa.tobytes()


def spectra_json(folder, files, args=()):
    """rura-spectra's JSON output on `files` (in `folder`) with its defaults
    but for `args`."""
    run = run_program("rura-spectra", folder, [*files, "--measures", "-o", "out.json", *args])
    assert run.status == 0, run.stderr
    return json.loads(run.text("out.json"))


def assert_same_as_command(s, out):
    """Every number of the command's output is the module's, to the bit."""
    columns = out["columns"]
    assert same(np.repeat(s.damping, len(s.period)), columns["damping"])
    assert same(np.tile(s.period, len(s.damping)), columns["period"])
    assert sorted(k for k in columns if k.startswith("psa_")) == [f"psa_{c + 1}" for c in range(len(s.components))]
    for q in QUANTITIES:
        for i in range(len(s.components)):
            assert same(getattr(s, q)[:, :, i], columns[f"{q}_{i + 1}"]), (q, i)
    assert sorted(k for k in columns if k.startswith("rotd") and not k.endswith(("angle", "azimuth"))) == \
        sorted(f"rotd{p:02d}" for p in s.rotd)
    for p, values in s.rotd.items():
        assert same(values, columns[f"rotd{p:02d}"])
    for m, values in s.measures.items():
        assert same(values, out["measures"][m][:len(s.components)]), m


def test_a_record_in_g_gives_the_commands_numbers_in_its_default_unit(tmp_path):
    # The record's unit is carried: samples in g are converted as the
    # command converts them, and the default output unit is the command's (g).
    rng = np.random.default_rng(7)
    acc = rng.normal(0, 0.08, (800, 3)) * np.hanning(800)[:, None]
    write_record(tmp_path / "rec-g.txt", np.arange(800) * 0.005, acc,
                 ["made in g", "components: 90, 360, UP", "units: g", "-"])
    record = rura.read_record(tmp_path / "rec-g.txt")
    assert record.unit == "g" and record.stated_dt == 0.005
    s = rura.spectra(record, measures=True, horizontals=("90", "360"))
    assert s.unit == "g" and s.horizontals == (0, 1)
    out = spectra_json(tmp_path, ["rec-g.txt"], ["--horizontals", "1,2"])
    assert out["unit"]["acceleration"] == "g"
    assert_same_as_command(s, out)
    # The samples as cm/s2 give the same spectra only in cm/s2's own terms:
    # the unit is not lost.
    as_cm = rura.spectra(record, unit="cm/s2", rotd=None)
    assert float(as_cm.psa[0, 50, 0]) == pytest.approx(float(s.psa[0, 50, 0]) * 980.665, rel=1e-6)


def shared_record(name):
    """A record of the "shared" folder beside the project or one of its
    parents (outside the project), or None where there is none."""
    for up in ROOT.parents:
        if (up / "shared" / "records" / name).exists():
            return up / "shared" / "records" / name
    return None


RIDGECREST = shared_record("ridgecrest2019_CI_CLC_chinalake.txt")


@pytest.mark.skipif(RIDGECREST is None, reason="reads ../shared/records, absent here")
def test_the_shared_record_in_g_gives_the_commands_numbers(tmp_path):
    shutil.copyfile(RIDGECREST, tmp_path / "rc.txt")
    record = rura.read_record(tmp_path / "rc.txt")
    assert record.unit == "g"
    assert_same_as_command(rura.spectra(record, measures=True, horizontals=(0, 1)),
                           spectra_json(tmp_path, ["rc.txt"], ["--horizontals", "1,2"]))


# Database files: the module's record of them (import_files) and the
# command reading the files themselves give the same numbers; components
# the files lack are not computed.
IMPORTED = [
    ["FIX0010001010000.NS", "FIX0010001010000.EW", "FIX0010001010000.UD"],
    ["FIX-H1.AT2", "FIX-H2.AT2"],
    ["FIX-H1.AT2"],
    ["FIX.V2c"],
]


@pytest.mark.parametrize("files", IMPORTED, ids=[" ".join(f) for f in IMPORTED])
def test_an_imported_record_gives_the_commands_numbers_on_its_files(tmp_path, files):
    for f in files:
        shutil.copyfile(KNET_FIXTURES / f, tmp_path / f)
    record = rura.import_files([tmp_path / f for f in files])
    s = rura.spectra(record, measures=True)
    present = tuple(i for i, c in enumerate(record.components) if c.present)
    assert s.components == present
    assert (s.horizontals is None) == (len(present) < 2) and (s.rotd == {}) == (len(present) < 2)
    assert_same_as_command(s, spectra_json(tmp_path, files))


# The default pair is the two horizontals by direction, wherever they are;
# it is named by number (from 0), by name or by azimuth as on the command line.
PAIRS = [
    (["h1-up-h2.txt"], {}, (0, 2), "1,3"),                     # H1, Up, H2, as CSMIP's files
    (["FIXH.V2"], {}, (0, 2), "1,3"),                          # a CSMIP file of H1, Up, H2
    (["FIX.V2"], {}, (0, 1), "1,2"),                           # 360 Deg, 90 Deg, Up
    (["FIX.V2"], dict(horizontals=("90", "360")), (1, 0), "2,1"),
    (["FIX.V2"], dict(horizontals=("90 Deg", "360 Deg")), (1, 0), "2,1"),
    (["FIX.V2"], dict(horizontals=(1, 2), pair_vertical=True), (1, 2), "2,3 --pair-vertical"),  # a vertical, asked for
    (["FIX0010001010000.NS", "FIX0010001010000.EW", "FIX0010001010000.UD"],
     dict(horizontals=("EW", "NS")), (1, 0), "2,1"),
]


@pytest.mark.parametrize("files,kwargs,pair,command_pair", PAIRS, ids=[f"{p[0][0]} {p[1]}" for p in PAIRS])
def test_the_horizontal_pair(tmp_path, files, kwargs, pair, command_pair):
    rng = np.random.default_rng(5)
    write_record(tmp_path / "h1-up-h2.txt", np.arange(400) * 0.01, rng.normal(0, 30, (400, 3)),
                 ["made by a test", "components: H1 (horizontal), Up (vertical), H2 (horizontal)",
                  "unit: cm/s2", "-"])
    for f in files:
        if not (tmp_path / f).exists():
            shutil.copyfile(KNET_FIXTURES / f, tmp_path / f)
    s = rura.spectra(rura.import_files([tmp_path / f for f in files]), measures=True, **kwargs)
    assert s.horizontals == pair
    assert_same_as_command(s, spectra_json(tmp_path, files, ["--horizontals", *command_pair.split()]))


def test_a_record_without_two_horizontals_has_no_rotd(tmp_path):
    one = rura.import_files(KNET_FIXTURES / "one-component.txt")
    assert [c.present for c in one.components] == [True, False, False]
    s = rura.spectra(one, measures=True)
    assert s.components == (0,) and s.horizontals is None and s.rotd == {} and s.measures_rotd50 is None
    with pytest.raises(ValueError, match="rotd: needs two horizontal components"):
        rura.spectra(one, rotd=(50,))
    fix = rura.import_files(KNET_FIXTURES / "FIX.V2")
    with pytest.raises(ValueError, match=r"horizontals: component 2 \(Up\) is vertical"):
        rura.spectra(fix, horizontals=(0, 2))
    with pytest.raises(ValueError, match=r"horizontals: component 3 \(Up\) is vertical.*pair_vertical=True"):
        rura.spectra(fix, horizontals=("360 Deg", "Up"))
    with pytest.raises(ValueError, match=r"horizontals: \(0, 1\) is not two different components present"):
        rura.spectra(one, horizontals=(0, 1))
    # The record layout's own file, read as the program reads it: the same.
    shutil.copyfile(KNET_FIXTURES / "one-component.txt", tmp_path / "one.txt")
    read = rura.read_record(tmp_path / "one.txt")
    assert read.components == one.components
    s = rura.spectra(read, measures=True)
    assert s.components == (0,) and s.rotd == {}
    assert_same_as_command(s, spectra_json(tmp_path, ["one.txt"]))
