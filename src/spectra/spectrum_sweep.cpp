#include "spectra/spectrum_sweep.h"

namespace rura {

void sweep_periods(const SweepInput& in, const SweepKernel& kernel, Peaks* out) {
  float omega[kPeriodCount];
  for (std::int32_t j = 1; j <= kPeriodCount; ++j) omega[j - 1] = omega_of(period_of(j));
  run_sweep_kernel(kernel, in, omega, kPeriodCount, out);
}

void sweep_spectra(float h, float dt, std::int32_t nn, const SampleArrays& s,
                   const SweepKernel& kernel, Spectra& out) {
  const float* ddy[3] = {s.ddy1, s.ddy2, s.ddy3};
  const float* dy[3] = {s.dy1, s.dy2, s.dy3};
  for (int c = 0; c < 3; ++c) sweep_periods(SweepInput{h, dt, nn, ddy[c], dy[c]}, kernel, out.peaks[c]);
}

}  // namespace rura
