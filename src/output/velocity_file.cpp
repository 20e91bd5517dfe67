#include "output/velocity_file.h"

#include "textio/list_line.h"

namespace rura {

void write_velocity_rows(FileUnit& unit, std::int32_t nn, float dt, const SampleArrays& s) {
  unit.write_list_line(ListLine().text(kVelocityHeader));
  const float first[4] = {0.0f, s.dy1[0], s.dy2[0], s.dy3[0]};
  unit.write_row(first, 4);
  for (std::int32_t k = 1; k < nn; ++k) {
    float t = static_cast<float>(static_cast<double>(k) * dt);  // (i - 1) * dt
    const float row[4] = {t, s.dy1[k], s.dy2[k], s.dy3[k]};
    unit.write_row(row, 4);
  }
}

}  // namespace rura
