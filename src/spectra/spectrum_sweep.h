// The spectrum stage: the oscillator's peaks for 300 periods and three
// components, written one row per period to the spectra file.
#pragma once

#include <cstdint>

#include "record/sample_arrays.h"
#include "spectra/period_grid.h"
#include "spectra/sweep_kernel.h"
#include "textio/file_unit.h"
#include "textio/text40.h"

namespace rura {

// The peaks of the 300 oscillators of the period grid for each component.
struct Spectra {
  Peaks peaks[3][kPeriodCount];  // component, period j - 1
};

// Sweeps the period grid over components 1, 2, 3 with `kernel`; the resp
// kernel uses acc, vel and dis of `s` as its histories.
void sweep_spectra(float h, float dt, std::int32_t nn, SampleArrays& s, const SweepKernel& kernel,
                   Spectra& out);

// The rows of the spectra file on the open unit 11: a header line, then 300
// rows of the period and the peak absolute acceleration, relative velocity,
// absolute velocity and relative displacement of components 1, 2, 3 (in that
// order of quantities).
void write_spectra_rows(FileUnit& unit, const Spectra& spectra);

// The stage: opens `otfile`, sweeps, writes the rows and closes the file.
void write_spectra(const Text40& otfile, float h, float dt, std::int32_t nn, SampleArrays& s,
                   const SweepKernel& kernel = chosen_kernel());

}  // namespace rura
