// Ground velocity: trapezoidal integration of the ground acceleration, and
// the velocity file the engineer checks the waveforms with.
#pragma once

#include <cstdint>

#include "record/sample_arrays.h"
#include "textio/file_unit.h"

namespace rura {

inline constexpr const char* kVelocityFileName = "Ground-Vel.csv";

// dy(1) = 0; dy(i) = (ddy(i-1) + ddy(i)) * dt2 + dy(i-1), each step evaluated
// in double from the stored floats and stored as float. Fills entries
// 1 .. max(nn, 1) of dy.
//   ddy = {1, 1, 1}, dt 0.5 -> dy = {0, 0.5, 1}
void integrate_ground_velocity(std::int32_t nn, float dt, const float* ddy, float* dy);

// The rows of Ground-Vel.csv on the open unit 11: a header line, then one
// row per sample of t(i) = (i-1) * dt and the three velocities dy1, dy2,
// dy3; row 1 is always all zero.
void write_velocity_rows(FileUnit& unit, std::int32_t nn, float dt, const SampleArrays& s);

// The stage: opens Ground-Vel.csv, integrates all three components, writes
// the rows and closes the file.
void write_ground_velocity(std::int32_t nn, float dt, SampleArrays& s);

}  // namespace rura
