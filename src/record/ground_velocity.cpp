#include "record/ground_velocity.h"

#include "textio/file_unit.h"
#include "textio/list_line.h"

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

void write_velocity_rows(FileUnit& unit, std::int32_t nn, float dt, const SampleArrays& s) {
  unit.write_list_line(ListLine().text("time(s), vel1, vel2, vel3"));
  const float first[4] = {0.0f, s.dy1[0], s.dy2[0], s.dy3[0]};
  unit.write_row(first, 4);
  for (std::int32_t k = 1; k < nn; ++k) {
    float t = static_cast<float>(static_cast<double>(k) * dt);  // (i - 1) * dt
    const float row[4] = {t, s.dy1[k], s.dy2[k], s.dy3[k]};
    unit.write_row(row, 4);
  }
}

void write_ground_velocity(std::int32_t nn, float dt, SampleArrays& s) {
  FileUnit& unit = file_unit();
  unit.open_output(Text40::from(kVelocityFileName));
  const float* const ddy[3] = {s.ddy1, s.ddy2, s.ddy3};
  float* const dy[3] = {s.dy1, s.dy2, s.dy3};
  integrate<3>(nn, dt, ddy, dy);
  write_velocity_rows(unit, nn, dt, s);
  unit.close();
}

}  // namespace rura
