#include "record/ground_velocity.h"

#include "textio/file_unit.h"
#include "textio/list_line.h"

namespace rura {

void integrate_ground_velocity(std::int32_t nn, float dt, const float* ddy, float* dy) {
  const double dt2 = static_cast<float>(static_cast<double>(dt) / 2.0);
  dy[0] = 0.0f;
  for (std::int32_t k = 1; k < nn; ++k) {
    dy[k] = static_cast<float>((static_cast<double>(ddy[k - 1]) + ddy[k]) * dt2 + dy[k - 1]);
  }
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
  integrate_ground_velocity(nn, dt, s.ddy1, s.dy1);
  integrate_ground_velocity(nn, dt, s.ddy2, s.dy2);
  integrate_ground_velocity(nn, dt, s.ddy3, s.dy3);
  write_velocity_rows(unit, nn, dt, s);
  unit.close();
}

}  // namespace rura
