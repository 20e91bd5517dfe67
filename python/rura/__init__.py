"""rura: response spectra of ground-acceleration records, from the C++ core
of the rura tools, on numpy arrays.

    >>> import rura
    >>> record = rura.read_record("examples/synthetic-record.txt")
    >>> spectra = rura.program_spectra(record, 0.05)
    >>> float(spectra.period[19]), float(spectra.sa[19, 0])
    (1.0, 373.2248229980469)

The numbers are those the command-line programs compute, to the last bit:
`program_spectra` gives what rura-vUv writes to its spectra file (in single
precision, before it is formatted), `read_record` reads a record as rura-vUv
does, `import_files` makes the record rura-import writes (in memory), and
`spectra` gives rura-spectra's double-precision results. Every function checks its arguments and raises ValueError naming the
one that is wrong; a record the program refuses raises RecordError with the
program's own diagnostic.
"""

import re
import os
from typing import NamedTuple

from . import _rura
from ._rura import RecordError

__version__ = _rura.__version__

__all__ = [
    "Record", "RecordError", "ProgramSpectra", "Spectra", "read_record", "import_files",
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
            # "NS (0 deg), UD (vertical)": the orientation is no part of the name.
            listed = re.sub(r"\s*\((?!zeros\))[^)]*\)", "", text.split(":", 1)[1])
            names = tuple(n.strip() for n in listed.split(","))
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


_UNITS = ("cm/s2", "m/s2", "mm/s2", "g")
_FORMATS = ("peer", "knet", "cosmos", "esm", "geonet", "csmip", "smc", "columns")


def _choice(value, name, choices):
    if value not in choices:
        raise ValueError(f"{name}: {value!r} is not one of {', '.join(choices)}")
    return value


def _number_text(value, name, check):
    # The shortest text of the double, which the command reads back exactly.
    return "" if value is None else repr(check(value, name))


def _not_negative(value, name):
    x = _number(value, name)
    if x < 0:
        raise ValueError(f"{name}: must not be negative, got {x!r}")
    return x


def import_files(paths, unit="cm/s2", format=None, input_unit=None, dt=None, columns=None,
                 decimal_comma=False, start=None, end=None, window=None):
    """Imports one to three strong-motion files as rura-import does, with its
    own code, and gives the record the program reads from what it would
    write, without writing it: PEER NGA .AT2, K-NET/KiK-net ASCII, COSMOS
    Volume 2, ESM ASCII, GeoNet .V2A, CSMIP Volume 2, USGS SMC, or delimited
    columns.

      unit           of the record: "cm/s2" (default), "m/s2", "mm/s2" or "g"
      format         "peer", "knet", "cosmos", "esm", "geonet", "csmip", "smc"
                     or "columns" where the content does not tell
      input_unit     of delimited columns (default: unit)
      dt             step of delimited columns without a time column, s
      columns        acceleration columns, counted from 1, e.g. (2, 3, 4)
      decimal_comma  delimited columns write 0,25 for a quarter
      start, end     keep the samples between these times, s
      window         "strong": keep the 33000 samples with the most Arias
                     intensity

    A file the command refuses raises RecordError with its message; what the
    command notes beside the record (components cut to the shortest) is
    given as a warning.

    >>> r = rura.import_files(["examples/import/FIX-H1.AT2", "examples/import/FIX-H2.AT2"])
    >>> r.names, r.header[-1]
    (('H1', 'H2', 'none (zeros)'), 'unit: cm/s2')
    """
    if isinstance(paths, (str, bytes, os.PathLike)):
        paths = [paths]
    try:
        paths = [_path(p, "paths") for p in paths]
    except TypeError:
        raise ValueError(f"paths: expected one to three file names, got {paths!r}") from None
    if not 1 <= len(paths) <= 3:
        raise ValueError(f"paths: expected one to three file names, got {len(paths)}")
    _choice(unit, "unit", _UNITS)
    if format is not None:
        _choice(format, "format", _FORMATS)
    if input_unit is not None:
        _choice(input_unit, "input_unit", _UNITS)
    if columns is None:
        column_text = ""
    else:
        try:
            picked = [int(c) for c in columns]
        except (TypeError, ValueError):
            raise ValueError(f"columns: expected column numbers, got {columns!r}") from None
        if not 1 <= len(picked) <= 3 or min(picked) < 1 or any(
                c != float(x) for c, x in zip(picked, columns)):
            raise ValueError(f"columns: expected one to three column numbers from 1, got {columns!r}")
        column_text = ",".join(str(c) for c in picked)
    if window is not None:
        _choice(window, "window", ("strong",))
    dt, acc32, header, notes = _rura.import_files(
        paths, unit, format or "", input_unit or "", _number_text(dt, "dt", _positive),
        column_text, bool(decimal_comma), _number_text(start, "start", _not_negative),
        _number_text(end, "end", _not_negative), window == "strong")
    if notes:
        import warnings
        for note in notes:
            warnings.warn(f"rura-import: {note}", stacklevel=2)
    header = tuple(_header_value(line) for line in header)
    return Record._stored(dt, acc32, _names_from_header(header), header)


def kernels(which="program"):
    """The kernels of this build that this CPU runs, narrowest first: the
    sweep kernels of rura-vUv and program_spectra() (which="program"; "resp",
    the scalar one, first), or the response kernels of rura-spectra and
    spectra() (which="spectra"; "scalar" first). The kernels of one kind
    give the same numbers, bit for bit.

    >>> rura.kernels()[0], rura.kernels("spectra")[0]
    ('resp', 'scalar')
    """
    if which == "program":
        return tuple(k for k in _rura.kernel_names() if _rura.kernel_runs(k))
    if which == "spectra":
        return tuple(k for k in _rura.response_kernel_names() if _rura.response_kernel_runs(k))
    raise ValueError(f"which: expected 'program' or 'spectra', got {which!r}")


def chosen_kernel(which="program"):
    """The kernel used here when none is named: the widest this CPU runs
    (which="program" or "spectra", as for kernels()).

    >>> rura.chosen_kernel() in rura.kernels()
    True
    """
    if which == "program":
        return _rura.chosen_kernel()
    if which == "spectra":
        return _rura.chosen_response_kernel()
    raise ValueError(f"which: expected 'program' or 'spectra', got {which!r}")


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


class Spectra:
    """rura-spectra's results for one record, in double precision.

    Attributes (nd dampings, np periods, nc components):
      damping, period     the dampings (nd,) and periods (np,) asked, in order
      psa, psv, sd        pseudo-spectral acceleration (cm/s2), pseudo-spectral
                          velocity (cm/s), relative displacement (cm), each
                          (nd, np, nc); psa = w^2 sd, psv = w sd
      sa, sv, avel        peak absolute acceleration (cm/s2), relative
                          velocity and absolute velocity (cm/s), (nd, np, nc)
      rotd                {percentile: (nd, np) array of RotDnn of psa, cm/s2},
                          empty without rotation
      rotd_angle_min, rotd_angle_max
                          (nd, np) angles (degrees from the first horizontal
                          towards the second) of the smallest and largest
                          rotated peak; None without rotation
      measures            None, or {name: (nc,) array} for pga (cm/s2), pgv
                          (cm/s), pgd (cm), arias (m/s), d5_75, d5_95 (s),
                          cav (cm/s)
      measures_rotd50     None, or {"pga", "pgv", "pgd": RotD50 of the ground
                          motion of the horizontal pair}
      kernel              the response kernel that computed them
    """

    __slots__ = ("damping", "period", "psa", "psv", "sd", "sa", "sv", "avel", "rotd",
                 "rotd_angle_min", "rotd_angle_max", "measures", "measures_rotd50", "kernel",
                 "_core_seconds")

    def __repr__(self):
        nd, np_, nc = self.psa.shape
        rotd = ", ".join(f"RotD{p:g}" for p in self.rotd) or "no rotation"
        return (f"Spectra({nd} damping x {np_} periods x {nc} components, {rotd}"
                f"{', measures' if self.measures is not None else ''})")


_MEASURES = ("pga", "pgv", "pgd", "arias", "d5_75", "d5_95", "cav")


def _values(values, name, check):
    np = _numpy()
    if isinstance(values, (int, float)) or (hasattr(values, "ndim") and values.ndim == 0):
        values = [values]
    try:
        array = np.asarray(values, dtype=np.float64)
    except (TypeError, ValueError):
        raise ValueError(f"{name}: expected numbers, got {values!r}") from None
    if array.ndim != 1 or array.size == 0:
        raise ValueError(f"{name}: expected a list of one or more numbers")
    return [check(float(x), name) for x in array]


def _percentile(value, name):
    x = _number(value, name)
    if not (0 <= x <= 100 and x == int(x)):
        raise ValueError(f"{name}: {x!r} is not a whole percentile from 0 to 100")
    return x


def spectra(acc, dt=None, periods="nga-west2", damping=(0.05,), rotd=(50, 100),
            horizontals=(0, 1), measures=False, kernel=None):
    """Response spectra in double precision, as rura-spectra computes them:
    per component the pseudo-spectral and true peak values, RotDnn of the
    pseudo-spectral acceleration of two horizontal components, and with
    measures=True the intensity measures. The same numbers as the command's
    output (with --unit cm/s2), to the last bit.

      acc          samples in cm/s2: (n,) one component, (n, components), or
                   a Record (whose dt is then the default)
      dt           the time step, s
      periods      "nga-west2" (the 111 periods of the NGA-West2 flatfile,
                   0.01 s to 20 s), "program" (0.05 s to 15 s by 0.05 s),
                   "log:START:END:N", or a list of positive periods, s
      damping      a fraction of critical damping or a list, each 0 <= h < 1
      rotd         whole percentiles 0..100 of RotDnn; None or () for none.
                   The default (50, 100) applies where there are two
                   components, and is dropped for a single one.
      horizontals  the horizontal pair, counted from 0
      measures     also PGA, PGV, PGD, Arias intensity, D5-75, D5-95, CAV
      kernel       one of kernels("spectra") (default the widest); all give
                   the same numbers

    >>> r = rura.read_record("examples/synthetic-record.txt")
    >>> s = rura.spectra(r, periods=[0.2, 1.0], damping=0.05, rotd=(50,))
    >>> s.psa.shape, sorted(s.rotd), s.rotd[50].shape
    ((1, 2, 3), [50], (1, 2))
    """
    np = _numpy()
    if isinstance(acc, Record):
        if dt is None:
            dt = acc.dt
        acc = acc.acc
    samples = _samples(acc, "acc")
    if samples.ndim == 1:
        samples = samples[:, None]
    if samples.ndim != 2:
        raise ValueError(f"acc: expected an array of shape (n,) or (n, components), got shape {samples.shape}")
    n, comps = samples.shape
    if n == 0 or comps == 0:
        raise ValueError(f"acc: holds no samples (shape {samples.shape})")
    if dt is None:
        raise ValueError("dt: missing (needed unless acc is a Record)")
    dt = _positive(dt, "dt")
    if isinstance(periods, str):
        period_list = _rura.named_periods(periods)
    else:
        period_list = np.array(_values(periods, "periods", _positive))
    dampings = _values(damping, "damping", _damping)
    if rotd is None:
        percentiles = []
    elif rotd == (50, 100) and comps < 2:
        percentiles = []
    else:
        percentiles = [] if len(rotd) == 0 else _values(rotd, "rotd", _percentile)
    if percentiles and comps < 2:
        raise ValueError(f"rotd: needs two horizontal components; acc has {comps}")
    try:
        pair = tuple(int(h) for h in horizontals)
    except (TypeError, ValueError):
        raise ValueError(f"horizontals: expected two component numbers, got {horizontals!r}") from None
    if (len(pair) != 2 or pair[0] == pair[1] or min(pair) < 0
            or (comps >= 2 and max(pair) >= comps)):
        raise ValueError(f"horizontals: {horizontals!r} is not two different components of acc "
                         f"(counted from 0; acc has {comps})")
    if kernel is None:
        kernel = _rura.chosen_response_kernel()
    elif kernel not in kernels("spectra"):
        raise ValueError(f"kernel: {kernel!r} is not one of {kernels('spectra')}")
    out = _rura.analyse(samples, dt, list(period_list), dampings, percentiles,
                        pair if comps >= 2 else (0, 0), bool(measures), kernel)
    result = Spectra.__new__(Spectra)
    result.damping = np.array(dampings)
    result.period = np.array(period_list, dtype=np.float64)
    for q in ("psa", "psv", "sd", "sa", "sv", "avel"):
        setattr(result, q, out[q])
    result.rotd = {int(p) if p == int(p) else p: out["rotd"][i] for i, p in enumerate(percentiles)}
    result.rotd_angle_min = out.get("angle_min")
    result.rotd_angle_max = out.get("angle_max")
    result.measures = None
    result.measures_rotd50 = None
    if measures:
        result.measures = {m: out["measures"][:, i] for i, m in enumerate(_MEASURES)}
        if "ground_rotd50" in out:
            result.measures_rotd50 = dict(zip(("pga", "pgv", "pgd"), out["ground_rotd50"].tolist()))
    result.kernel = kernel
    result._core_seconds = out["core_seconds"]
    return result
