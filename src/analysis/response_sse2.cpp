// Two oscillators per SSE2 register: part of every x86-64 CPU.
#include <emmintrin.h>

#include "analysis/response_lanes.h"

namespace rura::analysis {
namespace {

struct Sse2Lane {
  using D = __m128d;
  static constexpr int kWidth = 2;
  static D set1(double v) { return _mm_set1_pd(v); }
  static D loadu(const double* p) { return _mm_loadu_pd(p); }
  static void storeu(double* p, D v) { _mm_storeu_pd(p, v); }
  static D mul(D a, D b) { return _mm_mul_pd(a, b); }
  static D add(D a, D b) { return _mm_add_pd(a, b); }
  static D sub(D a, D b) { return _mm_sub_pd(a, b); }
  static D abs(D a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
  static D peak(D p, D v) { return _mm_max_pd(v, p); }  // v > p ? v : p
};

}  // namespace

void pair_response_sse2(const PairInput& in, const double* w, std::size_t count, PairPeaks* out,
                        const OrbitTrace* trace) {
  lanes::pair_response<Sse2Lane, 4>(in, w, count, out, trace);
}

}  // namespace rura::analysis
