// Ground velocity: trapezoidal integration of the ground acceleration. The
// velocity file is written by output/velocity_file.h.
#pragma once

#include <cstdint>

#include "record/sample_arrays.h"

namespace rura {

// dy(1) = 0; dy(i) = (ddy(i-1) + ddy(i)) * dt2 + dy(i-1), each step evaluated
// in double from the stored floats and stored as float. Fills entries
// 1 .. max(nn, 1) of dy.
//   ddy = {1, 1, 1}, dt 0.5 -> dy = {0, 0.5, 1}
void integrate_ground_velocity(std::int32_t nn, float dt, const float* ddy, float* dy);

// All three components of a record: dy1 .. dy3 of `s` from ddy1 .. ddy3.
void integrate_ground_velocities(std::int32_t nn, float dt, SampleArrays& s);

}  // namespace rura
