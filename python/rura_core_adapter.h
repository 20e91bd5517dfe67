// The one place the Python module meets the C++ core. Everything here takes
// and returns plain values, arrays and strings; the binding (rura_module.cpp)
// never names a core header, so a change of the core's interfaces is made
// here. Every argument is checked here, by the commands' own rules: the
// package (rura/__init__.py) passes them on as they were given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rura::python {

// A failure the command reports and ends with; `message` is its diagnostic,
// without the last line end.
struct CommandFailure {
  std::string message;
};

// An argument the command would refuse, named in the message:
// "dt: must be a positive number of seconds, not 0". (Python's ValueError.)
struct ArgumentError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// What one component of a record is.
struct ComponentInfo {
  std::string name;                   // "NS", "H1", "column 2", as the header names it
  std::string direction = "unknown";  // "horizontal", "vertical" or "unknown"
  std::optional<double> azimuth;      // degrees clockwise from north, [0, 360)
  bool present = true;                // false: not in the files (zeros in the layout)
};

// A record as the program stores it: n samples of three components, sample
// by sample (row k holds components 1, 2, 3 of sample k + 1), as floats in
// `unit`; and what the other commands know of it.
struct StoredRecord {
  float dt = 0.0f;  // time(2) - time(1), as the program computes it
  std::int32_t n = 0;
  std::vector<float> acc;                 // n x 3
  double stated_dt = 0;                   // the step as the files state it (rura-spectra's)
  std::string unit = "cm/s2";             // of acc
  std::string format;                     // "record", "K-NET ASCII", ...
  std::vector<std::string> header;        // the four header values, unquoted
  std::array<ComponentInfo, 3> components;
};

// The most samples the program's layout holds.
std::int32_t sample_capacity();

// Reads the record at `path` exactly as the program does; a file the
// program refuses throws CommandFailure with the program's diagnostic.
// Opens the file for reading only: a missing file is a failure to open,
// never a new empty file. The unit, the step as written and the
// components are those rura-spectra reads from the same file.
//   "examples/synthetic-record.txt" -> n 3000, dt 0.01f, stated_dt 0.01
StoredRecord read_record(const std::string& path);

// A record made from samples: `acc` n x 3 in `unit`, step `dt` (the step
// as given; the program's is its float). Throws ArgumentError for what the
// program's layout cannot hold (a value or step beyond single precision, a
// step that is not positive); its capacity binds only the program's own
// computations (program_spectra, ground_velocity).
StoredRecord make_record(const double* acc, std::size_t n, double dt, const std::string& unit,
                         std::vector<std::string> names);

// What rura-import is asked, as its options hold it once read.
struct ImportRequest {
  std::vector<std::string> paths;   // one to three
  std::string unit = "cm/s2";       // of the record
  std::string format;               // "" recognised from the content
  std::string input_unit;           // of delimited columns; "" the unit
  std::optional<double> dt;         // of delimited columns without time
  std::vector<long long> columns;   // from 1; empty: the first three after time
  bool decimal_comma = false;
  std::optional<double> start, end; // seconds
  std::string window;               // "" or "strong"
};

// The record rura-import makes of the files, as the program holds it, and
// the notes the command writes beside it (without "rura-import: note: ").
// A failure throws CommandFailure with the command's message, a wrong
// request ArgumentError. Nothing is written: without window "strong" the
// record may be longer than the program's layout holds (it is never
// written as one); with it, a record over that capacity keeps the
// strongest part, as the command does.
struct ImportedRecord {
  StoredRecord record;
  std::vector<std::string> notes;
};
ImportedRecord import_files(const ImportRequest& request);

// The choices the commands take by name, from the C++ tables: the formats
// --format takes (rura-import's table, then "columns") with the label and
// first header line of each, and the unit spellings of rura-import's --unit
// and of rura-spectra's.
struct FormatRow {
  std::string name, alias, label, display;
};
std::vector<FormatRow> file_formats();
std::vector<std::string> import_units();
std::vector<std::string> spectra_units();

// The sweep kernels of this build, narrowest first ("resp" always first),
// whether this CPU runs each, and the one the program would choose.
std::vector<std::string> kernel_names();
bool kernel_runs(const std::string& name);
std::string chosen_kernel_name();

// The program's grid: 300 periods, 0.05 s to 15 s, as floats.
std::vector<float> program_periods();

// The peaks of the program's 300 oscillators of damping `h` for the three
// components of `acc` (n x 3), with `kernel` (a name kernel_runs() accepts):
// out[q][c][j] for quantity q (0 sa, 1 sv, 2 asv, 3 sd), component c and
// period j + 1, 4 x 3 x 300 floats. n <= sample_capacity().
void program_spectra(const float* acc, std::int32_t n, float dt, float h, const std::string& kernel,
                     float* out);

// Checks of the program's own inputs: a damping the program takes
// (0 <= h < 1), samples it holds (at most its capacity).
void check_program_damping(double h);
void check_program_samples(std::size_t n);

// Ground velocity of the three components of `acc` (n x 3) into `vel`
// (max(n, 1) x 3), row 1 all zero, as Ground-Vel.csv holds it.
void ground_velocity(const float* acc, std::int32_t n, float dt, float* vel);

// rura-spectra's analysis, in double precision throughout.

// The periods rura-spectra's --periods names, or the ArgumentError:
//   "nga-west2"    -> the 111 periods of the NGA-West2 flatfile, 0.01 s to 20 s
//   "program"      -> 0.05 s to 15 s by 0.05 s
//   "log:0.1:10:3" -> {0.1, 1, 10}
std::vector<double> named_periods(const std::string& name);

// The response kernels of this build, narrowest first ("scalar" first),
// whether this CPU runs each, and the one chosen when none is named.
std::vector<std::string> response_kernel_names();
bool response_kernel_runs(const std::string& name);
std::string chosen_response_kernel_name();

// The horizontal pair as asked: two component numbers (from 0) or two
// names; neither: the command's default.
struct PairChoice {
  std::vector<long long> numbers;
  std::vector<std::string> names;
};

// What to compute for `comps` components of n samples each, in
// `input_unit`: sample k of component c at acc[k * sample_step +
// c * component_step]. With `stored` the samples are a record's floats and
// are converted to cm/s2 and rounded to float as rura-spectra reads a record.
struct AnalysisRequest {
  const double* acc = nullptr;
  std::size_t comps = 0, n = 0;
  std::ptrdiff_t sample_step = 1, component_step = 0;
  double dt = 0;
  std::string input_unit = "cm/s2";
  bool stored = false;
  std::vector<ComponentInfo> components;  // one per column of acc
  std::vector<double> periods;
  std::vector<double> dampings;
  std::optional<std::vector<double>> percentiles;  // RotDnn; unset: the command's default
  PairChoice horizontals;
  std::vector<std::string> rotd_names;             // beside the percentiles: "gmrotd50", "gmroti50"
                                                   // as --rotd takes them (needs the pair)
  bool pair_vertical = false;                      // the pair named may hold the vertical
  bool measures = false;
  std::optional<double> sa_avg;                    // --sa-avg T: Sa_avg(T) among the measures (implies them)
  std::optional<std::vector<double>> ductilities;  // --ductility; unset: no constant-ductility spectra
  double hardening = 0.02;                         // --hardening
  double ductility_tolerance = 0.01;               // --ductility-tolerance
  std::string unit = "g";                          // of the accelerations given back
  std::string kernel;                              // "" the chosen one
};

// What rura-spectra writes, before it is formatted: accelerations in the
// request's unit, velocities in cm/s, displacements in cm, durations in s.
struct AnalysisResult {
  std::vector<std::size_t> columns;      // the components computed (present ones), from 0
  std::vector<double> percentiles;       // the RotDnn computed
  std::array<std::size_t, 2> pair{0, 0}; // the horizontal pair, from 0, when rotated
  bool has_pair = false;
  // [damping][period][column]
  std::vector<double> psa, psv, sd, sa, sv, avel;
  // [percentile][damping][period], and the angles (degrees) of the
  // smallest and the largest rotated peak [damping][period].
  std::vector<double> rotd;
  std::vector<int> angle_min, angle_max;
  // GMRotD50 and GMRotI50 of psa [damping][period], the angle of GMRotI50
  // [damping] (degrees from the pair's first); empty unless asked.
  std::vector<double> gmrotd50, gmroti50;
  std::vector<int> gmroti50_angle;
  // [column][measure]: pga, pgv, pgd, arias, d5_75, d5_95, cav, cav5, si,
  // sa_avg (NaN without sa_avg); and of the horizontal pair pga, pgv, pgd
  // (RotD50 of the ground motion), si, sa_avg (of RotD50 of psa), empty
  // without a pair.
  std::vector<double> measures, ground_rotd50;
  // The constant-ductility table [damping][period][ductility][column]
  // [quantity]: cy, fy (in unit), uy, umax (cm), r_mu, psa_y (in unit), mu,
  // excursions, as rura-spectra writes them (mu says how near the target
  // each came); empty without ductilities.
  std::vector<double> inelastic;
  double core_seconds = 0;  // spent in the core
};

// Checks the request as rura-spectra checks its options and record
// (ArgumentError naming the argument), then computes with the command's own
// calls.
AnalysisResult analyse(const AnalysisRequest& request);

}  // namespace rura::python
