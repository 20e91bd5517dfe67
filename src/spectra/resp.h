// The response of a damped single-degree-of-freedom oscillator, fixed to the
// ground, to one component of ground acceleration, and its four peaks.
#pragma once

#include <cstdint>

namespace rura {

// Runs the oscillator of damping h (fraction of critical, -1 < h < 1) and
// circular frequency w (rad/s) over nn samples of ground acceleration ddy and
// ground velocity dy at step dt. Arrays hold sample i at entry i - 1, nn
// entries each. The histories of absolute acceleration, relative velocity
// and relative displacement go to acc, vel, dis.
// Peaks over samples 2 .. nn (zero when nn < 2):
//   sa  absolute acceleration   sv  relative velocity
//   asv absolute velocity       sd  relative displacement
// No input is checked: |h| >= 1 or dt = 0 give non-finite peaks.
//   ddy all zero -> every history and peak zero
void resp(float h, float w, float dt, std::int32_t nn, const float* ddy, const float* dy,
          float* acc, float* vel, float* dis, float& sa, float& sv, float& asv, float& sd);

// The same oscillator and the same peaks, bit for bit, without keeping the
// histories: the scalar sweep kernel.
void resp_peaks(float h, float w, float dt, std::int32_t nn, const float* ddy, const float* dy,
                float& sa, float& sv, float& asv, float& sd);

}  // namespace rura
