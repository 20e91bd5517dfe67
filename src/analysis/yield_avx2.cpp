// The yield kernel of 4 lanes, built for avx2: the lanes of yield_lanes.h.
#include <immintrin.h>

#include "analysis/yield_kernel.h"
#include "analysis/yield_lanes.h"

namespace rura::analysis {
namespace {

struct Lanes4 {
  static constexpr std::size_t kWidth = 4;
  using V = double __attribute__((vector_size(kWidth * sizeof(double))));
  using M = long long __attribute__((vector_size(kWidth * sizeof(double))));
  static bool any(M m) { return _mm256_movemask_pd((__m256d)m) != 0; }
};

}  // namespace

void yield_lockstep_avx2(const LockstepRuns& runs) { yield_lanes::lockstep<Lanes4>(runs); }

void yield_tracks_avx2(const double* acc, std::size_t n, const TrackLanes& lanes) {
  yield_lanes::elastic_tracks<Lanes4>(acc, n, lanes);
}

}  // namespace rura::analysis
