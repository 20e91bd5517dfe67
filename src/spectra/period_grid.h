// The fixed grid of oscillator periods: 300 periods from 0.05 s to 15 s.
#pragma once

#include <cstdint>

namespace rura {

inline constexpr std::int32_t kPeriodCount = 300;

// period(j) = j * 0.05 (float step, double product, stored as float), j = 1..300:
//   1 -> 0.0500000007f   300 -> 15.0000002f
float period_of(std::int32_t j);
// omega = 6.283185 / period, stored as float (6.283185 is a little below 2 pi).
float omega_of(float period);

}  // namespace rura
