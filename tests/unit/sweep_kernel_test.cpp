// Every sweep kernel this build registers and this CPU supports must give
// the peaks of resp() bit for bit: the same cases run on each kernel.
#include "spectra/sweep_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "record/sample_arrays.h"
#include "spectra/period_grid.h"
#include "spectra/resp.h"
#include "support/kernel_sweep.h"

namespace rura {

namespace {

// One ground motion for the kernels: acceleration, the velocity that goes with it, and a name for
// failure messages. SweepInput takes raw pointers into these vectors, so a Motion has to outlive
// the inputs built from it.
struct Motion {
  std::string name;
  std::vector<float> ddy, dy;
};

// Trapezoidal rule starting from rest, rounded to float at each step. For the pulse case at dt
// 0.01, the 500 at sample 0 lifts the velocity to about 2.5, and the -250 at sample 3 takes off
// 1.25 in each of two steps, back to about 0. A NaN in the input stays in every later velocity.
std::vector<float> integrate(const std::vector<float>& a, float dt) {
  std::vector<float> v(a.size(), 0.0f);
  for (std::size_t i = 1; i < a.size(); ++i)
    v[i] = static_cast<float>((static_cast<double>(a[i - 1]) + a[i]) * (dt / 2) + v[i - 1]);
  return v;
}

// The noise must stay first: the damaged records below start from m[0], and AnyNumberOfOscillators
// takes element 0.
std::vector<Motion> motions(std::size_t n, float dt) {
  std::vector<Motion> m;
  std::vector<float> a(n);
  unsigned s = 99;
  for (auto& v : a) {
    s = s * 1664525u + 1013904223u;
    // The shift leaves 23 bits, so the cast to int is never negative and the remainder runs from 0
    // to 20000. Samples therefore lie within about 270 of zero.
    v = static_cast<float>(static_cast<int>(s >> 9) % 20001 - 10000) / 37.0f;
  }
  m.push_back({"noise", a, integrate(a, dt)});
  for (std::size_t i = 0; i < n; ++i)
    a[i] = static_cast<float>(300 * std::exp(-0.01 * i) * std::sin(0.3 * i));
  m.push_back({"decaying sinusoid", a, integrate(a, dt)});
  std::vector<float> pulse(n, 0.0f);
  if (n > 0) pulse[0] = 500.0f;
  if (n > 3) pulse[3] = -250.0f;
  m.push_back({"pulse", pulse, integrate(pulse, dt)});
  m.push_back({"all zero", std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)});
  // With n at least 5, n / 3, n - 1, n - 2 and n - 3 are all valid indices; a smaller n could make
  // the unsigned subtractions wrap.
  if (n > 4) {
    std::vector<float> bad = m[0].ddy;
    bad[n / 2] = std::numeric_limits<float>::quiet_NaN();
    m.push_back({"NaN in the record", bad, integrate(bad, dt)});
    bad = m[0].ddy;
    bad[n / 3] = std::numeric_limits<float>::infinity();
    // The opposite sign makes the integrated velocity infinite from n / 3 on and NaN at the last
    // sample, where the two infinities meet.
    bad[n - 1] = -std::numeric_limits<float>::infinity();
    m.push_back({"infinities in the record", bad, integrate(bad, dt)});
    bad = m[0].ddy;
    bad[n - 2] = std::numeric_limits<float>::quiet_NaN();  // NaN late: the peak restarts after it
    m.push_back({"NaN near the end", bad, m[0].dy});
    bad = m[0].ddy;
    bad[1] = 3e38f;  // overflows the state to infinity and then NaN
    m.push_back({"overflow", bad, m[0].dy});
    // The state stays finite; only the absolute velocity meets the NaN,
    // late, after its largest value.
    std::vector<float> dy = m[0].dy;
    dy[n - 3] = std::numeric_limits<float>::quiet_NaN();
    m.push_back({"NaN in the ground velocity only", m[0].ddy, dy});
  }
  // Sample 1 is read even when there are no samples, as the program's arrays
  // always have room for it.
  for (Motion& x : m) {
    x.ddy.resize(std::max<std::size_t>(n, 1), 0.0f);
    x.dy.resize(std::max<std::size_t>(n, 1), 0.0f);
  }
  return m;
}

// Runs resp() once per frequency and keeps only the peaks. The three history arrays are static and
// shared by all calls, so calls must not overlap on different threads.
std::vector<Peaks> with_resp(const SweepInput& in, const std::vector<float>& w) {
  static float acc[kCapacity], vel[kCapacity], dis[kCapacity];
  std::vector<Peaks> p(w.size());
  for (std::size_t k = 0; k < w.size(); ++k)
    resp(in.h, w[k], in.dt, in.nn, in.ddy, in.dy, acc, vel, dis, p[k].sa, p[k].sv, p[k].asv,
         p[k].sd);
  return p;
}

// Comparing with == would reject two identical NaNs and accept 0.0 against -0.0; comparing bit
// patterns does the opposite in both cases.
std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// "" when `kernel` gives resp()'s peaks bit for bit, else the first oscillator
// that differs.
std::string difference_from_resp(const SweepKernel& kernel, const SweepInput& in,
                                 const std::vector<float>& w) {
  const std::vector<Peaks> want = with_resp(in, w);
  const std::vector<Peaks> got = testing::sweep_with(kernel, in, w);
  for (std::size_t k = 0; k < w.size(); ++k) {
    const Peaks& a = got[k];
    const Peaks& b = want[k];
    if (bits(a.sa) != bits(b.sa) || bits(a.sv) != bits(b.sv) || bits(a.asv) != bits(b.asv) ||
        bits(a.sd) != bits(b.sd)) {
      std::ostringstream o;
      o << "n " << in.nn << " dt " << in.dt << " h " << in.h << " w " << w[k] << ": got " << a.sa
        << " " << a.sv << " " << a.asv << " " << a.sd << ", resp " << b.sa << " " << b.sv << " "
        << b.asv << " " << b.sd;
      return o.str();
    }
  }
  return "";
}

class EveryKernel : public ::testing::TestWithParam<SweepKernel> {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so instructions the CPU lacks are not
    // executed.
    if (!kernel_supported(GetParam())) GTEST_SKIP() << "not supported by this CPU";
  }
};

TEST_P(EveryKernel, PeaksAreBitIdenticalToResp) {
  std::vector<float> grid;
  for (int j = 1; j <= kPeriodCount; ++j) grid.push_back(omega_of(period_of(j)));
  // Element k holds period k + 1, so these are periods 1, 151 and 300, and the grid needs at least
  // 300 entries.
  const std::vector<float> few = {grid[0], grid[150], grid[299]};
  int compared = 0;
  for (std::size_t n : {0u, 1u, 2u, 3u, 7u, 9u, 17u, 100u, 1001u}) {
    for (float dt : {0.01f, 0.005f, -0.01f, 0.0f}) {
      // Integrating with a zero step would give an all-zero velocity, so the dt 0 case borrows the
      // velocity made with 0.01.
      for (const Motion& m : motions(n, dt == 0.0f ? 0.01f : dt)) {
        // 1 - h * h is zero at 1.0 and negative at 1.5, so its square root is NaN there.
        for (float h : {0.05f, 0.0f, -0.05f, 0.2f, 0.95f, 1.0f, 1.5f}) {
          // Of the lengths above, only 1001 is cut down to three frequencies, and only for
          // dampings other than 0.05, to limit the run time.
          const std::vector<float>& w = (n > 100 && h != 0.05f) ? few : grid;
          SweepInput in{h, dt, static_cast<std::int32_t>(n), m.ddy.data(), m.dy.data()};
          const std::string diff = difference_from_resp(GetParam(), in, w);
          ASSERT_EQ(diff, "") << m.name;
          compared += static_cast<int>(w.size());
        }
      }
    }
  }
  // Guards against loops that quietly compare nothing. With 300 periods, the four shortest lengths
  // alone give 4 * 4 steps * 4 motions * 7 dampings * 300 = 134400.
  EXPECT_GT(compared, 100000);
}

TEST_P(EveryKernel, FrequenciesFarOffTheGrid) {
  // Where w * w or h * w overflows, or a coefficient is not a number, while
  // the state may stay finite.
  const float inf = std::numeric_limits<float>::infinity();
  // The largest float is about 3.4e38: 1.8e19 squared is 3.24e38 and fits, while 1.9e19 squared is
  // 3.61e38 and overflows. At the low end, 1e-30 squared underflows to zero.
  const std::vector<float> w = {0.0f,   1e-30f, 1e-20f, 1e18f, 1.8e19f, 1.9e19f, 1e30f,
                                3e38f,  inf,    -1.0f,  -1e20f, std::numeric_limits<float>::quiet_NaN()};
  for (const Motion& m : motions(300, 0.01f)) {
    // The tiny damping keeps h * w moderate when w * w overflows: 2e-20 * 1.9e19 is about 0.38.
    // With 1e20, h * w overflows already at w = 1.8e19.
    for (float h : {0.05f, 0.0f, 0.7f, 2e-20f, 1e20f}) {
      const SweepInput in{h, 0.01f, 300, m.ddy.data(), m.dy.data()};
      EXPECT_EQ(difference_from_resp(GetParam(), in, w), "") << m.name;
    }
  }
}

TEST_P(EveryKernel, AnyNumberOfOscillators) {
  // Counts around and between the vector widths, and up to 13 vectors of 8
  // so that every way of cutting them into blocks is taken: no lane may leak
  // into another.
  std::vector<float> grid;
  for (int j = 1; j <= 100; ++j) grid.push_back(omega_of(period_of(j * 3)));
  // Must be a copy: the vector returned by motions() is gone after this statement, so a reference
  // to its element would dangle.
  const Motion m = motions(500, 0.01f)[0];
  const SweepInput in{0.05f, 0.01f, 500, m.ddy.data(), m.dy.data()};
  for (std::size_t count = 0; count <= grid.size(); ++count) {
    std::vector<float> w(grid.begin(), grid.begin() + static_cast<long>(count));
    std::vector<Peaks> want = with_resp(in, w);
    // One extra element holds a marker that the kernel must leave alone; it also keeps the buffer
    // non-empty when count is 0.
    std::vector<Peaks> got(count + 1, Peaks{-1, -1, -1, -1});
    run_sweep_kernel(GetParam(), in, w.data(), static_cast<std::int32_t>(count), got.data());
    for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(got[k], want[k]) << count << " " << k;
    EXPECT_EQ(got[count], (Peaks{-1, -1, -1, -1})) << "wrote past the end at " << count;
  }
}

// The kernel name becomes the test name's suffix, so it has to be unique and made of characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Kernels, EveryKernel,
                         ::testing::ValuesIn(kKernels),
                         [](const auto& info) { return std::string(kernel_name(info.param)); });

TEST(KernelRegistry, RespComesFirstAndEveryNameOnce) {
  // Fatal, because the next line reads element 0.
  ASSERT_FALSE(kKernels.empty());
  EXPECT_EQ(kKernels[0], resp_kernel());
  EXPECT_EQ(kernel_name(resp_kernel()), "resp");
  EXPECT_TRUE(kernel_supported(resp_kernel()));
  for (std::size_t i = 0; i < kKernels.size(); ++i)
    for (std::size_t j = i + 1; j < kKernels.size(); ++j)
      EXPECT_NE(kernel_name(kKernels[i]), kernel_name(kKernels[j]));
}

// Takes the last supported entry as the widest, so kKernels has to be ordered with the preferred
// kernels later.
TEST(KernelChoice, WidestSupportedIsTheDefault) {
  const SweepKernel* last = nullptr;
  // The loop variable must be a reference, since last keeps its address after the loop ends.
  for (const SweepKernel& k : kKernels)
    if (kernel_supported(k)) last = &k;
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(widest_kernel(), *last);
}

TEST(KernelChoice, EverySupportedKernelCanBeNamed) {
  for (const SweepKernel& k : kKernels) {
    if (!kernel_supported(k)) continue;
    const KernelChoice choice = kernel_named(kernel_name(k));
    EXPECT_EQ(choice.problem, "");
    EXPECT_EQ(choice.kernel, k);
  }
}

TEST(KernelChoice, UnknownNameIsReportedAndTheWidestUsed) {
  const SweepKernel& widest = widest_kernel();
  std::string names;
  // Builds the list in registry order, separated by a comma and a space, as the message is
  // expected to show it.
  for (const SweepKernel& k : kKernels) names += (names.empty() ? "" : ", ") + std::string(k.name);
  const std::string using_widest = "; using " + std::string(kernel_name(widest));
  // "RESP" and "resp " check that a name must match exactly, including case and trailing space.
  for (const char* name : {"avx9", "", "RESP", "resp ", "neon2"}) {
    const KernelChoice choice = kernel_named(name);
    EXPECT_EQ(choice.problem, "no sweep kernel \"" + std::string(name) + "\" in this build (" +
                                  names + ")" + using_widest)
        << name;
    EXPECT_EQ(choice.kernel, widest);
  }
}

// On a CPU that supports every registered kernel the loop skips each entry, and the test passes
// without checking a message.
TEST(KernelChoice, UnsupportedKernelIsReportedAndTheWidestUsed) {
  const SweepKernel& widest = widest_kernel();
  for (const SweepKernel& k : kKernels) {
    if (kernel_supported(k)) continue;
    const KernelChoice choice = kernel_named(kernel_name(k));
    EXPECT_EQ(choice.problem, "sweep kernel \"" + std::string(kernel_name(k)) +
                                  "\" is not supported by this CPU; using " +
                                  std::string(kernel_name(widest)));
    EXPECT_EQ(choice.kernel, widest);
  }
}

}  // namespace
}  // namespace rura
