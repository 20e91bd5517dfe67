// The run: the console dialogue and the three stages, in one straight pass.
#pragma once

#include "record/sample_arrays.h"
#include "textio/line_source.h"

namespace rura {

// Asks for the record, the damping factor and the spectra file name on the
// console, reads the record, writes Ground-Vel.csv and the spectra file.
// Returns 0; every failure stops the run through the run diagnostic.
int run_program(SampleArrays& s, LineSource& console);

}  // namespace rura
