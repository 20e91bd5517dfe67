"""What the module's tests share: the command-line programs they compare the
module with, run in a fresh temporary folder, and records made for a test.

The programs are taken from $RURA_PROGRAMS (make test-python sets it to the
project's build folder), else from build/ of this source tree.
"""

import os
import subprocess
from pathlib import Path

import numpy as np
import pytest

ROOT = Path(__file__).resolve().parents[2]
PROGRAMS = Path(os.environ.get("RURA_PROGRAMS", ROOT / "build"))
EXAMPLE_RECORD = ROOT / "examples" / "synthetic-record.txt"
KNET_FIXTURES = ROOT / "tests" / "import" / "fixtures"


def program(name):
    path = PROGRAMS / name
    if not path.exists():
        pytest.fail(f"{path} is missing: build it first (make test-python does)")
    return path


class Run:
    """One finished run of a program: status, streams and the files it left."""

    def __init__(self, completed, folder):
        self.status = completed.returncode
        self.stdout = completed.stdout
        self.stderr = completed.stderr
        self.folder = folder

    def text(self, name):
        return (self.folder / name).read_text()


def run_program(name, folder, args=(), stdin=""):
    completed = subprocess.run([str(program(name)), *args], cwd=folder, input=stdin,
                               capture_output=True, text=True, timeout=120)
    return Run(completed, folder)


def run_vuv(folder, record_name, damping_text, spectra_name="spectra.csv"):
    """rura-vUv on `record_name` (in `folder`) at the damping typed as
    `damping_text`."""
    return run_program("rura-vUv", folder, stdin=f"{record_name}\n{damping_text}\n{spectra_name}\n")


def write_record(path, time, acc, header=None):
    """A record in the program's layout: four quoted header values, then
    time (as decimal text, 6 decimals) and three accelerations a line, each
    written with enough digits to read back to the same single-precision
    value."""
    header = header or ["made by a test", "components: A, B, C", "units: cm/s2", "-"]
    lines = [f'"{h}"' for h in header]
    for t, row in zip(np.asarray(time, np.float64), np.asarray(acc, np.float32)):
        lines.append(f"{t:.6f} " + " ".join(repr(float(v)) for v in row))
    path.write_text("\n".join(lines) + "\n")
    return path


def fixed_field(value, width, decimals):
    """The text the programs write for a float in a field: "%#.*f" of the
    magnitude on the exact binary value, a sign only when something nonzero
    shows, stars when it does not fit, inf and nan as words."""
    v = float(value)
    if v != v:
        text = "nan"
    elif v in (float("inf"), float("-inf")):
        text = "-inf" if v < 0 else "inf"
    else:
        text = f"{abs(v):#.{decimals}f}"
        if v < 0 and any(c not in "0." for c in text):
            text = "-" + text
    return "*" * width if len(text) > width else text.rjust(width)


def csv_rows(text):
    """The rows of a program's CSV file after its header line, as fields."""
    lines = text.splitlines()
    return [line.split(",") for line in lines[1:]]
