// Eight oscillators per AVX-512 register. Built with -mavx512f for this
// file only, and no fused multiply-add: the scalar kernel rounds every
// product.
#include <immintrin.h>

// GCC 12 reports the deliberately undefined pass-through operand inside the
// AVX-512 intrinsics as "maybe uninitialized".
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "analysis/response_lanes.h"

namespace rura::analysis {
namespace {

struct Avx512Lane {
  using D = __m512d;
  static constexpr int kWidth = 8;
  static D set1(double v) { return _mm512_set1_pd(v); }
  static D loadu(const double* p) { return _mm512_loadu_pd(p); }
  static void storeu(double* p, D v) { _mm512_storeu_pd(p, v); }
  static D mul(D a, D b) { return _mm512_mul_pd(a, b); }
  static D add(D a, D b) { return _mm512_add_pd(a, b); }
  static D sub(D a, D b) { return _mm512_sub_pd(a, b); }
  static D abs(D a) { return _mm512_abs_pd(a); }
  static D peak(D p, D v) { return _mm512_max_pd(v, p); }  // v > p ? v : p
};

}  // namespace

void pair_response_avx512(const PairInput& in, const double* w, std::size_t count, PairPeaks* out,
                          const OrbitTrace* trace) {
  lanes::pair_response<Avx512Lane, 4, 2>(in, w, count, out, trace);
}

}  // namespace rura::analysis
