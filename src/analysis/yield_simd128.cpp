// The yield kernel of 2 lanes, built for simd128: the lanes of yield_lanes.h.
#include <wasm_simd128.h>

#include "analysis/yield_kernel.h"
#include "analysis/yield_lanes.h"

namespace rura::analysis {
namespace {

struct Lanes2 {
  static constexpr std::size_t kWidth = 2;
  using V = double __attribute__((vector_size(kWidth * sizeof(double))));
  using M = long long __attribute__((vector_size(kWidth * sizeof(double))));
  static bool any(M m) { return wasm_v128_any_true((v128_t)m); }
};

}  // namespace

void yield_lockstep_simd128(const LockstepRuns& runs) { yield_lanes::lockstep<Lanes2>(runs); }

void yield_tracks_simd128(const double* acc, std::size_t n, const TrackLanes& lanes) {
  yield_lanes::elastic_tracks<Lanes2>(acc, n, lanes);
}

}  // namespace rura::analysis
