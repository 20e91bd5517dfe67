// Two oscillators per WebAssembly SIMD128 register: f64x2 for the state,
// the low two lanes of an f32x4 for the rounded state and the float peaks.
// SIMD128 has no fused multiply-add, and needs none: the products are of
// two floats, exact in double. Built with -msimd128.
#include <wasm_simd128.h>

#include "spectra/sweep_lanes.h"

namespace rura {
namespace {

struct Simd128Lane {
  using D = v128_t;  // f64x2
  using F = v128_t;  // f32x4, of which the low two lanes count
  static constexpr int kWidth = 2;
  static D set1(double v) { return wasm_f64x2_splat(v); }
  static D load(const double* p) { return wasm_v128_load(p); }
  static void store(double* p, D v) { wasm_v128_store(p, v); }
  static D mul(D a, D b) { return wasm_f64x2_mul(a, b); }
  static D mul_add(D a, D b, D c) { return wasm_f64x2_add(wasm_f64x2_mul(a, b), c); }
  static D abs(D a) { return wasm_f64x2_abs(a); }
  // pmax(v, p) is v < p ? p : v, which is p > v ? p : v, NaN included.
  static D peak(D p, D v) { return wasm_f64x2_pmax(v, p); }
  static F narrow(D a) { return wasm_f32x4_demote_f64x2_zero(a); }  // to nearest
  static D widen(F a) { return wasm_f64x2_promote_low_f32x4(a); }
  static F fset1(float v) { return wasm_f32x4_splat(v); }
  static F fadd(F a, F b) { return wasm_f32x4_add(a, b); }
  static F fabs(F a) { return wasm_f32x4_abs(a); }
  static F fpeak(F p, F v) { return wasm_f32x4_pmax(v, p); }
  static void fstore(float* p, F v) { wasm_v128_store64_lane(p, v, 0); }
  // Two lanes fill half a register: two sets of floats share one.
  static F pair(F low, F high) { return wasm_i64x2_shuffle(low, high, 0, 2); }
  static void fstore_pair(float* low, float* high, F v) {
    wasm_v128_store64_lane(low, v, 0);
    wasm_v128_store64_lane(high, v, 1);
  }
};

// Three vectors at a time, as on SSE2: the engines map SIMD128 onto the
// host's 128-bit registers, sixteen of them on x86-64.
constexpr int kSimd128Groups = 3;

}  // namespace

void sweep_simd128(const SweepInput& in, const float* w, std::int32_t count, Peaks* out) {
  step::sweep_lanes<Simd128Lane, kSimd128Groups>(in, w, count, out);
}

}  // namespace rura
