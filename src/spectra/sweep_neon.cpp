// Two oscillators per NEON register (AArch64 Advanced SIMD), with fused
// multiply-adds. NEON is part of every AArch64 CPU: no extra build flags.
#include <arm_neon.h>

#include "spectra/sweep_lanes.h"

namespace rura {
namespace {

struct NeonLane {
  using D = float64x2_t;
  using F = float32x2_t;
  static constexpr int kWidth = 2;
  static D set1(double v) { return vdupq_n_f64(v); }
  static D load(const double* p) { return vld1q_f64(p); }
  static void store(double* p, D v) { vst1q_f64(p, v); }
  static D mul(D a, D b) { return vmulq_f64(a, b); }
  // a * b is a product of two floats, exact in double: fusing changes nothing.
  static D mul_add(D a, D b, D c) { return vfmaq_f64(c, a, b); }
  static D abs(D a) { return vabsq_f64(a); }
  // vmaxq_f64 gives NaN whenever either side is NaN, and vmaxnmq_f64 the
  // number: neither is p > v ? p : v. A compare and a bit-select are.
  static D peak(D p, D v) { return vbslq_f64(vcgtq_f64(p, v), p, v); }
  static F narrow(D a) { return vcvt_f32_f64(a); }  // rounds to nearest, as the FPCR says
  static D widen(F a) { return vcvt_f64_f32(a); }
  static F fset1(float v) { return vdup_n_f32(v); }
  static F fadd(F a, F b) { return vadd_f32(a, b); }
  static F fabs(F a) { return vabs_f32(a); }
  static F fpeak(F p, F v) { return vbsl_f32(vcgt_f32(p, v), p, v); }
  static void fstore(float* p, F v) { vst1_f32(p, v); }
};

// Two vectors at a time. The step's recurrence is six dependent operations
// deep (a multiply, three multiply-adds, narrowing, widening), some 20
// cycles on current cores; one vector's 37 instructions leave much of that
// idle. Two fill
// it with 76 instructions and 12 reloads of coefficients from the stack
// (32 registers hold two vectors' ten coefficients, state and four peaks
// but not the broadcasts too); three need 143, with 31 reloads and spills
// of state, and four 190 with 56. Counted in GCC 12's code at -O2; a timing
// under an emulator says nothing about a real core.
constexpr int kNeonGroups = 2;

}  // namespace

void sweep_neon(const SweepInput& in, const float* w, std::int32_t count, Peaks* out) {
  step::sweep_lanes<NeonLane, kNeonGroups>(in, w, count, out);
}

}  // namespace rura
