#include "record/ground_velocity.h"

namespace rura {

namespace {

// N components side by side: each step of one waits on the step before
// (some 13 cycles of add and conversions), so three in one loop take
// little longer than one.
template <int N>
void integrate(std::int32_t nn, float dt, const float* const (&ddy)[N], float* const (&dy)[N]) {
  const double dt2 = static_cast<float>(static_cast<double>(dt) / 2.0);
  for (int c = 0; c < N; ++c) dy[c][0] = 0.0f;
  for (std::int32_t k = 1; k < nn; ++k) {
    for (int c = 0; c < N; ++c) {
      dy[c][k] = static_cast<float>((static_cast<double>(ddy[c][k - 1]) + ddy[c][k]) * dt2 +
                                    dy[c][k - 1]);
    }
  }
}

}  // namespace

void integrate_ground_velocity(std::int32_t nn, float dt, const float* ddy, float* dy) {
  const float* const a[1] = {ddy};
  float* const v[1] = {dy};
  integrate<1>(nn, dt, a, v);
}

void integrate_ground_velocities(std::int32_t nn, float dt, SampleArrays& s) {
  const float* const ddy[3] = {s.ddy1, s.ddy2, s.ddy3};
  float* const dy[3] = {s.dy1, s.dy2, s.dy3};
  integrate<3>(nn, dt, ddy, dy);
}

}  // namespace rura
