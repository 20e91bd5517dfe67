#include "analysis/band_limited.h"

#include "analysis/portable_math.h"

namespace rura::analysis {

BandLimitedInterpolator::BandLimitedInterpolator(std::size_t n, unsigned factor)
    : n_(n), factor_(factor), fft_(n),
      twist_(factor > 1 && n > 0 ? unit_roots(n * factor, n / 2 * (factor - 1) + 1) : std::vector<Complex>{}) {}

// The zero-padded spectrum transformed back in K n points, taken at the
// points K j + s, is for each s a transform of n points of the spectrum
// turned by exp(2 pi i k s / (K n)), k the signed frequency: K - 1 inverse
// transforms of n points (s = 0 gives the samples themselves, kept as
// they are) instead of one of K n. The even n's Nyquist bin, half at +n/2
// and half at -n/2, folds onto bin n/2 as cos(pi s / K) times itself.
std::vector<double> BandLimitedInterpolator::operator()(std::span<const double> x) const {
  const std::size_t n = n_, k_factor = factor_;
  if (n == 0 || k_factor == 0) return {};
  std::vector<double> out(n * k_factor);
  for (std::size_t j = 0; j < n; ++j) out[j * k_factor] = x[j];
  if (k_factor == 1) return out;
  const std::vector<Complex> spectrum = fft_.forward(x);
  const std::size_t below_nyquist = (n - 1) / 2;
  const double scale = 1.0 / static_cast<double>(n);
  std::vector<Complex> turned(n / 2 + 1);
  for (std::size_t s = 1; s < k_factor; ++s) {
    for (std::size_t k = 0; k <= below_nyquist; ++k) {
      const Complex a = spectrum[k], w = twist_[k * s];  // w = exp(-2 pi i k s / (K n))
      turned[k] = {a.real() * w.real() + a.imag() * w.imag(), a.imag() * w.real() - a.real() * w.imag()};
    }
    if (n % 2 == 0) turned[n / 2] = {spectrum[n / 2].real() * portable::unit_root(s, 2 * k_factor).cos, 0.0};
    const std::vector<double> back = fft_.inverse(turned);
    for (std::size_t j = 0; j < n; ++j) out[j * k_factor + s] = back[j] * scale;
  }
  return out;
}

std::vector<double> interpolate_band_limited(std::span<const double> x, unsigned factor) {
  return BandLimitedInterpolator(x.size(), factor)(x);
}

}  // namespace rura::analysis
