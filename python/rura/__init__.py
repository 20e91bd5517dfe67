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
`spectra` gives rura-spectra's double-precision results. Every argument is
checked once, in C++, by the rule the command applies to the same option; a
wrong one raises ValueError naming it, and a record the commands refuse
raises RecordError with the command's own diagnostic.
"""

from typing import NamedTuple

from . import _rura
from ._rura import RecordError

__version__ = _rura.__version__

__all__ = [
    "Record", "Component", "RecordError", "ProgramSpectra", "Spectra", "FileFormat", "read_record",
    "import_files", "program_spectra", "ground_velocity", "spectra", "file_formats", "units",
    "kernels", "chosen_kernel", "__version__",
]

# The most samples the program's layout holds.
SAMPLE_CAPACITY = _rura.sample_capacity


def _numpy():
    # Imported when first needed, so that `import rura` and rura.__version__
    # work on a Python without numpy.
    import numpy
    return numpy


class Component(NamedTuple):
    """What one component of a record is: its `name` as the header gives
    it ("NS", "H1", "column 2"), its `direction` ("horizontal", "vertical"
    or "unknown"), its `azimuth` (degrees clockwise from north, or None)
    and whether the files hold it (`present`; an absent component is zeros
    in the program's layout, and no spectrum is computed from it)."""
    name: str
    direction: str
    azimuth: object
    present: bool


class Record:
    """A three-component ground-acceleration record.

    Attributes:
      dt          the time step in seconds as the program holds it (single
                  precision)
      stated_dt   the step as the files state it (double precision): the
                  step rura-spectra computes with, and spectra()'s default
      acc         the accelerations in `unit`, an (n, 3) float64 array
                  holding exactly the single-precision values the program
                  stores (read-only)
      unit        of acc: "cm/s2", "m/s2", "mm/s2" or "g"
      components  three Components: name, direction, azimuth, present
      names       the names of the three components
      format      what the record was read from ("record", "K-NET ASCII", ...)
      header      the four header values (unquoted)

    Records come from read_record() or import_files(), or are made from
    samples (held as the program holds them, in single precision):

    >>> import numpy as np
    >>> r = rura.Record(np.zeros((4, 3)), 0.01, names=("NS", "EW", "UD"))
    >>> r.acc.shape, r.dt, r.stated_dt, r.names, r.unit
    ((4, 3), 0.009999999776482582, 0.01, ('NS', 'EW', 'UD'), 'cm/s2')
    """

    __slots__ = ("dt", "stated_dt", "acc", "unit", "components", "format", "header")

    def __init__(self, acc, dt, names=("1", "2", "3"), header=(), unit="cm/s2"):
        made = _rura.make_record(acc, dt, unit, names)
        self._set(made[:5] + (tuple(str(h) for h in header), made[6]))

    @classmethod
    def _stored(cls, made):
        # A record as the core read or imported it.
        record = cls.__new__(cls)
        record._set(made)
        return record

    def _set(self, made):
        dt, acc32, stated_dt, unit, format, header, components = made
        acc = acc32.astype(_numpy().float64)
        acc.flags.writeable = False
        for name, value in (("dt", dt), ("stated_dt", stated_dt), ("acc", acc), ("unit", unit),
                            ("format", format), ("header", tuple(header)),
                            ("components", tuple(Component(*c) for c in components))):
            object.__setattr__(self, name, value)

    @property
    def names(self):
        return tuple(c.name for c in self.components)

    def __setattr__(self, name, value):
        raise AttributeError("a Record does not change; make a new one")

    def __len__(self):
        return self.acc.shape[0]

    def __repr__(self):
        return f"Record(n={len(self)}, dt={self.dt!r}, unit={self.unit!r}, names={self.names!r})"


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


class FileFormat(NamedTuple):
    """One format import_files() reads: `name` as format= takes it, another
    name it takes (`alias`, or ""), the short `label` of messages and the
    `display` name the record's first header value begins with."""
    name: str
    alias: str
    label: str
    display: str


def file_formats():
    """The formats import_files() reads, from rura-import's own table, in
    its order; the last is "columns" (delimited columns, what a file no
    format recognises is read as).

    >>> [f.name for f in rura.file_formats()][-1]
    'columns'
    """
    return tuple(FileFormat(*row) for row in _rura.file_formats())


def units(which="import"):
    """The unit spellings the commands take: import_files()'s unit= and
    Record's (which="import", rura-import's --unit), or spectra()'s unit=
    (which="spectra", rura-spectra's --unit).

    >>> rura.units(), rura.units("spectra")
    (('cm/s2', 'm/s2', 'mm/s2', 'g'), ('g', 'cm/s2', 'm/s2', 'mm/s2'))
    """
    if which == "import":
        return tuple(_rura.import_units())
    if which == "spectra":
        return tuple(_rura.spectra_units())
    raise ValueError(f"which: expected 'import' or 'spectra', got {which!r}")


def read_record(path):
    """Reads a record file as rura-vUv does: four header values, then the
    time and three accelerations of each sample; its unit, step as written
    and components' names as rura-spectra reads them.

    Raises RecordError, with the diagnostic rura-vUv writes, for a file the
    program refuses; a missing file is a failure to open (the module never
    makes a file).

    >>> r = rura.read_record("examples/synthetic-record.txt")
    >>> len(r), r.dt, r.stated_dt, r.names, r.unit
    (3000, 0.009999999776482582, 0.01, ('H1', 'H2', 'UP'), 'cm/s2')
    >>> r.header[0]
    'Synthetic record for the demo'
    """
    return Record._stored(_rura.read_record(path))


def import_files(paths, unit="cm/s2", format=None, input_unit=None, dt=None, columns=None,
                 decimal_comma=False, start=None, end=None, window=None):
    """Imports one to three strong-motion files as rura-import does, with its
    own code and options, and gives the record it would write, without
    writing it: any format of file_formats() (PEER NGA .AT2, K-NET/KiK-net
    ASCII, COSMOS Volume 2, ESM ASCII, GeoNet .V2A, CSMIP Volume 2, USGS
    SMC, or delimited columns).

      unit           of the record, one of units() (default "cm/s2")
      format         a name of file_formats() where the content does not tell
      input_unit     of delimited columns (default: unit)
      dt             step of delimited columns without a time column, s
      columns        acceleration columns, counted from 1 as on the command
                     line, e.g. (2, 3, 4)
      decimal_comma  delimited columns write 0,25 for a quarter
      start, end     keep the samples between these times, s
      window         "strong": keep the 33000 samples with the most Arias
                     intensity (the most the program's layout holds). Without
                     it a longer record is kept whole: spectra() takes it,
                     program_spectra() and ground_velocity() do not.

    A file the command refuses raises RecordError with its message; what the
    command notes beside the record (components cut to the shortest) is
    given as a warning.

    >>> r = rura.import_files(["examples/import/FIX-H1.AT2", "examples/import/FIX-H2.AT2"])
    >>> r.names, [c.present for c in r.components], r.unit
    (('H1', 'H2', 'none'), [True, True, False], 'cm/s2')
    """
    made, notes = _rura.import_files(paths, unit=unit, format=format, input_unit=input_unit, dt=dt,
                                     columns=columns, decimal_comma=decimal_comma, start=start,
                                     end=end, window=window)
    if notes:
        import warnings
        for note in notes:
            warnings.warn(f"rura-import: {note}", stacklevel=2)
    return Record._stored(made)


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
    acc32 = np.ascontiguousarray(record.acc, dtype=np.float32)
    peaks = _rura.program_spectra(acc32, record.dt, damping, kernel)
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

    Attributes (nd dampings, np periods, nc components computed):
      damping, period     the dampings (nd,) and periods (np,) asked, in order
      components          the numbers (from 0) of the components computed:
                          those present
      unit                of the accelerations: psa, sa, rotd, pga
      psa, psv, sd        pseudo-spectral acceleration (in unit), pseudo-
                          spectral velocity (cm/s), relative displacement
                          (cm), each (nd, np, nc); psa = w^2 sd, psv = w sd
      sa, sv, avel        peak absolute acceleration (in unit), relative
                          velocity and absolute velocity (cm/s), (nd, np, nc)
      horizontals         the pair rotated (numbers from 0), or None
      rotd                {percentile: (nd, np) array of RotDnn of psa},
                          empty without rotation
      rotd_angle_min, rotd_angle_max
                          (nd, np) angles (degrees from the first horizontal
                          towards the second) of the smallest and largest
                          rotated peak; None without rotation
      gmrotd50, gmroti50  (nd, np) GMRotD50 and GMRotI50 of psa (in unit),
                          each None unless rotd names it
      gmroti50_angle      (nd,) the one angle of GMRotI50 of each damping
                          (degrees from the first horizontal), or None
      measures            None, or {name: (nc,) array} for pga (in unit), pgv
                          (cm/s), pgd (cm), arias (m/s), d5_75, d5_95 (s),
                          cav, cav5 (cm/s), si (cm), and with sa_avg=T
                          sa_avg (in unit)
      measures_rotd50     None, or {"pga", "pgv", "pgd": RotD50 of the ground
                          motion of the horizontal pair; "si" (and "sa_avg")
                          of RotD50 of psa}
      ductility           the ductilities asked (nm,), or None
      hardening, ductility_tolerance
                          the oscillator's post-yield stiffness over elastic
                          and the tolerance on mu, as asked
      cy, fy, uy, umax, r_mu, psa_y, mu, excursions
                          with ductility=, each an (nd, np, nm, nc) array, as
                          rura-spectra's constant-ductility table: cy the
                          yield strength coefficient fy / g, fy the yield
                          force over mass (in unit), uy and umax the yield
                          and peak displacement (cm), r_mu the elastic
                          strength over fy, psa_y = w^2 uy (in unit), mu the
                          ductility reached (umax / uy, within
                          ductility_tolerance of the target where it
                          converged), excursions the number of yield
                          excursions (integers); None without ductility
      kernel              the response kernel that computed them
    """

    __slots__ = ("damping", "period", "components", "unit", "psa", "psv", "sd", "sa", "sv", "avel",
                 "horizontals", "rotd", "rotd_angle_min", "rotd_angle_max", "gmrotd50", "gmroti50",
                 "gmroti50_angle", "measures", "measures_rotd50", "ductility", "hardening",
                 "ductility_tolerance", "cy", "fy", "uy", "umax", "r_mu", "psa_y", "mu",
                 "excursions", "kernel", "_core_seconds")

    def __repr__(self):
        nd, np_, nc = self.psa.shape
        rotd = ", ".join(f"RotD{p:g}" for p in self.rotd) or "no rotation"
        return (f"Spectra({nd} damping x {np_} periods x {nc} components, {rotd}"
                f"{', measures' if self.measures is not None else ''})")


_MEASURES = ("pga", "pgv", "pgd", "arias", "d5_75", "d5_95", "cav", "cav5", "si", "sa_avg")
_INELASTIC = ("cy", "fy", "uy", "umax", "r_mu", "psa_y", "mu", "excursions")
_DEFAULT_ROTD = (50, 100)


def spectra(acc, dt=None, periods="nga-west2", damping=0.05, rotd=_DEFAULT_ROTD, horizontals=None,
            pair_vertical=False, measures=False, unit="g", input_unit=None, kernel=None, sa_avg=None,
            ductility=None, hardening=0.02, ductility_tolerance=0.01):
    """Response spectra in double precision, as rura-spectra computes them:
    per component the pseudo-spectral and true peak values, RotDnn of the
    pseudo-spectral acceleration of two horizontal components, and with
    measures=True the intensity measures. The command's defaults and the
    same numbers as its output, to the last bit.

      acc          a Record (its unit, components and stated_dt then apply,
                   as rura-spectra reads the record's file), or samples:
                   (n,) one component or (n, components)
      dt           the time step, s (default: the Record's stated_dt)
      periods      "nga-west2" (the 111 periods of the NGA-West2 flatfile,
                   0.01 s to 20 s), "program" (0.05 s to 15 s by 0.05 s),
                   "log:START:END:N", or a list of positive periods, s
      damping      a fraction of critical damping or a list, each 0 <= h < 1
      rotd         whole percentiles 0..100 of RotDnn, and "gmrotd50",
                   "gmroti50" for those measures; None or () for none.
                   The default (50, 100) applies where there are two
                   horizontal components, and is dropped otherwise.
      horizontals  the pair: two component numbers counted from 0, or two
                   names as the record gives them (("H1", "H2")) or
                   azimuths (("90", "360")); default the command's: the two
                   horizontals by direction
      pair_vertical  the pair named may hold the vertical (as --pair-vertical)
      measures     also PGA, PGV, PGD, Arias intensity, D5-75, D5-95, CAV,
                   CAV5 and Housner's spectrum intensity SI
      sa_avg       a period T, 0 < T <= 100 s: also Sa_avg(T), the geometric
                   mean of psa at 5 % at 10 periods from 0.2 T to 3 T
                   (implies measures)
      ductility    a ductility or a list, each 1 <= mu <= 100: also the
                   constant-ductility spectra (cy, fy, uy, umax, r_mu,
                   psa_y, mu, excursions) of a bilinear oscillator
      hardening    its post-yield stiffness over the elastic, 0..1
                   (default 0.02)
      ductility_tolerance
                   how near mu is reached, relative, 1e-6..0.2 (default
                   0.01)
      unit         of the accelerations given back, one of units("spectra")
                   (default "g", as rura-spectra's)
      input_unit   of samples given as an array (default "cm/s2")
      kernel       one of kernels("spectra") (default the widest); all give
                   the same numbers

    >>> r = rura.read_record("examples/synthetic-record.txt")
    >>> s = rura.spectra(r, periods=[0.2, 1.0], damping=0.05, rotd=(50,))
    >>> s.psa.shape, sorted(s.rotd), s.rotd[50].shape, s.unit
    ((1, 2, 3), [50], (1, 2), 'g')
    >>> s = rura.spectra(r, periods=[0.5, 1.0], rotd=None, ductility=(2, 4))
    >>> s.cy.shape, bool((s.cy[0, :, 1] < s.cy[0, :, 0]).all())
    ((1, 2, 2, 3), True)
    """
    np = _numpy()
    if isinstance(acc, Record):
        if input_unit is not None:
            raise ValueError("input_unit: a Record states its unit")
        record = acc
        result = _rura.analyse(record.acc, record.stated_dt if dt is None else dt, periods, damping,
                               rotd, rotd is _DEFAULT_ROTD, horizontals, pair_vertical, measures,
                               unit, record.unit, True, [tuple(c) for c in record.components], kernel,
                               sa_avg, ductility, hardening, ductility_tolerance)
    else:
        result = _rura.analyse(acc, dt, periods, damping, rotd, rotd is _DEFAULT_ROTD, horizontals,
                               pair_vertical, measures, unit,
                               "cm/s2" if input_unit is None else input_unit, False, None, kernel,
                               sa_avg, ductility, hardening, ductility_tolerance)
    out = Spectra.__new__(Spectra)
    out.damping = result["damping"]
    out.period = result["period"]
    out.components = result["columns"]
    out.unit = unit
    for q in ("psa", "psv", "sd", "sa", "sv", "avel"):
        setattr(out, q, result[q])
    out.horizontals = result["pair"]
    percentiles = result["percentiles"]
    out.rotd = {int(p) if p == int(p) else p: result["rotd"][i] for i, p in enumerate(percentiles)}
    out.rotd_angle_min = result.get("angle_min")
    out.rotd_angle_max = result.get("angle_max")
    for q in ("gmrotd50", "gmroti50", "gmroti50_angle"):
        setattr(out, q, result.get(q))
    out.measures = None
    out.measures_rotd50 = None
    if "measures" in result:
        # sa_avg only where asked: the last column is NaN otherwise.
        names = _MEASURES if sa_avg is not None else _MEASURES[:-1]
        out.measures = {m: result["measures"][:, i] for i, m in enumerate(names)}
        if "ground_rotd50" in result:
            keys = ("pga", "pgv", "pgd", "si") + (("sa_avg",) if sa_avg is not None else ())
            out.measures_rotd50 = dict(zip(keys, result["ground_rotd50"].tolist()))
    out.ductility = result.get("ductility")
    out.hardening = hardening
    out.ductility_tolerance = ductility_tolerance
    for i, q in enumerate(_INELASTIC):
        values = result["inelastic"][..., i] if "inelastic" in result else None
        if q == "excursions" and values is not None:
            values = values.astype(np.int64)
        setattr(out, q, None if values is None else np.ascontiguousarray(values))
    out.kernel = kernel if kernel is not None else _rura.chosen_response_kernel()
    out._core_seconds = result["core_seconds"]
    return out
