#include "analysis/band_limited.h"

#include <complex>

#include "analysis/fft.h"

namespace rura::analysis {

std::vector<double> interpolate_band_limited(std::span<const double> x, unsigned factor) {
  const std::size_t n = x.size(), m = n * factor;
  if (n == 0 || factor == 0) return {};
  std::vector<std::complex<double>> samples(x.begin(), x.end());
  const std::vector<std::complex<double>> spectrum = dft(samples);
  // Bins 0 .. (n-1)/2 keep their place; the negative frequencies move to the
  // end of the longer spectrum; an even n's Nyquist bin goes half to each end.
  std::vector<std::complex<double>> padded(m);
  const std::size_t positive = (n - 1) / 2;  // highest positive bin below Nyquist
  for (std::size_t k = 0; k <= positive; ++k) padded[k] = spectrum[k];
  for (std::size_t k = 1; k <= positive; ++k) padded[m - k] = spectrum[n - k];
  if (n % 2 == 0) {
    const std::complex<double> half = spectrum[n / 2] * 0.5;
    if (factor == 1) {
      padded[n / 2] = spectrum[n / 2];
    } else {
      padded[n / 2] = half;
      padded[m - n / 2] = half;
    }
  }
  const std::vector<std::complex<double>> back = dft(padded, FftDirection::inverse);
  // The inverse lacks 1/m; times K leaves 1/n.
  std::vector<double> out(m);
  const double scale = 1.0 / static_cast<double>(n);
  for (std::size_t j = 0; j < m; ++j) out[j] = back[j].real() * scale;
  return out;
}

}  // namespace rura::analysis
