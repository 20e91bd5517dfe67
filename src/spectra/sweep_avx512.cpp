// Eight oscillators per AVX-512 register, with fused multiply-adds. Built
// with -mavx512f for this file only; run only where the CPU has it.
#include <immintrin.h>

// GCC 12 reports the deliberately undefined pass-through operand inside the
// AVX-512 conversion and max intrinsics as "maybe uninitialized".
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "spectra/sweep_lanes.h"

namespace rura {
namespace {

struct Avx512Lane {
  using D = __m512d;
  static constexpr int kWidth = 8;
  static D set1(double v) { return _mm512_set1_pd(v); }
  static D load(const double* p) { return _mm512_load_pd(p); }
  static void store(double* p, D v) { _mm512_store_pd(p, v); }
  static D mul(D a, D b) { return _mm512_mul_pd(a, b); }
  static D add(D a, D b) { return _mm512_add_pd(a, b); }
  // a * b is a product of two floats, exact in double: fusing changes nothing.
  static D mul_add(D a, D b, D c) { return _mm512_fmadd_pd(a, b, c); }
  static D neg(D a) {
    const __m512i sign = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull));
    return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a), sign));
  }
  static D abs(D a) { return _mm512_abs_pd(a); }
  static D to_float(D a) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(a)); }
  static D peak(D p, D v) { return _mm512_max_pd(p, v); }  // p > v ? p : v
};

}  // namespace

void sweep_avx512(const SweepInput& in, const float* w, std::int32_t count, Peaks* out) {
  step::sweep_lanes<Avx512Lane, 4>(in, w, count, out);
}

}  // namespace rura
