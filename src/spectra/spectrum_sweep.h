// The spectrum stage: the oscillator's peaks for 300 periods and three
// components, written one row per period to the spectra file.
#pragma once

#include <cstdint>

#include "record/sample_arrays.h"
#include "spectra/sweep_kernel.h"
#include "textio/text40.h"

namespace rura {

// Writes `otfile`: a header line, then 300 rows of the period and the peak
// absolute acceleration, relative velocity, absolute velocity and relative
// displacement of components 1, 2, 3 (in that order of quantities).
void write_spectra(const Text40& otfile, float h, float dt, std::int32_t nn, SampleArrays& s,
                   const SweepKernel& kernel = chosen_kernel());

}  // namespace rura
