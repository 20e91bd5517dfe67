// The yield kernel of 8 lanes, built for avx512: the lanes of yield_lanes.h.
#include <immintrin.h>

#include "analysis/yield_kernel.h"
#include "analysis/yield_lanes.h"

namespace rura::analysis {
namespace {

struct Lanes8 {
  static constexpr std::size_t kWidth = 8;
  using V = double __attribute__((vector_size(kWidth * sizeof(double))));
  using M = long long __attribute__((vector_size(kWidth * sizeof(double))));
  static bool any(M m) { return _mm512_test_epi64_mask((__m512i)m, (__m512i)m) != 0; }
};

}  // namespace

void yield_lockstep_avx512(const LockstepRuns& runs) { yield_lanes::lockstep<Lanes8>(runs); }

void yield_tracks_avx512(const double* acc, std::size_t n, const TrackLanes& lanes) {
  yield_lanes::elastic_tracks<Lanes8>(acc, n, lanes);
}

}  // namespace rura::analysis
