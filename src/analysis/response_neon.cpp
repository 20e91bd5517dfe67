// Two oscillators per NEON register (AArch64 Advanced SIMD). Separate
// multiplies and adds, as the scalar kernel rounds every product.
#include <arm_neon.h>

#include "analysis/response_lanes.h"

namespace rura::analysis {
namespace {

struct NeonLane {
  using D = float64x2_t;
  static constexpr int kWidth = 2;
  static D set1(double v) { return vdupq_n_f64(v); }
  static D loadu(const double* p) { return vld1q_f64(p); }
  static void storeu(double* p, D v) { vst1q_f64(p, v); }
  static D mul(D a, D b) { return vmulq_f64(a, b); }
  static D add(D a, D b) { return vaddq_f64(a, b); }
  static D sub(D a, D b) { return vsubq_f64(a, b); }
  static D abs(D a) { return vabsq_f64(a); }
  // vmaxq_f64 propagates NaN: a compare and a select keep the scalar rule.
  static D peak(D p, D v) { return vbslq_f64(vcgtq_f64(v, p), v, p); }
};

}  // namespace

void pair_response_neon(const PairInput& in, const double* w, std::size_t count, PairPeaks* out,
                        const OrbitTrace* trace) {
  lanes::pair_response<NeonLane, 4>(in, w, count, out, trace);
}

}  // namespace rura::analysis
