// Four oscillators per AVX2 register, with fused multiply-adds. Built with
// -mavx2 -mfma for this file only; run only where the CPU has both.
#include <immintrin.h>

#include "spectra/sweep_lanes.h"

namespace rura {
namespace {

struct Avx2Lane {
  using D = __m256d;
  static constexpr int kWidth = 4;
  static D set1(double v) { return _mm256_set1_pd(v); }
  static D load(const double* p) { return _mm256_load_pd(p); }
  static void store(double* p, D v) { _mm256_store_pd(p, v); }
  static D mul(D a, D b) { return _mm256_mul_pd(a, b); }
  static D add(D a, D b) { return _mm256_add_pd(a, b); }
  // a * b is a product of two floats, exact in double: fusing changes nothing.
  static D mul_add(D a, D b, D c) { return _mm256_fmadd_pd(a, b, c); }
  static D neg(D a) { return _mm256_xor_pd(a, _mm256_set1_pd(-0.0)); }
  static D abs(D a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  static D to_float(D a) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(a)); }
  static D peak(D p, D v) { return _mm256_max_pd(p, v); }  // p > v ? p : v
};

}  // namespace

void sweep_avx2(const SweepInput& in, const float* w, std::int32_t count, Peaks* out) {
  step::sweep_lanes<Avx2Lane, 4>(in, w, count, out);
}

}  // namespace rura
