// Four oscillators per AVX2 register. Built with -mavx2 for this file only,
// and no fused multiply-add: the scalar kernel rounds every product.
#include <immintrin.h>

#include "analysis/response_lanes.h"

namespace rura::analysis {
namespace {

struct Avx2Lane {
  using D = __m256d;
  static constexpr int kWidth = 4;
  static D set1(double v) { return _mm256_set1_pd(v); }
  static D loadu(const double* p) { return _mm256_loadu_pd(p); }
  static void storeu(double* p, D v) { _mm256_storeu_pd(p, v); }
  static D mul(D a, D b) { return _mm256_mul_pd(a, b); }
  static D add(D a, D b) { return _mm256_add_pd(a, b); }
  static D sub(D a, D b) { return _mm256_sub_pd(a, b); }
  static D abs(D a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  static D peak(D p, D v) { return _mm256_max_pd(v, p); }  // v > p ? v : p
};

}  // namespace

void pair_response_avx2(const PairInput& in, const double* w, std::size_t count, PairPeaks* out,
                        const OrbitTrace* trace) {
  lanes::pair_response<Avx2Lane, 4>(in, w, count, out, trace);
}

}  // namespace rura::analysis
