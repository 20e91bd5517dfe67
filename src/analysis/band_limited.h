// Band-limited interpolation of a sampled series by a whole factor K: the
// DFT of the n samples is zero-padded in the middle of its spectrum to K n
// bins and transformed back, times K. The Nyquist bin of an even n is split
// in half between its two images, so a real series stays real. The result
// has K n samples at the step dt / K, equals the input at every K-th sample
// (exactly: they are kept), and treats the series as one period of a
// periodic signal: the last samples lean towards the first ones.
//
//   interpolate_band_limited({0, 1, 0, -1}, 2)
//     -> {0, 0.7071, 1, 0.7071, 0, -0.7071, -1, -0.7071}
//   interpolate_band_limited({2, 2, 2}, 4)  -> twelve 2s
//   interpolate_band_limited(x, 1)          -> x
#pragma once

#include <span>
#include <vector>

#include "analysis/fft.h"

namespace rura::analysis {

// The plan of the length and the turning factors, made once for series of
// n samples (the three components of a record).
class BandLimitedInterpolator {
 public:
  BandLimitedInterpolator(std::size_t n, unsigned factor);
  std::vector<double> operator()(std::span<const double> x) const;  // x.size() == n

 private:
  std::size_t n_;
  unsigned factor_;
  RealFft fft_;
  std::vector<Complex> twist_;  // exp(-2 pi i k / (K n)), k <= (K - 1) n / 2
};

std::vector<double> interpolate_band_limited(std::span<const double> x, unsigned factor);

}  // namespace rura::analysis
