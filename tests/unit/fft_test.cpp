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
#include "analysis/portable_math.h"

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

// The defining sum in long double, each angle from j k mod n: its own
// error lies far below the tolerance.
std::vector<cplx> direct_dft(const std::vector<cplx>& x, double sign) {
  const std::size_t n = x.size();
  const long double two_pi = 6.283185307179586476925286766559L;
  std::vector<long double> c(n), s(n);
  for (std::size_t k = 0; k < n; ++k) {
    const long double angle = sign * two_pi * static_cast<long double>(k) / static_cast<long double>(n);
    c[k] = std::cos(angle), s[k] = std::sin(angle);
  }
  std::vector<cplx> out(n);
  for (std::size_t k = 0; k < n; ++k) {
    long double re = 0, im = 0;
    for (std::size_t j = 0, jk = 0; j < n; ++j, jk = (jk + k) % n) {
      re += x[j].real() * c[jk] - x[j].imag() * s[jk];
      im += x[j].real() * s[jk] + x[j].imag() * c[jk];
    }
    out[k] = {static_cast<double>(re), static_cast<double>(im)};
  }
  return out;
}

// The largest error against the largest magnitude of the exact transform.
double relative_error(const std::vector<cplx>& got, const std::vector<cplx>& want) {
  double scale = 0, worst = 0;
  for (std::size_t k = 0; k < want.size(); ++k) {
    scale = std::max(scale, std::abs(want[k]));
    worst = std::max(worst, std::abs(got[k] - want[k]));
  }
  return worst / scale;
}

// Each radix alone and mixed (4, 2, 3, 5, 7), primes and lengths with a
// prime factor above 7 (chirp-z over a 2-3-5-7 length), and the
// shared record's half length 15966 = 2 3^2 887.
constexpr std::size_t kLengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 16, 25, 27, 49, 60, 64, 97, 100, 128,
                                    210, 256, 343, 499, 625, 887, 1000, 1024, 1774, 2310, 2401, 2520};

TEST(Fft, EveryLengthEqualsTheDefiningSum) {
  for (std::size_t n : kLengths) {
    const auto re = noise(n, 3 + static_cast<unsigned>(n)), im = noise(n, 5 * static_cast<unsigned>(n));
    std::vector<cplx> x(n);
    for (std::size_t j = 0; j < n; ++j) x[j] = {re[j], im[j]};
    for (FftDirection d : {FftDirection::forward, FftDirection::inverse}) {
      const auto got = dft(x, d);
      ASSERT_EQ(got.size(), n);
      EXPECT_LE(relative_error(got, direct_dft(x, d == FftDirection::forward ? -1.0 : 1.0)), 4e-15)
          << "n " << n << (d == FftDirection::forward ? " forward" : " inverse");
    }
  }
  EXPECT_TRUE(dft(std::vector<cplx>{}).empty());
}

// The real transform gives the first n/2 + 1 bins of the complex one; its
// inverse gives n times the series, odd and even n alike.
TEST(Fft, RealInputEqualsTheDefiningSum) {
  for (std::size_t n : kLengths) {
    const auto x = noise(n, 7 + static_cast<unsigned>(n));
    const RealFft plan(n);
    const auto bins = plan.forward(x);
    ASSERT_EQ(bins.size(), n / 2 + 1) << "n " << n;
    auto want = direct_dft(std::vector<cplx>(x.begin(), x.end()), -1.0);
    EXPECT_LE(relative_error(bins, std::vector<cplx>(want.begin(), want.begin() + n / 2 + 1)), 4e-15) << "n " << n;
    const auto back = plan.inverse(bins);
    ASSERT_EQ(back.size(), n);
    double worst = 0;
    for (std::size_t j = 0; j < n; ++j) worst = std::max(worst, std::abs(back[j] / double(n) - x[j]));
    EXPECT_LE(worst, 1e-14 * 270.0) << "n " << n;  // samples up to 10000/37 ~ 270
  }
}

// The table of roots takes the turn from its first eighth, or its second half
// from the first:
// each entry must be exactly the root computed on its own.
TEST(Fft, UnitRootsAreEachThePortableRoot) {
  for (std::size_t n : {1u, 2u, 3u, 4u, 6u, 7u, 8u, 12u, 24u, 887u, 1000u, 1774u, 15966u, 31932u, 63864u}) {
    const auto roots = unit_roots(n, n);
    for (std::size_t k = 0; k < n; ++k) {
      const portable::CosSin r = portable::unit_root(k, n);
      ASSERT_TRUE(roots[k].real() == r.cos && roots[k].imag() == 0.0 - r.sin &&
                  std::signbit(roots[k].real()) == std::signbit(r.cos))
          << k << "/" << n;
    }
  }
  EXPECT_EQ(unit_roots(64, 3).size(), 3u);
}

TEST(Fft, SmallCasesExactly) {
  const std::vector<cplx> impulse{1, 0, 0, 0}, shifted{0, 1, 0, 0};
  EXPECT_EQ(dft(impulse), (std::vector<cplx>{1, 1, 1, 1}));
  EXPECT_EQ(dft(shifted), (std::vector<cplx>{1, {0, -1}, -1, {0, 1}}));
  EXPECT_EQ(dft(shifted, FftDirection::inverse), (std::vector<cplx>{1, {0, 1}, -1, {0, -1}}));
  const RealFft four(4);
  EXPECT_EQ(four.forward(std::vector<double>{1, 2, 3, 4}), (std::vector<cplx>{10, {-2, 2}, -2}));
  EXPECT_EQ(four.inverse(std::vector<cplx>{10, {-2, 2}, -2}), (std::vector<double>{4, 8, 12, 16}));
}

TEST(Fft, ForwardThenInverseGivesNTimesTheInput) {
  for (std::size_t n : {31932u, 63864u, 65536u}) {
    const auto re = noise(n, 9);
    std::vector<cplx> x(re.begin(), re.end());
    const auto back = dft(dft(x), FftDirection::inverse);
    double worst = 0;
    for (std::size_t j = 0; j < n; ++j) worst = std::max(worst, std::abs(back[j] / double(n) - x[j]));
    EXPECT_LE(worst, 1e-13 * 270.0) << "n " << n;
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
