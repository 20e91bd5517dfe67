// The transform of any length against the sum that defines it, and the
// band-limited interpolation against signals known between the samples.
#include "analysis/fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "analysis/band_limited.h"

namespace rura::analysis {
namespace {

using cplx = std::complex<double>;

std::vector<double> noise(std::size_t n, unsigned seed) {
  std::vector<double> a(n);
  for (auto& v : a) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<double>(static_cast<int>((seed >> 8) % 20001) - 10000) / 37.0;
  }
  return a;
}

// The defining sum, each angle taken from j k mod n so that it is exact to
// rounding; its own error (~sqrt(n) eps) lies far below the tolerance.
std::vector<cplx> direct_dft(const std::vector<cplx>& x, double sign) {
  const std::size_t n = x.size();
  std::vector<cplx> out(n);
  for (std::size_t k = 0; k < n; ++k) {
    double re = 0, im = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const double angle = sign * 2.0 * std::numbers::pi * static_cast<double>(j * k % n) / static_cast<double>(n);
      const double c = std::cos(angle), s = std::sin(angle);
      re += x[j].real() * c - x[j].imag() * s;
      im += x[j].real() * s + x[j].imag() * c;
    }
    out[k] = {re, im};
  }
  return out;
}

TEST(Fft, EveryLengthEqualsTheDefiningSum) {
  // Powers of two (radix-2), primes, even and odd composites (chirp-z).
  for (std::size_t n : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 12u, 16u, 17u, 31u, 64u, 97u, 100u, 127u,
                        128u, 210u, 256u, 499u, 1000u, 1024u}) {
    const auto re = noise(n, 3 + static_cast<unsigned>(n)), im = noise(n, 5 * static_cast<unsigned>(n));
    std::vector<cplx> x(n);
    for (std::size_t j = 0; j < n; ++j) x[j] = {re[j], im[j]};
    for (FftDirection d : {FftDirection::forward, FftDirection::inverse}) {
      const auto got = dft(x, d);
      const auto want = direct_dft(x, d == FftDirection::forward ? -1.0 : 1.0);
      ASSERT_EQ(got.size(), n);
      double scale = 0, worst = 0;
      for (std::size_t k = 0; k < n; ++k) {
        scale = std::max(scale, std::abs(want[k]));
        worst = std::max(worst, std::abs(got[k] - want[k]));
      }
      EXPECT_LE(worst, 1e-12 * scale) << "n " << n << (d == FftDirection::forward ? " forward" : " inverse");
    }
  }
  EXPECT_TRUE(dft(std::vector<cplx>{}).empty());
}

TEST(Fft, ForwardThenInverseGivesNTimesTheInput) {
  for (std::size_t n : {31932u, 65536u}) {
    const auto re = noise(n, 9);
    std::vector<cplx> x(re.begin(), re.end());
    const auto back = dft(dft(x), FftDirection::inverse);
    double worst = 0;
    for (std::size_t j = 0; j < n; ++j) worst = std::max(worst, std::abs(back[j] / double(n) - x[j]));
    EXPECT_LE(worst, 1e-10 * 270.0) << "n " << n;  // samples up to 10000/37 ~ 270
  }
}

// A sum of sines with whole numbers of cycles over the record, all below
// Nyquist, is band-limited and periodic: the interpolation must give it at
// the new points. With an even n, a cosine at Nyquist itself continues as
// cos(pi t / dt) only if the Nyquist bin is carried over (split between its
// two images, so the result is real).
TEST(BandLimited, ReproducesPeriodicSinesBetweenTheSamples) {
  struct Case { std::size_t n; bool nyquist; };
  for (const Case c : {Case{17, false}, Case{100, true}, Case{999, false}, Case{1024, true},
                       Case{3193, false}, Case{3194, true}}) {
    struct Tone { double cycles, amplitude, phase; };
    const std::vector<Tone> tones{{1, 50, 0.3}, {7, 120, 1.1}, {std::floor(c.n / 3.0), 30, 2.0},
                                  {std::floor((c.n - 1) / 2.0), 10, 0.7}};
    auto signal = [&](double j) {  // j in steps of the record
      double v = 0;
      for (const Tone& t : tones)
        v += t.amplitude * std::sin(2 * std::numbers::pi * t.cycles * j / c.n + t.phase);
      if (c.nyquist) v += 25 * std::cos(std::numbers::pi * j);
      return v;
    };
    std::vector<double> x(c.n);
    for (std::size_t j = 0; j < c.n; ++j) x[j] = signal(static_cast<double>(j));
    for (unsigned k : {2u, 4u, 8u}) {
      const auto y = interpolate_band_limited(x, k);
      ASSERT_EQ(y.size(), c.n * k);
      double worst = 0;
      for (std::size_t i = 0; i < y.size(); ++i)
        worst = std::max(worst, std::abs(y[i] - signal(static_cast<double>(i) / k)));
      EXPECT_LE(worst, 1e-9 * 235) << "n " << c.n << " K " << k;  // 235: the largest amplitude sum
    }
  }
}

TEST(BandLimited, KeepsTheRecordedSamples) {
  for (std::size_t n : {1u, 2u, 5u, 64u, 1001u, 31932u}) {
    const auto x = noise(n, 13);
    for (unsigned k : {2u, 4u, 8u}) {
      if (n == 31932u && k != 2u) continue;  // the shared record's length, once
      const auto y = interpolate_band_limited(x, k);
      ASSERT_EQ(y.size(), n * k);
      double worst = 0;
      for (std::size_t j = 0; j < n; ++j) worst = std::max(worst, std::abs(y[j * k] - x[j]));
      EXPECT_LE(worst, 1e-12 * 270.0) << "n " << n << " K " << k;
    }
  }
  EXPECT_TRUE(interpolate_band_limited(std::vector<double>{}, 2).empty());
  const auto flat = interpolate_band_limited(std::vector<double>{2, 2, 2}, 4);
  ASSERT_EQ(flat.size(), 12u);
  for (double v : flat) EXPECT_NEAR(v, 2.0, 1e-14);
}

}  // namespace
}  // namespace rura::analysis
