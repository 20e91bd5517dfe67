// rura-spectra's numeric core: every response kernel against the scalar one
// bit for bit (peaks and orbit trace), and the pruned rotation against the
// evaluation of every angle over every sample, on records made to trouble
// it: a circular orbit, a single spike, equal peaks at many angles.
#include "analysis/response_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "analysis/ground_motion.h"
#include "analysis/oscillator_coefficients.h"
#include "analysis/response_lanes.h"
#include "analysis/rotation.h"
#include "analysis/spectra_compute.h"

namespace rura::analysis {
namespace {

struct Pair {
  const char* name;
  std::vector<double> a1, a2;
};

std::vector<double> noise(std::size_t n, unsigned seed) {
  std::vector<double> a(n);
  for (auto& v : a) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<double>(static_cast<int>((seed >> 8) % 20001) - 10000) / 37.0;
  }
  return a;
}

std::vector<Pair> pairs(std::size_t n) {
  std::vector<Pair> p;
  p.push_back({"noise", noise(n, 7), noise(n, 11)});
  std::vector<double> c(n), s(n), spike(n, 0.0), zero(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    c[i] = 100 * std::cos(0.3 * static_cast<double>(i));
    s[i] = 100 * std::sin(0.3 * static_cast<double>(i));
  }
  spike[n / 3] = 981.0;
  p.push_back({"circular", c, s});
  p.push_back({"spike", spike, zero});
  p.push_back({"one component", noise(n, 5), zero});
  return p;
}

std::vector<double> integrate(const std::vector<double>& a, double dt) {
  return integrate_trapezoid(a, dt);
}

bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

struct KernelRun {
  std::vector<PairPeaks> peaks;
  std::vector<double> start, stats;
};

KernelRun run(const ResponseKernel& kernel, const PairInput& in, const std::vector<double>& w) {
  KernelRun r;
  r.peaks.resize(w.size());
  const std::size_t stride = w.size() + kTracePad;
  r.start.assign(chunk_count(in.n) * kStartFields * stride, 0.0);
  r.stats.assign(chunk_count(in.n) * kStatFields * stride, 0.0);
  const OrbitTrace trace{stride, r.start.data(), r.stats.data()};
  kernel.run(in, w.data(), w.size(), r.peaks.data(), &trace);
  // Only the lanes up to count are the kernel's own; the padding is not compared.
  for (std::size_t c = 0; c < chunk_count(in.n); ++c) {
    for (std::size_t f = 0; f < kStartFields; ++f)
      for (std::size_t k = w.size(); k < stride; ++k) r.start[(c * kStartFields + f) * stride + k] = 0;
    for (std::size_t f = 0; f < kStatFields; ++f)
      for (std::size_t k = w.size(); k < stride; ++k) r.stats[(c * kStatFields + f) * stride + k] = 0;
  }
  return r;
}

TEST(ResponseKernels, EveryKernelGivesTheScalarBits) {
  const double dt = 0.01;
  const std::size_t n = 1000;
  // Counts that leave every kind of partial block.
  for (std::size_t count : {1, 7, 37, 111}) {
    std::vector<double> w;
    for (std::size_t k = 0; k < count; ++k)
      w.push_back(circular_frequency(0.01 * std::pow(2000.0, static_cast<double>(k) / 110.0)));
    for (double h : {0.0, 0.05, 0.3}) {
      for (const Pair& p : pairs(n)) {
        const std::vector<double> v1 = integrate(p.a1, dt), v2 = integrate(p.a2, dt);
        const PairInput in{h, dt, n, {p.a1.data(), p.a2.data()}, {v1.data(), v2.data()}};
        const KernelRun scalar = run(scalar_response_kernel(), in, w);
        for (const ResponseKernel& kernel : response_kernels()) {
          if (!kernel.supported()) continue;
          SCOPED_TRACE(std::string(kernel.name) + ", " + p.name + ", h " + std::to_string(h) +
                       ", " + std::to_string(count) + " periods");
          const KernelRun r = run(kernel, in, w);
          for (std::size_t k = 0; k < count; ++k)
            for (int j = 0; j < 2; ++j) {
              const ComponentPeaks& a = r.peaks[k].c[j];
              const ComponentPeaks& b = scalar.peaks[k].c[j];
              ASSERT_TRUE(same_bits(a.sd, b.sd) && same_bits(a.sv, b.sv) && same_bits(a.sa, b.sa) &&
                          same_bits(a.avel, b.avel))
                  << "period " << k << " component " << j;
            }
          // One component given twice runs alone, with the pair's peaks.
          const PairInput single{h, dt, n, {p.a1.data(), p.a1.data()}, {v1.data(), v1.data()}};
          std::vector<PairPeaks> alone(count);
          kernel.run(single, w.data(), count, alone.data(), nullptr);
          for (std::size_t k = 0; k < count; ++k)
            for (int j = 0; j < 2; ++j)
              ASSERT_TRUE(alone[k].c[j] == scalar.peaks[k].c[0] &&
                          same_bits(alone[k].c[j].sa, scalar.peaks[k].c[0].sa))
                  << "one component, period " << k;
          for (std::size_t i = 0; i < r.start.size(); ++i)
            ASSERT_TRUE(same_bits(r.start[i], scalar.start[i])) << "trace start " << i;
          for (std::size_t i = 0; i < r.stats.size(); ++i)
            ASSERT_TRUE(same_bits(r.stats[i], scalar.stats[i])) << "trace stats " << i;
        }
      }
    }
  }
}

// The whole history of one oscillator, stepped in the kernels' order.
std::vector<double> history(const std::vector<double>& a, double h, double w, double dt) {
  const OscillatorCoefficients c = oscillator_coefficients(h, w, dt);
  const lanes::Coefficients<lanes::ScalarLane> co{c.a11, c.a12, c.a21, c.a22, c.b11,
                                                  c.b12, c.b21, c.b22, c.w2,  c.hw2};
  std::vector<double> x(a.size(), 0.0);
  double u = 0, du = 0;
  for (std::size_t m = 1; m < a.size(); ++m) {
    lanes::advance<lanes::ScalarLane>(co, u, du, a[m - 1], a[m]);
    x[m] = u;
  }
  return x;
}

void expect_same_peaks(const AnglePeaks& a, const AnglePeaks& b) {
  for (int j = 0; j < kAngles; ++j) ASSERT_TRUE(same_bits(a[j], b[j])) << "angle " << j;
}

TEST(Rotation, PrunedOscillatorOrbitsGiveTheBruteForceBits) {
  const double dt = 0.01;
  const std::size_t n = 2000;
  const AngleTable angles = angle_table();
  std::vector<double> w;
  for (double t : {0.02, 0.1, 0.5, 2.0, 10.0}) w.push_back(circular_frequency(t));
  for (const Pair& p : pairs(n)) {
    const std::vector<double> v1 = integrate(p.a1, dt), v2 = integrate(p.a2, dt);
    const PairInput in{0.05, dt, n, {p.a1.data(), p.a2.data()}, {v1.data(), v2.data()}};
    const KernelRun r = run(widest_response_kernel(), in, w);
    const OrbitTrace trace{w.size() + kTracePad, const_cast<double*>(r.start.data()),
                           const_cast<double*>(r.stats.data())};
    for (std::size_t k = 0; k < w.size(); ++k) {
      SCOPED_TRACE(std::string(p.name) + ", period " + std::to_string(k));
      const OscillatorOrbit orbit(in, oscillator_coefficients(0.05, w[k], dt), trace, k);
      expect_same_peaks(rotated_peaks(orbit, angles),
                        brute_rotated_peaks(history(p.a1, 0.05, w[k], dt),
                                            history(p.a2, 0.05, w[k], dt), angles));
    }
  }
}

TEST(Rotation, PrunedSeriesGiveTheBruteForceBits) {
  const AngleTable angles = angle_table();
  std::vector<std::pair<const char*, std::pair<std::vector<double>, std::vector<double>>>> cases;
  // Equal radius at every whole degree, in a shuffled order: every angle's
  // peak is set by a different sample, and many samples tie.
  std::vector<double> x1, x2;
  for (int i = 0; i < 720; ++i) {
    const double theta = ((i * 37) % 360) * std::numbers::pi / 180.0;
    x1.push_back(5 * std::cos(theta));
    x2.push_back(5 * std::sin(theta));
  }
  cases.push_back({"equal peaks at every degree", {x1, x2}});
  std::vector<double> spike(5000, 0.0), zero(5000, 0.0);
  spike[4321] = -3.5;
  cases.push_back({"single spike", {spike, zero}});
  cases.push_back({"spike on the other axis", {zero, spike}});
  cases.push_back({"all zero", {zero, zero}});
  cases.push_back({"noise", {noise(3001, 3), noise(3001, 4)}});
  std::vector<double> e1, e2;  // a thin ellipse turned by 30 degrees, many turns
  for (int i = 0; i < 4000; ++i) {
    const double t = 0.01 * i, a = 10 * std::cos(t), b = 0.5 * std::sin(t);
    e1.push_back(a * std::cos(0.5236) - b * std::sin(0.5236));
    e2.push_back(a * std::sin(0.5236) + b * std::cos(0.5236));
  }
  cases.push_back({"thin ellipse", {e1, e2}});
  // Within each chunk of 64 the radius rising, falling, or zig-zagging
  // about the value the floors settle on, the direction turning: the order
  // in which a chunk's samples are taken, largest first, must not matter.
  for (const char* shape : {"rising", "falling", "zig-zag"}) {
    std::vector<double> s1, s2;
    for (int i = 0; i < 64 * 40; ++i) {
      const int m = i % 64;
      const double r = shape[0] == 'r' ? 1 + m / 64.0 : shape[0] == 'f' ? 2 - m / 64.0 : 1.5 + (m % 2 ? 0.01 : -0.01) * m;
      const double theta = (i * 7 % 180) * std::numbers::pi / 180.0;
      s1.push_back(r * std::cos(theta));
      s2.push_back(r * std::sin(theta));
    }
    cases.push_back({shape, {s1, s2}});
  }
  // NaNs among the samples set no peak, in the brute force either.
  std::vector<double> n1 = noise(1000, 5), n2 = noise(1000, 6);
  for (int i = 3; i < 1000; i += 97) n1[i] = std::numeric_limits<double>::quiet_NaN();
  cases.push_back({"noise with NaNs", {n1, n2}});
  for (const auto& [name, xy] : cases) {
    SCOPED_TRACE(name);
    expect_same_peaks(rotated_peaks(SeriesOrbit(xy.first, xy.second), angles),
                      brute_rotated_peaks(xy.first, xy.second, angles));
  }
}

TEST(Rotation, PercentilesInterpolateBetweenOrderStatistics) {
  AnglePeaks peaks;
  for (int j = 0; j < kAngles; ++j) peaks[j] = 1000.0 - j;  // largest at 0, smallest at 179
  const std::vector<double> ps{0, 50, 100, 25};
  const RotD r = rotd(peaks, 2.0, ps);
  // Sorted: 2 * (821 ... 1000). RotD50: the mean of the 90th and 91st smallest.
  EXPECT_EQ(r.values[0], 2 * 821.0);
  EXPECT_EQ(r.values[1], (2 * 910.0 + 2 * 911.0) / 2);
  EXPECT_EQ(r.values[2], 2 * 1000.0);
  EXPECT_EQ(r.values[3], 2 * (821.0 + 44.75));  // rank 0.25 * 179 = 44.75
  EXPECT_EQ(r.angle_min, 179);
  EXPECT_EQ(r.angle_max, 0);
}

// The percentiles come from the order statistics they need, without
// sorting: the values of the definition (percentile() over all the peaks
// sorted), bit for bit, for every percentile, with ties and in any order.
TEST(Rotation, PercentilesAreThoseOfTheSortedPeaks) {
  std::uint64_t s = 7;
  auto next = [&s] {
    s = s * 6364136223846793005u + 1442695040888963407u;
    return s >> 11;
  };
  std::vector<double> ps;
  for (int p = 0; p <= 100; ++p) ps.push_back(p);
  for (double p : {0.5, 12.25, 49.999, 50.001, 99.5, 99.9}) ps.push_back(p);
  for (int trial = 0; trial < 200; ++trial) {
    AnglePeaks peaks;
    const std::uint64_t distinct = trial % 4 == 0 ? 3 : std::uint64_t{1} << 40;  // many ties, or none
    for (double& v : peaks) v = static_cast<double>(next() % distinct) * 0.37;
    const double scale = 1.0 + static_cast<double>(next() % 1000) / 7.0;
    AnglePeaks sorted;
    for (int j = 0; j < kAngles; ++j) sorted[j] = scale * peaks[j];
    std::sort(sorted.begin(), sorted.end());
    const RotD r = rotd(peaks, scale, ps);
    ASSERT_EQ(r.values.size(), ps.size());
    for (std::size_t i = 0; i < ps.size(); ++i)
      ASSERT_EQ(std::bit_cast<std::uint64_t>(r.values[i]), std::bit_cast<std::uint64_t>(percentile(sorted, ps[i])))
          << "trial " << trial << ", percentile " << ps[i];
  }
}

TEST(GroundMotion, TrapezoidAndHusidDurations) {
  // A constant 100 cm/s2 for 101 samples at 0.01 s: linear Husid curve.
  const std::vector<double> a(101, 100.0);
  const auto v = integrate_trapezoid(a, 0.01), d = integrate_trapezoid(v, 0.01);
  const IntensityMeasures m = intensity_measures(a, v, d, 0.01);
  EXPECT_DOUBLE_EQ(m.pgv, 100.0);
  EXPECT_DOUBLE_EQ(m.pgd, 50.0);
  EXPECT_DOUBLE_EQ(m.arias, std::numbers::pi / (2 * 9.80665) * 1.0);  // 1 (m/s2)^2 for 1 s
  EXPECT_NEAR(m.d5_75, 0.70, 1e-12);
  EXPECT_NEAR(m.d5_95, 0.90, 1e-12);
  EXPECT_DOUBLE_EQ(m.cav, 100.0);
}

}  // namespace
}  // namespace rura::analysis
