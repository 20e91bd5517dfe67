// The floor of the AVX-512 sweep: how fast this CPU runs the part of an
// oscillator step no kernel can leave out, against the kernel itself, on
// 900 oscillators (the 300 periods of three components) over 32000 samples.
//
//   state:        the eight multiplies and multiply-adds of the recurrence
//                 and both double -> float -> double round trips
//   + acc. peak:  and the peak of the absolute acceleration (a multiply, a
//                 multiply-add, the magnitude, the maximum)
//   kernel:       the registered avx512 kernel: all four peaks, each kept
//                 by one VRANGE (magnitude and maximum in one instruction)
//   exact twin:   the same kernel where it keeps the peaks by resp()'s
//                 rule, maximum and magnitude apart, as it does for a
//                 record with a NaN in it
//
// Blocks of four vectors of eight oscillators, cut as the kernel cuts them.
// Prints the median and the least of each over the repetitions, interleaved
// (the two kernels in turns first) so that all see the same machine, in ms
// and in ns per oscillator step. On a shared machine the least time is the
// steadier figure.
//
//   build-bench/sweep_floor [repetitions]
#include <immintrin.h>

// GCC 12 reports the deliberately undefined pass-through operand inside the
// AVX-512 conversion intrinsics as uninitialized.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "compiler_support.h"
#include "spectra/cpu_features.h"
#include "spectra/oscillator_step.h"
#include "spectra/period_grid.h"
#include "spectra/step_coefficients.h"
#include "spectra/sweep_kernel.h"
#include "spectra/sweep_lanes.h"

namespace {

using namespace rura;

struct Lane {
  using D = __m512d;
  using F = __m256;
  static D mul(D a, D b) { return _mm512_mul_pd(a, b); }
  static D mul_add(D a, D b, D c) { return _mm512_fmadd_pd(a, b, c); }
  static D abs(D a) { return _mm512_abs_pd(a); }
  static F narrow(D a) { return _mm512_cvtpd_ps(a); }
  static D widen(F a) { return _mm512_cvtps_pd(a); }
};

constexpr int kSamples = 32000;
constexpr int kOscillators = 900;

template <int Groups, bool AccelerationPeak>
void floor_block(const float* w, const double* ddy, float h, float dt, float* sink) {
  step::Coefficients<Lane> co[Groups];
  step::State<Lane> st[Groups];
  __m512d sa[Groups];
  for (int g = 0; g < Groups; ++g) {
    alignas(64) double t[10][8];
    for (int k = 0; k < 8; ++k) {
      const StepCoefficients c = step_coefficients(h, w[g * 8 + k], dt);
      const double row[10] = {c.a11, c.a12, c.a21, c.a22, c.b11,
                              c.b12, c.b21, c.b22, static_cast<double>(c.hw) + c.hw, c.w2};
      for (int r = 0; r < 10; ++r) t[r][k] = row[r];
    }
    co[g] = {_mm512_load_pd(t[0]), _mm512_load_pd(t[1]), _mm512_load_pd(t[2]),
             _mm512_load_pd(t[3]), _mm512_load_pd(t[4]), _mm512_load_pd(t[5]),
             _mm512_load_pd(t[6]), _mm512_load_pd(t[7]), _mm512_load_pd(t[8]),
             _mm512_load_pd(t[9])};
    st[g] = {_mm512_setzero_pd(), _mm512_set1_pd(0.5), _mm256_setzero_ps(), _mm256_setzero_ps()};
    sa[g] = _mm512_setzero_pd();
  }
  for (int m = 1; m < kSamples; ++m) {
    const __m512d ddyf = _mm512_set1_pd(ddy[m - 1]);
    const __m512d ddym = _mm512_set1_pd(ddy[m]);
    RURA_UNROLL(4)
    for (int g = 0; g < Groups; ++g) {
      step::advance(co[g], st[g], ddyf, ddym);
      if constexpr (AccelerationPeak)
        sa[g] = _mm512_max_pd(sa[g], step::absolute_acceleration_magnitude(co[g], st[g]));
    }
  }
  for (int g = 0; g < Groups; ++g) {
    alignas(64) double out[8];
    _mm512_store_pd(out, _mm512_add_pd(sa[g], st[g].x));
    *sink += static_cast<float>(out[0] + out[7]);
  }
}

// 900 oscillators are 113 vectors: 26 blocks of four and three of three.
// The ground acceleration comes widened to double, as the kernel widens it
// a stretch at a time, so that a step broadcasts it straight from memory.
template <bool AccelerationPeak>
void floor_sweep(const float* w, const double* ddy, float* sink) {
  int v = 0;
  for (; v < 104; v += 4) floor_block<4, AccelerationPeak>(w + v * 8, ddy, 0.05f, 0.01f, sink);
  for (; v < 113; v += 3) floor_block<3, AccelerationPeak>(w + v * 8, ddy, 0.05f, 0.01f, sink);
}

double ms_since(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}

double median(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

double least(const std::vector<double>& t) { return *std::min_element(t.begin(), t.end()); }

}  // namespace

int main(int argc, char** argv) {
  const SweepKernel* avx512 = nullptr;
  for (const SweepKernel& k : kKernels)
    if (kernel_name(k) == "avx512" && kernel_supported(k)) avx512 = &k;
  if (avx512 == nullptr) {
    std::printf("this CPU cannot run the avx512 kernel\n");
    return 0;
  }
  const int reps = argc > 1 ? std::atoi(argv[1]) : 15;

  // A noisy decaying motion; 8 spare frequencies past the end for the
  // floor's last half vector.
  std::vector<float> ddy(kSamples), dy(kSamples, 0.0f);
  unsigned s = 7;
  for (int i = 0; i < kSamples; ++i) {
    s = s * 1664525u + 1013904223u;
    ddy[i] = static_cast<float>(std::exp(-i * 0.0002) * (static_cast<double>(s >> 8) / (1 << 24) - 0.5) * 400.0);
    if (i > 0) dy[i] = static_cast<float>((static_cast<double>(ddy[i - 1]) + ddy[i]) * 0.005 + dy[i - 1]);
  }
  std::vector<float> w(kOscillators + 8);
  for (int k = 0; k < kOscillators + 8; ++k) w[k] = omega_of(period_of(k % 300 + 1));
  const std::vector<double> wide_ddy(ddy.begin(), ddy.end());
  // The same motion with a NaN in the ground velocity: the kernel then
  // runs its exact twin (maximum and magnitude apart) on every oscillator.
  std::vector<float> dy_nan = dy;
  dy_nan[1] = std::nanf("");
  std::vector<Peaks> peaks(kOscillators);
  float sink = 0;

  std::vector<double> state, acc, kernel, exact;
  for (int r = 0; r < reps; ++r) {
    auto a = std::chrono::steady_clock::now();
    floor_sweep<false>(w.data(), wide_ddy.data(), &sink);
    state.push_back(ms_since(a));
    a = std::chrono::steady_clock::now();
    floor_sweep<true>(w.data(), wide_ddy.data(), &sink);
    acc.push_back(ms_since(a));
    const auto run_kernel = [&](const std::vector<float>& v, std::vector<double>& times) {
      const auto b = std::chrono::steady_clock::now();
      run_sweep_kernel(*avx512, SweepInput{0.05f, 0.01f, kSamples, ddy.data(), v.data()},
                       w.data(), kOscillators, peaks.data());
      times.push_back(ms_since(b));
    };
    if (r % 2 == 0) {
      run_kernel(dy, kernel);
      run_kernel(dy_nan, exact);
    } else {
      run_kernel(dy_nan, exact);
      run_kernel(dy, kernel);
    }
  }
  const double steps = 1e-6 * kOscillators * (kSamples - 1);
  std::printf("900 oscillators x 32000 samples, median (least) of %d\n", reps);
  const auto show = [&](const char* what, const std::vector<double>& t) {
    std::printf("  %-22s %7.2f ms (%6.2f)  %6.3f ns/step  %.2fx the floor (%.2fx)\n", what,
                median(t), least(t), median(t) / steps, median(t) / median(acc),
                least(t) / least(acc));
  };
  show("state only", state);
  show("+ acc. peak: the floor", acc);
  show("avx512 kernel", kernel);
  show("its exact twin", exact);
  return sink == 12345.0f ? 1 : 0;
}
