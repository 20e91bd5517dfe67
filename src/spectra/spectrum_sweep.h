// The spectrum sweep: the oscillator's peaks for the 300 periods of the
// period grid and each component of a record. It takes samples and returns
// peaks; reading the record and writing the spectra file are stages around
// it (record/, output/).
#pragma once

#include <cstdint>

#include "record/sample_arrays.h"
#include "spectra/period_grid.h"
#include "spectra/sweep_kernel.h"

namespace rura {

// The peaks of the 300 oscillators of the period grid for each component.
struct Spectra {
  Peaks peaks[3][kPeriodCount];  // component, period j - 1
};

// The peaks of one component (damping, step, count and its ground
// acceleration and velocity in `in`) for the periods j = 1 .. 300, into
// out[j - 1].
//   in = {0.05f, 0.01f, nn, ddy, dy} -> out[0] = peaks at 0.05 s ... out[299] at 15 s
void sweep_periods(const SweepInput& in, const SweepKernel& kernel, Peaks* out);

// Components 1, 2, 3 of a record: ddy1 .. ddy3 and dy1 .. dy3 of `s`, nn
// samples at step dt, at damping h.
void sweep_spectra(float h, float dt, std::int32_t nn, const SampleArrays& s,
                   const SweepKernel& kernel, Spectra& out);

}  // namespace rura
