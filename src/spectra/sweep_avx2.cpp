// Four oscillators per AVX2 register, with fused multiply-adds. Built with
// -mavx2 -mfma for this file only; run only where the CPU has both.
#include <immintrin.h>

#include "spectra/sweep_lanes.h"

namespace rura {
namespace {

struct Avx2Lane {
  using D = __m256d;
  using F = __m128;
  static constexpr int kWidth = 4;
  static D set1(double v) { return _mm256_set1_pd(v); }
  static D load(const double* p) { return _mm256_load_pd(p); }
  static void store(double* p, D v) { _mm256_store_pd(p, v); }
  static D mul(D a, D b) { return _mm256_mul_pd(a, b); }
  // a * b is a product of two floats, exact in double: fusing changes nothing.
  static D mul_add(D a, D b, D c) { return _mm256_fmadd_pd(a, b, c); }
  static D abs(D a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  static D peak(D p, D v) { return _mm256_max_pd(p, v); }  // p > v ? p : v
  static F narrow(D a) { return _mm256_cvtpd_ps(a); }
  static D widen(F a) { return _mm256_cvtps_pd(a); }
  static F fset1(float v) { return _mm_set1_ps(v); }
  static F fadd(F a, F b) { return _mm_add_ps(a, b); }
  static F fabs(F a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }
  static F fpeak(F p, F v) { return _mm_max_ps(p, v); }
  static void fstore(float* p, F v) { _mm_storeu_ps(p, v); }
  // Two groups' floats fill one 256-bit register.
  using P = __m256;
  static P pair(F low, F high) { return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1); }
  static P pset1(float v) { return _mm256_set1_ps(v); }
  static P padd(P a, P b) { return _mm256_add_ps(a, b); }
  static P pabs(P a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
  static P ppeak(P p, P v) { return _mm256_max_ps(p, v); }  // p > v ? p : v
  static void pstore(float* p, P v) { _mm256_storeu_ps(p, v); }
};

}  // namespace

void sweep_avx2(const SweepInput& in, const float* w, std::int32_t count, Peaks* out) {
  step::sweep_lanes<Avx2Lane, 4>(in, w, count, out);
}

}  // namespace rura
