// The baseline x86-64 kernel: two oscillators per SSE2 register.
#include <emmintrin.h>

#include "spectra/sweep_lanes.h"

namespace rura {
namespace {

struct Sse2Lane {
  using D = __m128d;
  static constexpr int kWidth = 2;
  static D set1(double v) { return _mm_set1_pd(v); }
  static D load(const double* p) { return _mm_load_pd(p); }
  static void store(double* p, D v) { _mm_store_pd(p, v); }
  static D mul(D a, D b) { return _mm_mul_pd(a, b); }
  static D add(D a, D b) { return _mm_add_pd(a, b); }
  // No fused multiply-add here; the product of two floats is exact anyway.
  static D mul_add(D a, D b, D c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
  static D neg(D a) { return _mm_xor_pd(a, _mm_set1_pd(-0.0)); }
  static D abs(D a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
  static D to_float(D a) { return _mm_cvtps_pd(_mm_cvtpd_ps(a)); }
  static D peak(D p, D v) { return _mm_max_pd(p, v); }  // p > v ? p : v
};

}  // namespace

void sweep_sse2(const SweepInput& in, const float* w, std::int32_t count, Peaks* out) {
  step::sweep_lanes<Sse2Lane, 4>(in, w, count, out);
}

}  // namespace rura
