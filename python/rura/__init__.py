"""rura: response spectra of ground-acceleration records, from the C++ core
of the rura tools, on numpy arrays.

    >>> import rura
    >>> record = rura.read_record("examples/synthetic-record.txt")
    >>> spectra = rura.program_spectra(record, 0.05)
    >>> float(spectra.period[19]), float(spectra.sa[19, 0])
    (1.0, 48.9798469543457)

The numbers are those the command-line programs compute, to the last bit:
`program_spectra` gives what rura-vUv writes to its spectra file (in single
precision, before it is formatted), `read_record` reads a record as rura-vUv
does. Every function checks its arguments and raises ValueError naming the
one that is wrong; a record the program refuses raises RecordError with the
program's own diagnostic.
"""

import os
from typing import NamedTuple

from . import _rura
from ._rura import RecordError

__version__ = _rura.__version__

__all__ = [
    "Record", "RecordError", "ProgramSpectra", "read_record", "import_files",
    "program_spectra", "ground_velocity", "spectra", "kernels", "chosen_kernel",
    "__version__",
]

# The most samples a record may hold (the program's arrays).
SAMPLE_CAPACITY = _rura.sample_capacity


def _numpy():
    # Imported when first needed, so that `import rura` and rura.__version__
    # work on a Python without numpy.
    import numpy
    return numpy


class Record:
    """A three-component ground-acceleration record.

    Attributes:
      dt      the time step in seconds (the program's single-precision value)
      acc     the accelerations, an (n, 3) float64 array holding exactly the
              single-precision values the program stores (read-only)
      names   the names of the three components
      header  the header lines of the record file (a quoted value without
              its quotes)

    Records come from read_record() or import_files(), or are made from
    samples:

    >>> import numpy as np
    >>> r = rura.Record(np.zeros((4, 3)), 0.01, names=("NS", "EW", "UD"))
    >>> r.acc.shape, r.dt, r.names
    ((4, 3), 0.009999999776482582, ('NS', 'EW', 'UD'))
    """

    __slots__ = ("dt", "acc", "names", "header")

    def __init__(self, acc, dt, names=("1", "2", "3"), header=()):
        np = _numpy()
        acc = _samples(acc, "acc")
        if acc.ndim != 2 or acc.shape[1] != 3:
            raise ValueError(f"acc: expected an array of shape (n, 3), got shape {acc.shape}")
        _check_length(acc.shape[0], "acc")
        dt = _positive(dt, "dt")
        names = tuple(str(n) for n in names)
        if len(names) != 3:
            raise ValueError(f"names: expected 3 names, got {len(names)}")
        self._set(np.float32(dt), acc.astype(np.float32), names, tuple(str(h) for h in header))

    @classmethod
    def _stored(cls, dt, acc32, names, header):
        # A record as the program read it: no checks beyond the program's own.
        record = cls.__new__(cls)
        record._set(dt, acc32, names, header)
        return record

    def _set(self, dt, acc32, names, header):
        np = _numpy()
        acc = acc32.astype(np.float64)
        acc.flags.writeable = False
        object.__setattr__(self, "dt", float(np.float32(dt)))
        object.__setattr__(self, "acc", acc)
        object.__setattr__(self, "names", names)
        object.__setattr__(self, "header", header)

    def __setattr__(self, name, value):
        raise AttributeError("a Record does not change; make a new one")

    def __len__(self):
        return self.acc.shape[0]

    def __repr__(self):
        return f"Record(n={len(self)}, dt={self.dt!r}, names={self.names!r})"


class ProgramSpectra(NamedTuple):
    """The program's spectra: `period` (300,) and, for each quantity, a
    (300, 3) float32 array of period x component: `sa` peak absolute
    acceleration, `sv` relative velocity, `asv` absolute velocity, `sd`
    relative displacement, as the columns acc1..dis3 of its spectra file."""
    period: object
    sa: object
    sv: object
    asv: object
    sd: object


def _samples(values, name):
    np = _numpy()
    try:
        array = np.asarray(values, dtype=np.float64)
    except (TypeError, ValueError) as e:
        raise ValueError(f"{name}: expected an array of numbers ({e})") from None
    if array.size and not np.isfinite(array).all():
        raise ValueError(f"{name}: holds NaN or infinity")
    return array


def _check_length(n, name):
    if n > SAMPLE_CAPACITY:
        raise ValueError(f"{name}: {n} samples, more than the {SAMPLE_CAPACITY} the program holds")


def _number(value, name):
    import math
    try:
        x = float(value)
    except (TypeError, ValueError):
        raise ValueError(f"{name}: expected a number, got {value!r}") from None
    if not math.isfinite(x):
        raise ValueError(f"{name}: must be finite, got {x!r}")
    return x


def _positive(value, name):
    x = _number(value, name)
    if not x > 0:
        raise ValueError(f"{name}: must be positive, got {x!r}")
    return x


def _damping(value, name="damping"):
    x = _number(value, name)
    if not 0 <= x < 1:
        raise ValueError(f"{name}: must be at least 0 and less than 1, got {x!r}")
    return x


def _path(path, name="path"):
    try:
        path = os.fsdecode(os.fspath(path))
    except TypeError:
        raise ValueError(f"{name}: expected a file name, got {path!r}") from None
    if "\0" in path:
        raise ValueError(f"{name}: contains a NUL character")
    return path


def _header_value(line):
    # A quoted value without its quotes ('it''s' -> it's); other lines as written.
    text = line.strip()
    if len(text) >= 2 and text[0] in "\"'" and text[-1] == text[0]:
        q = text[0]
        inner = text[1:-1]
        if q not in inner.replace(q + q, ""):
            return inner.replace(q + q, q)
    return line


def _names_from_header(header):
    # rura-import writes "components: H1, H2, UP" as a header value.
    for text in header:
        if text.lower().startswith("components:"):
            names = tuple(n.strip() for n in text.split(":", 1)[1].split(","))
            if len(names) == 3 and all(names):
                return names
    return ("1", "2", "3")


def read_record(path):
    """Reads a record file as rura-vUv does: four header values, then the
    time and three accelerations of each sample.

    Raises RecordError, with the diagnostic rura-vUv writes, for a file the
    program refuses; a missing file is a failure to open (the module never
    makes a file).

    >>> r = rura.read_record("examples/synthetic-record.txt")
    >>> len(r), r.dt, r.names
    (3000, 0.009999999776482582, ('H1', 'H2', 'UP'))
    >>> r.header[0]
    'Synthetic record for the demo'
    """
    dt, acc32, header = _rura.read_record(_path(path))
    header = tuple(_header_value(line) for line in header)
    return Record._stored(dt, acc32, _names_from_header(header), header)


def import_files(paths, unit="cm/s2", **options):
    """Imports one to three strong-motion files as rura-import does (not
    available yet in this build)."""
    raise NotImplementedError("rura.import_files: not available in this build yet")


def kernels():
    """The sweep kernels of this build that this CPU runs, narrowest first;
    "resp", the scalar one, is always there. Every kernel gives the same
    numbers, bit for bit.

    >>> rura.kernels()[0]
    'resp'
    """
    return tuple(k for k in _rura.kernel_names() if _rura.kernel_runs(k))


def chosen_kernel():
    """The kernel rura-vUv and program_spectra() use here: the widest this
    CPU runs.

    >>> rura.chosen_kernel() in rura.kernels()
    True
    """
    return _rura.chosen_kernel()


def _record(record):
    if not isinstance(record, Record):
        raise ValueError(f"record: expected a rura.Record, got {type(record).__name__}")
    return record


def program_spectra(record, damping, kernel=None):
    """The spectra rura-vUv computes for `record` at `damping` (a fraction
    of critical damping, 0 <= damping < 1): 300 periods, 0.05 s to 15 s, as
    the float32 values its spectra file holds before they are formatted.
    `kernel` picks one of kernels() (default: chosen_kernel()); all give the
    same values.

    >>> r = rura.read_record("examples/synthetic-record.txt")
    >>> s = rura.program_spectra(r, 0.05)
    >>> s.sa.shape, s.sa.dtype.name, float(s.period[-1])
    ((300, 3), 'float32', 15.0)
    """
    np = _numpy()
    record = _record(record)
    h = _damping(damping)
    if kernel is None:
        kernel = chosen_kernel()
    elif kernel not in kernels():
        raise ValueError(f"kernel: {kernel!r} is not one of {kernels()}")
    acc32 = np.ascontiguousarray(record.acc, dtype=np.float32)
    peaks = _rura.program_spectra(acc32, record.dt, h, kernel)
    period = _rura.program_periods()
    return ProgramSpectra(period, *(np.ascontiguousarray(peaks[q].T) for q in range(4)))


def ground_velocity(record):
    """The ground velocities rura-vUv writes to Ground-Vel.csv: trapezoidal
    integration of each component, an (n, 3) float32 array whose first row
    is zero.

    >>> import numpy as np
    >>> v = rura.ground_velocity(rura.Record(np.ones((3, 3)), 0.5))
    >>> v[:, 0].tolist()
    [0.0, 0.5, 1.0]
    """
    np = _numpy()
    record = _record(record)
    acc32 = np.ascontiguousarray(record.acc, dtype=np.float32)
    return _rura.ground_velocity(acc32, record.dt)


def spectra(acc, dt, periods=None, damping=(0.05,), rotd=(50, 100), measures=False):
    """rura-spectra's analysis (not available yet in this build)."""
    raise NotImplementedError("rura.spectra: not available in this build yet")
