// The baseline x86-64 kernel: two oscillators per SSE2 register.
#include <emmintrin.h>

#include "spectra/sweep_lanes.h"

namespace rura {
namespace {

struct Sse2Lane {
  using D = __m128d;
  using F = __m128;  // the low two floats
  static constexpr int kWidth = 2;
  static D set1(double v) { return _mm_set1_pd(v); }
  static D load(const double* p) { return _mm_load_pd(p); }
  static void store(double* p, D v) { _mm_store_pd(p, v); }
  static D mul(D a, D b) { return _mm_mul_pd(a, b); }
  // No fused multiply-add here; the product of two floats is exact anyway.
  static D mul_add(D a, D b, D c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
  static D abs(D a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
  static D peak(D p, D v) { return _mm_max_pd(p, v); }  // p > v ? p : v
  static F narrow(D a) { return _mm_cvtpd_ps(a); }
  static D widen(F a) { return _mm_cvtps_pd(a); }
  static F fset1(float v) { return _mm_set1_ps(v); }
  static F fadd(F a, F b) { return _mm_add_ps(a, b); }
  static F fabs(F a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }
  static F fpeak(F p, F v) { return _mm_max_ps(p, v); }
  static void fstore(float* p, F v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), v); }
  // Two lanes fill half a register: two sets of floats share one.
  static F pair(F low, F high) { return _mm_movelh_ps(low, high); }
  static void fstore_pair(float* low, float* high, F v) {
    _mm_storel_pi(reinterpret_cast<__m64*>(low), v);
    _mm_storeh_pi(reinterpret_cast<__m64*>(high), v);
  }
  // The same register holds two groups' floats, the lanes of one group
  // then those of the next: pair() serves both ways of sharing.
  using P = F;
  static P pset1(float v) { return fset1(v); }
  static P padd(P a, P b) { return fadd(a, b); }
  static P pabs(P a) { return fabs(a); }
  static P ppeak(P p, P v) { return fpeak(p, v); }
  static void pstore(float* p, P v) { _mm_storeu_ps(p, v); }
};

}  // namespace

void sweep_sse2(const SweepInput& in, const float* w, std::int32_t count, Peaks* out) {
  step::sweep_lanes<Sse2Lane, 3>(in, w, count, out);
}

}  // namespace rura
