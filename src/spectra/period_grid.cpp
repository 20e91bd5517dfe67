#include "spectra/period_grid.h"

namespace rura {

float period_of(std::int32_t j) {
  constexpr float kStep = 0.05f;
  return static_cast<float>(static_cast<double>(j) * kStep);
}

float omega_of(float period) {
  constexpr float kTwoPi = 6.283185f;
  return static_cast<float>(static_cast<double>(kTwoPi) / period);
}

}  // namespace rura
