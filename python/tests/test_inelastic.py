"""rura.spectra's constant-ductility spectra, Sa_avg, CAV5, SI and the
geometric-mean measures against rura-spectra: every number the command
prints (shortest text that reads back to the same double) must equal the
module's double exactly; an argument the command refuses is a ValueError
naming it."""

import json
import shutil

import numpy as np
import pytest

import rura
from conftest import EXAMPLE_RECORD, run_program, write_record

INELASTIC = ("cy", "fy", "uy", "umax", "r_mu", "psa_y", "mu", "excursions")


def made_record(path):
    # A pulse and a decaying noise: yielding of both signs.
    rng = np.random.default_rng(35)
    n = 1200
    t = np.arange(n) * 0.02
    acc = rng.normal(0, 60, (n, 3)) * np.exp(-t / 8)[:, None]
    acc[:, 0] += 250 * np.sin(2 * np.pi * t / 1.2) * (t < 2.4)
    return write_record(path, t, acc)


def csv_tables(text):
    """The CSV's tables after its header lines, each as {column: [field]}."""
    tables, lines = [], [line for line in text.splitlines() if not line.startswith("#")]
    block = []
    for line in lines + [""]:
        if line:
            block.append(line.split(","))
            continue
        if block:
            header, rows = block[0], block[1:]
            tables.append({h: [r[k] for r in rows] for k, h in enumerate(header)})
        block = []
    return tables


def as_doubles(fields):
    return np.array([float(f) for f in fields], dtype=np.float64)


def same(module_values, fields):
    a = np.asarray(module_values, dtype=np.float64).ravel()
    b = as_doubles(fields)
    assert a.shape == b.shape
    assert a.tobytes() == b.tobytes() or np.array_equal(a, b, equal_nan=True)
    return True


# (record, command arguments, spectra() keyword arguments, step)
CASES = [
    ("example", ["--periods", "0.2,0.5,1,2", "--ductility", "2,4"],
     dict(periods=[0.2, 0.5, 1, 2], ductility=[2, 4]), 0.01),
    ("example", ["--periods", "0.05,3", "--damping", "0.02,0.1", "--ductility", "1,1.5,6",
                 "--hardening", "0.1", "--ductility-tolerance", "0.002", "--unit", "m/s2"],
     dict(periods=[0.05, 3], damping=[0.02, 0.1], ductility=(1, 1.5, 6), hardening=0.1,
          ductility_tolerance=0.002, unit="m/s2"), 0.01),
    ("made", ["--periods", "0.3,1.2", "--ductility", "3", "--hardening", "0", "--unit", "cm/s2"],
     dict(periods=[0.3, 1.2], ductility=3, hardening=0, unit="cm/s2"), 0.02),
    ("made", ["--periods", "0.7", "--damping", "0", "--ductility", "8,2", "--hardening", "1"],
     dict(periods=[0.7], damping=0, ductility=[8, 2], hardening=1), 0.02),
    # The units rura-spectra takes besides g, cm/s2 and m/s2, in its spellings.
    ("made", ["--periods", "0.4,2", "--ductility", "2", "--unit", "mm/s2"],
     dict(periods=[0.4, 2], ductility=2, unit="mm/s2"), 0.02),
    ("made", ["--periods", "0.4", "--ductility", "3", "--unit", "gal"],
     dict(periods=[0.4], ductility=3, unit="gal"), 0.02),
]


@pytest.mark.parametrize("which,args,kwargs,dt", CASES, ids=[" ".join(c[1]) for c in CASES])
def test_constant_ductility_equals_the_commands_table(tmp_path, which, args, kwargs, dt):
    if which == "example":
        shutil.copyfile(EXAMPLE_RECORD, tmp_path / "rec.txt")
    else:
        made_record(tmp_path / "rec.txt")
    run = run_program("rura-spectra", tmp_path, ["rec.txt", "--rotd", "none", "-o", "out.csv", *args])
    assert run.status == 0, run.stderr
    tables = csv_tables(run.text("out.csv"))
    table = next(t for t in tables if "ductility" in t)

    s = rura.spectra(rura.read_record(tmp_path / "rec.txt"), dt, rotd=None, **kwargs)
    nd, np_, nm, nc = s.cy.shape
    assert (nd, np_, nc) == s.psa.shape and nm == len(s.ductility)
    # Rows: every damping, then every period, then every ductility.
    assert same(np.repeat(s.damping, np_ * nm), table["damping"])
    assert same(np.tile(np.repeat(s.period, nm), nd), table["period"])
    assert same(np.tile(s.ductility, nd * np_), table["ductility"])
    for q in INELASTIC:
        for c in range(nc):
            assert same(getattr(s, q)[..., c], table[f"{q}_{c + 1}"]), (q, c)
    for c in range(nc):  # and the elastic spectra in the same unit
        assert same(s.psa[..., c], tables[0][f"psa_{c + 1}"]), c
    assert s.excursions.dtype == np.int64
    assert (s.hardening, s.ductility_tolerance) == (kwargs.get("hardening", 0.02),
                                                   kwargs.get("ductility_tolerance", 0.01))


def test_without_ductility_there_is_no_inelastic_result():
    r = rura.read_record(EXAMPLE_RECORD)
    s = rura.spectra(r, periods=[1.0], rotd=None)
    assert s.ductility is None and all(getattr(s, q) is None for q in INELASTIC)
    assert s.gmrotd50 is None and s.gmroti50 is None and s.gmroti50_angle is None


def test_samples_as_an_array_give_the_records_numbers():
    r = rura.read_record(EXAMPLE_RECORD)
    a = rura.spectra(r, periods=[0.4, 1.5], rotd=None, ductility=[2, 5], unit="cm/s2")
    b = rura.spectra(r.acc, r.stated_dt, periods=[0.4, 1.5], rotd=None, ductility=[2, 5], unit="cm/s2")
    for q in INELASTIC:
        assert getattr(a, q).tobytes() == getattr(b, q).tobytes(), q


def test_measures_and_geometric_means_equal_the_commands(tmp_path):
    shutil.copyfile(EXAMPLE_RECORD, tmp_path / "rec.txt")
    args = ["rec.txt", "--periods", "0.1,0.3,1,3", "--damping", "0.05,0.1", "--rotd", "50,gmrotd50,gmroti50",
            "--sa-avg", "1.5", "--unit", "cm/s2", "-o", "out.json"]
    run = run_program("rura-spectra", tmp_path, args)
    assert run.status == 0, run.stderr
    out = json.loads(run.text("out.json"))
    s = rura.spectra(rura.read_record(tmp_path / "rec.txt"), periods=[0.1, 0.3, 1, 3], damping=[0.05, 0.1],
                     rotd=(50, "gmrotd50", "gmroti50"), sa_avg=1.5, unit="cm/s2")
    columns = out["columns"]
    assert same(s.gmrotd50, columns["gmrotd50"])
    assert same(s.gmroti50, columns["gmroti50"])
    assert same(np.repeat(s.gmroti50_angle, 4), columns["gmroti50_angle"])
    assert same(s.rotd[50], columns["rotd50"])
    measures = out["measures"]
    nc = s.psa.shape[2]
    assert measures["component"][nc:] == ["rotd50"]
    for m in ("cav5", "si", "sa_avg", "pga", "cav"):
        assert same(s.measures[m], measures[m][:nc]), m
    for m in ("si", "sa_avg", "pga"):
        assert same([s.measures_rotd50[m]], [measures[m][nc]]), m
    # Only what was asked: gmroti50 alone, no RotD percentile.
    alone = rura.spectra(rura.read_record(tmp_path / "rec.txt"), periods=[0.1, 0.3, 1, 3], rotd=("gmroti50",))
    assert alone.rotd == {} and alone.gmrotd50 is None and alone.gmroti50.shape == (1, 4)
    # Without sa_avg the measures hold no sa_avg.
    plain = rura.spectra(rura.read_record(tmp_path / "rec.txt"), periods=[1], rotd=None, measures=True)
    assert "sa_avg" not in plain.measures and "cav5" in plain.measures and "si" in plain.measures


SHORT = np.sin(np.arange(400) * 0.05)[:, None] * np.array([[100.0, 50.0, 20.0]])

# (keyword arguments, the argument the message names, the command's option or None)
BAD = [
    (dict(ductility=0.5), "ductility", ["--ductility", "0.5"]),
    (dict(ductility=[2, 100.5]), "ductility", ["--ductility", "2,100.5"]),
    (dict(ductility=float("nan")), "ductility", ["--ductility", "nan"]),
    (dict(ductility=[]), "ductility", None),
    (dict(ductility="2"), "ductility", None),
    (dict(ductility=2, hardening=-0.01), "hardening", ["--ductility", "2", "--hardening", "-0.01"]),
    (dict(ductility=2, hardening=1.5), "hardening", ["--ductility", "2", "--hardening", "1.5"]),
    (dict(ductility=2, hardening=float("nan")), "hardening", ["--ductility", "2", "--hardening", "nan"]),
    (dict(ductility=2, hardening=None), "hardening", None),
    (dict(ductility=2, ductility_tolerance=0), "ductility_tolerance", ["--ductility-tolerance", "0"]),
    (dict(ductility=2, ductility_tolerance=9e-7), "ductility_tolerance", ["--ductility-tolerance", "9e-7"]),
    (dict(ductility=2, ductility_tolerance=0.21), "ductility_tolerance", ["--ductility-tolerance", "0.21"]),
    (dict(sa_avg=0), "sa_avg", ["--sa-avg", "0"]),
    (dict(sa_avg=-1), "sa_avg", ["--sa-avg", "-1"]),
    (dict(sa_avg=100.5), "sa_avg", ["--sa-avg", "100.5"]),
    (dict(sa_avg="1"), "sa_avg", None),
    (dict(rotd=("gmrotd5",)), "rotd", ["--rotd", "gmrotd5"]),
    (dict(rotd=(50, True)), "rotd", None),
]


@pytest.mark.parametrize("kwargs,name,option", BAD, ids=[repr(b[0]) for b in BAD])
def test_bad_arguments_are_value_errors_as_the_command_refuses_them(tmp_path, kwargs, name, option):
    with pytest.raises(ValueError) as caught:
        rura.spectra(SHORT, 0.01, periods=[0.5], **kwargs)
    assert str(caught.value).startswith(name + ":"), str(caught.value)
    if option is not None:
        shutil.copyfile(EXAMPLE_RECORD, tmp_path / "rec.txt")
        run = run_program("rura-spectra", tmp_path, ["rec.txt", "--periods", "0.5", "-o", "out.csv", *option])
        assert run.status == 2, run.stderr
        assert run.stderr.startswith("rura-spectra: " + option[-2] + ":"), run.stderr
        assert not (tmp_path / "out.csv").exists()


def test_the_ranges_ends_are_taken():
    s = rura.spectra(SHORT, 0.01, periods=[0.5], rotd=None, ductility=[1, 100], hardening=1,
                     ductility_tolerance=0.2, sa_avg=100)
    assert s.cy.shape == (1, 1, 2, 3) and "sa_avg" in s.measures
    s = rura.spectra(SHORT, 0.01, periods=[0.5], rotd=None, ductility=1, hardening=0, ductility_tolerance=1e-6)
    # mu = 1 is the elastic strength: psa itself (w^2 sd, to rounding).
    assert s.r_mu[0, 0, 0].tolist() == [1.0, 1.0, 1.0]
    assert np.allclose(s.fy[0, 0, 0], s.psa[0, 0], rtol=1e-14, atol=0)


def test_geometric_means_need_two_horizontals():
    with pytest.raises(ValueError, match="^rotd: needs two horizontal components"):
        rura.spectra(SHORT[:, 0], 0.01, periods=[0.5], rotd=("gmrotd50",))


def test_every_kernel_gives_the_scalar_kernels_bits(tmp_path):
    # kernel= names the yield kernel too, as --kernel does.
    made_record(tmp_path / "rec.txt")
    r = rura.read_record(tmp_path / "rec.txt")
    ask = dict(periods=[0.1, 0.45, 1.3, 4], damping=[0.02, 0.05], rotd=None, ductility=[1.5, 3, 7])
    scalar = rura.spectra(r, kernel="scalar", **ask)
    for k in rura.kernels("spectra"):
        s = rura.spectra(r, kernel=k, **ask)
        for q in INELASTIC:
            assert getattr(s, q).tobytes() == getattr(scalar, q).tobytes(), (k, q)
