// The yield kernel of 2 lanes, built for sse2: the lanes of yield_lanes.h.
#include <emmintrin.h>

#include "analysis/yield_kernel.h"
#include "analysis/yield_lanes.h"

namespace rura::analysis {
namespace {

struct Lanes2 {
  static constexpr std::size_t kWidth = 2;
  using V = double __attribute__((vector_size(kWidth * sizeof(double))));
  using M = long long __attribute__((vector_size(kWidth * sizeof(double))));
  static bool any(M m) { return _mm_movemask_pd((__m128d)m) != 0; }
};

}  // namespace

void yield_lockstep_sse2(const LockstepRuns& runs) { yield_lanes::lockstep<Lanes2>(runs); }

void yield_tracks_sse2(const double* acc, std::size_t n, const TrackLanes& lanes) {
  yield_lanes::elastic_tracks<Lanes2>(acc, n, lanes);
}

}  // namespace rura::analysis
