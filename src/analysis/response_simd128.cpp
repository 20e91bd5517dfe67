// Two oscillators per WebAssembly SIMD128 register (f64x2). Built with
// -msimd128.
#include <wasm_simd128.h>

#include "analysis/response_lanes.h"

namespace rura::analysis {
namespace {

struct Simd128Lane {
  using D = v128_t;
  static constexpr int kWidth = 2;
  static D set1(double v) { return wasm_f64x2_splat(v); }
  static D loadu(const double* p) { return wasm_v128_load(p); }
  static void storeu(double* p, D v) { wasm_v128_store(p, v); }
  static D mul(D a, D b) { return wasm_f64x2_mul(a, b); }
  static D add(D a, D b) { return wasm_f64x2_add(a, b); }
  static D sub(D a, D b) { return wasm_f64x2_sub(a, b); }
  static D abs(D a) { return wasm_f64x2_abs(a); }
  static D peak(D p, D v) { return wasm_f64x2_pmax(p, v); }  // p < v ? v : p
};

}  // namespace

void pair_response_simd128(const PairInput& in, const double* w, std::size_t count,
                           PairPeaks* out, const OrbitTrace* trace) {
  lanes::pair_response<Simd128Lane, 3>(in, w, count, out, trace);
}

}  // namespace rura::analysis
