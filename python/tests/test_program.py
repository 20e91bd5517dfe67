"""The module against rura-vUv: the record it reads, the ground velocities
and the spectra it writes, on the example record and on records made here.
The files hold each value as text with 2 or 4 decimals; the module's float32
values, written the same way, must give the same text, field by field. Every
kernel must give the scalar kernel's values bit for bit."""

import shutil

import numpy as np
import pytest

import rura
from conftest import (EXAMPLE_RECORD, csv_rows, fixed_field, run_vuv, write_record)


def made_records():
    """Records that reach the corners: (name, time, acc)."""
    rng = np.random.default_rng(25)
    cases = []
    n = 2000
    t = np.arange(n) * 0.005
    cases.append(("noise", t, rng.normal(0, 150, (n, 3))))
    # A pulse strong enough that long-period displacements and short-period
    # accelerations leave the 8-character field (stars).
    pulse = np.zeros((n, 3))
    pulse[100:140] = [9.0e4, -5.0e4, 2.0e3]
    cases.append(("pulse", t, pulse))
    cases.append(("two samples", [0.0, 0.02], [[1.0, -2.0, 3.0], [4.0, 5.0, -6.0]]))
    cases.append(("one sample", [0.5], [[1.0, 2.0, 3.0]]))
    # An uneven step: only time(2) - time(1) counts.
    cases.append(("uneven", [0.0, 0.01, 0.5, 0.51], rng.normal(0, 10, (4, 3))))
    # The capacity exactly.
    n = rura.SAMPLE_CAPACITY
    cases.append(("full", np.arange(n) * 0.01, rng.normal(0, 50, (n, 3))))
    return cases


def record_cases():
    yield pytest.param(None, id="example")
    for name, t, acc in made_records():
        yield pytest.param((t, acc), id=name)


@pytest.fixture(params=list(record_cases()))
def record_file(request, tmp_path):
    """The record in a fresh folder as rec.txt."""
    path = tmp_path / "rec.txt"
    if request.param is None:
        shutil.copyfile(EXAMPLE_RECORD, path)
    else:
        write_record(path, *request.param)
    return path


def stored_acc(path):
    """The accelerations as the program reads them: the samples' text to
    float32 (the made records write them so)."""
    lines = path.read_text().splitlines()[4:]
    return np.array([[np.float32(x) for x in line.split()[1:]] for line in lines],
                    dtype=np.float32).reshape(-1, 3)


@pytest.mark.parametrize("damping_text", ["0.05", "0", "0.2", "0.999"])
def test_spectra_and_velocity_match_the_program(record_file, damping_text):
    run = run_vuv(record_file.parent, record_file.name, damping_text)
    assert run.status == 0, run.stderr
    record = rura.read_record(record_file)

    velocity = rura.ground_velocity(record)
    rows = csv_rows(run.text("Ground-Vel.csv"))
    assert len(rows) == max(len(record), 1)
    for k, row in enumerate(rows):
        t = np.float32(np.float64(k) * np.float64(np.float32(record.dt)))
        assert row == [fixed_field(t, 8, 4)] + [fixed_field(v, 8, 2) for v in velocity[k]], k

    s = rura.program_spectra(record, float(damping_text))
    rows = csv_rows(run.text("spectra.csv"))
    assert len(rows) == 300
    for j, row in enumerate(rows):
        values = [*s.sa[j], *s.sv[j], *s.asv[j], *s.sd[j]]
        assert row == [fixed_field(s.period[j], 8, 4)] + [fixed_field(v, 8, 2) for v in values], j


def test_read_record_holds_what_the_program_stores(tmp_path):
    for name, t, acc in made_records():
        path = write_record(tmp_path / "r.txt", t, acc)
        record = rura.read_record(path)
        assert record.acc.dtype == np.float64 and record.acc.shape == (len(t), 3), name
        np.testing.assert_array_equal(record.acc, np.asarray(acc, np.float32).astype(np.float64))
        t32 = np.asarray(t, np.float32)
        expected_dt = np.float32(np.float64(t32[1]) - np.float64(t32[0])) if len(t) > 1 \
            else np.float32(-np.float64(t32[0]))
        assert record.dt == float(expected_dt), name
        assert record.names == ("A", "B", "C")
        assert record.header == ("made by a test", "components: A, B, C", "units: cm/s2", "-")
        assert not record.acc.flags.writeable


def test_example_record_header_and_names():
    record = rura.read_record(EXAMPLE_RECORD)
    assert record.names == ("H1", "H2", "UP")
    assert record.header[2] == "units: cm/s^2"
    np.testing.assert_array_equal(record.acc, stored_acc(EXAMPLE_RECORD).astype(np.float64))


def test_every_kernel_gives_the_scalar_kernels_bits(tmp_path):
    assert rura.kernels()[0] == "resp"
    assert rura.chosen_kernel() in rura.kernels()
    records = [rura.read_record(EXAMPLE_RECORD)]
    for name, t, acc in made_records():
        if len(t) > 1:
            records.append(rura.Record(acc, t[1] - t[0]))
    for record in records:
        for h in (0.0, 0.05, 0.7):
            reference = rura.program_spectra(record, h, kernel="resp")
            for kernel in rura.kernels():
                s = rura.program_spectra(record, h, kernel=kernel)
                for q in ("sa", "sv", "asv", "sd"):
                    assert getattr(s, q).dtype == np.float32
                    assert getattr(s, q).tobytes() == getattr(reference, q).tobytes(), (kernel, q, h)


def test_program_periods():
    s = rura.program_spectra(rura.Record(np.zeros((2, 3)), 0.01), 0.05)
    # period(j) = j * 0.05 with the step as a float, the product in double.
    expected = (np.arange(1, 301) * np.float64(np.float32(0.05))).astype(np.float32)
    assert s.period.tobytes() == expected.tobytes()


def test_threads_side_by_side_give_the_numbers_of_one(tmp_path):
    # The GIL is released while the core computes: calls of several threads
    # run at once, and must not share any state.
    from concurrent.futures import ThreadPoolExecutor
    bad = tmp_path / "bad.txt"
    bad.write_text('"1"\n"2"\n"3"\n"4"\n0 1 2 3\n0.01 x 2 3\n')

    def work(i):
        record = rura.read_record(EXAMPLE_RECORD)
        try:
            rura.read_record(bad)
        except rura.RecordError as e:
            message = str(e)
        kernel = rura.kernels()[i % len(rura.kernels())]
        s = rura.program_spectra(record, 0.05, kernel=kernel)
        a = rura.spectra(record, periods=[0.1, 1.0], rotd=(50,))
        return (s.sa.tobytes(), rura.ground_velocity(record).tobytes(), a.rotd[50].tobytes(), message)

    serial = work(0)
    with ThreadPoolExecutor(max_workers=4) as pool:
        for result in pool.map(work, range(12)):
            assert result == serial
