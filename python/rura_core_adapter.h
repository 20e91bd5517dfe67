// The one place the Python module meets the C++ core. Everything here takes
// and returns plain arrays and strings; the binding (rura_module.cpp) never
// names a core header, so a change of the core's interfaces is made here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rura::python {

// A failure the command reports and ends with; `message` is its diagnostic,
// without the last line end.
struct CommandFailure {
  std::string message;
};

// A record as the program stores it: n samples of three components, sample
// by sample (row k holds components 1, 2, 3 of sample k + 1), as floats.
struct StoredRecord {
  float dt = 0.0f;  // time(2) - time(1), as the program computes it
  std::int32_t n = 0;
  std::vector<float> acc;            // n x 3
  std::vector<std::string> header;   // the lines the four header values were read from
};

// The most samples a record may hold.
std::int32_t sample_capacity();

// Reads the record at `path` exactly as the program does; a file the
// program refuses throws CommandFailure with the program's diagnostic.
// Opens the file for reading only: a missing file is a failure to open,
// never a new empty file.
//   "examples/synthetic-record.txt" -> n 6001, dt 0.01f
StoredRecord read_record(const std::string& path);

// What rura-import is asked: its files and options, as its command line
// takes them.
struct ImportRequest {
  std::vector<std::string> paths;   // one to three
  std::string unit = "cm/s2";       // of the record
  std::string format;               // "" recognised from the content
  std::string input_unit;           // of delimited columns; "" the unit
  std::string dt;                   // of delimited columns without time; "" none
  std::string columns;              // "2,3,4"; "" the first three after time
  bool decimal_comma = false;
  std::string start, end;           // seconds; "" none
  bool strong = false;              // over capacity: keep the strongest window
};

// The record rura-import makes of the files, as the program reads it, and
// the notes the command writes beside it (without "rura-import: note: ").
// A failure throws CommandFailure with the command's message.
struct ImportedRecord {
  StoredRecord record;
  std::vector<std::string> notes;
};
ImportedRecord import_files(const ImportRequest& request);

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

// Ground velocity of the three components of `acc` (n x 3) into `vel`
// (max(n, 1) x 3), row 1 all zero, as Ground-Vel.csv holds it.
void ground_velocity(const float* acc, std::int32_t n, float dt, float* vel);

// rura-spectra's analysis, in double precision throughout.

// The periods rura-spectra's --periods names, or what is wrong with the name
// (an empty `periods` then):
//   "nga-west2"    -> the 111 periods of the NGA-West2 flatfile, 0.01 s to 20 s
//   "program"      -> 0.05 s to 15 s by 0.05 s
//   "log:0.1:10:3" -> {0.1, 1, 10}
std::string named_periods(const std::string& name, std::vector<double>& periods);

// The response kernels of this build, narrowest first ("scalar" first),
// whether this CPU runs each, and the one chosen when none is named.
std::vector<std::string> response_kernel_names();
bool response_kernel_runs(const std::string& name);
std::string chosen_response_kernel_name();

// What to compute for `comps` components of n samples each, in cm/s2:
// sample k of component c at acc[k * sample_step + c * component_step].
struct AnalysisRequest {
  const double* acc = nullptr;
  std::size_t comps = 0, n = 0;
  std::ptrdiff_t sample_step = 1, component_step = 0;
  double dt = 0;
  std::vector<double> periods;      // > 0
  std::vector<double> dampings;     // 0 <= h < 1
  std::vector<double> percentiles;  // RotDnn of the horizontal pair; empty: none
  std::size_t horizontals[2] = {0, 1};
  bool measures = false;
  std::string kernel;               // "" the chosen one
};

// What rura-spectra writes, before it is formatted, in cm/s2, cm/s, cm, s.
struct AnalysisResult {
  // [damping][period][component]
  std::vector<double> psa, psv, sd, sa, sv, avel;
  // [percentile][damping][period], and the angles (degrees) of the
  // smallest and the largest rotated peak [damping][period].
  std::vector<double> rotd;
  std::vector<int> angle_min, angle_max;
  // [component][measure]: pga, pgv, pgd, arias, d5_75, d5_95, cav; and the
  // RotD50 of pga, pgv, pgd of the horizontal pair (empty without a pair).
  std::vector<double> measures, ground_rotd50;
  double core_seconds = 0;  // spent in the core
};

// The analysis; the request has been checked (shapes, finite samples,
// positive step and periods, dampings in [0, 1), percentiles in [0, 100],
// two distinct horizontals among the components when RotD or a pair is asked).
AnalysisResult analyse(const AnalysisRequest& request);

}  // namespace rura::python
