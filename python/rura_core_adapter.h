// The one place the Python module meets the C++ core. Everything here takes
// and returns plain arrays and strings; the binding (rura_module.cpp) never
// names a core header, so a change of the core's interfaces is made here.
#pragma once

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

}  // namespace rura::python
