// Eight oscillators per AVX-512 register, with fused multiply-adds, and
// each peak kept by one VRANGE. Built with -mavx512f, -mavx512dq and
// -mavx512vl for this file only; run only where the CPU has all three.
#include <immintrin.h>

// GCC 12 reports the deliberately undefined pass-through operand inside the
// AVX-512 conversion and max intrinsics as "maybe uninitialized".
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "spectra/sweep_lanes.h"

namespace rura {
namespace {

struct Avx512Lane {
  using D = __m512d;
  using F = __m256;
  static constexpr int kWidth = 8;
  static D set1(double v) { return _mm512_set1_pd(v); }
  static D load(const double* p) { return _mm512_load_pd(p); }
  static void store(double* p, D v) { _mm512_store_pd(p, v); }
  static D mul(D a, D b) { return _mm512_mul_pd(a, b); }
  // a * b is a product of two floats, exact in double: fusing changes nothing.
  static D mul_add(D a, D b, D c) { return _mm512_fmadd_pd(a, b, c); }
  static D abs(D a) { return _mm512_abs_pd(a); }
  static D peak(D p, D v) { return _mm512_max_pd(p, v); }  // p > v ? p : v
  static F narrow(D a) { return _mm512_cvtpd_ps(a); }
  static D widen(F a) { return _mm512_cvtps_pd(a); }
  // The float side runs at 256 bits, which costs half as much as 512.
  static F fset1(float v) { return _mm256_set1_ps(v); }
  static F fadd(F a, F b) { return _mm256_add_ps(a, b); }
  static F fabs(F a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
  static F fpeak(F p, F v) { return _mm256_max_ps(p, v); }
  static void fstore(float* p, F v) { _mm256_storeu_ps(p, v); }
  // Two groups' floats fill one 512-bit register.
  using P = __m512;
  static P pair(F low, F high) {
    return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(low)),
                                               _mm256_castps_pd(high), 1));
  }
  static P pset1(float v) { return _mm512_set1_ps(v); }
  static P padd(P a, P b) { return _mm512_add_ps(a, b); }
  static P pabs(P a) { return _mm512_abs_ps(a); }
  static P ppeak(P p, P v) { return _mm512_max_ps(p, v); }  // p > v ? p : v
  static void pstore(float* p, P v) { _mm512_storeu_ps(p, v); }
};

// VRANGE with imm8 0b1011: the larger magnitude, sign cleared. A quiet NaN
// on one side gives the other side, so the sweep runs the lane above (max
// and magnitude apart) for the oscillators that meet one. A step of a
// block of four vectors: 88 operations on the vector ports (a conversion
// counts two), against 98 for that lane.
constexpr int kLargerMagnitude = 0b1011;
struct Avx512RangeLane : Avx512Lane {
  using Exact = Avx512Lane;
  static D peak_abs(D p, D v) { return _mm512_range_pd(p, v, kLargerMagnitude); }
  static F fpeak_abs(F p, F v) { return _mm256_range_ps(p, v, kLargerMagnitude); }
  static P ppeak_abs(P p, P v) { return _mm512_range_ps(p, v, kLargerMagnitude); }
};

}  // namespace

void sweep_avx512(const SweepInput& in, const float* w, std::int32_t count, Peaks* out) {
  step::sweep_lanes<Avx512RangeLane, 4>(in, w, count, out);
}

}  // namespace rura
