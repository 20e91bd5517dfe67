// The run: the console dialogue and the three stages, in one straight pass.
#pragma once

#include "record/sample_arrays.h"
#include "spectra/sweep_kernel.h"
#include "textio/console.h"
#include "textio/file_unit.h"

namespace rura {

// What a run works with, all owned by main() and lent for the run: the
// sample arrays, the console, the one file unit (the record, then
// Ground-Vel.csv, then the spectra file) and the sweep kernel.
struct RunParts {
  SampleArrays& samples;
  Console& console;
  FileUnit& unit;
  const SweepKernel& kernel;
};

// Asks for the record, the damping factor and the spectra file name on the
// console, reads the record, writes Ground-Vel.csv and the spectra file.
// Returns 0; every failure stops the run through the run diagnostic.
int run_program(const RunParts& run);

}  // namespace rura
