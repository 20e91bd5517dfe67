// Writing Ground-Vel.csv: the ground velocities the engineer checks the
// waveforms with.
#pragma once

#include <cstdint>

#include "output/result_files.h"
#include "record/sample_arrays.h"
#include "textio/file_unit.h"

namespace rura {

// The rows of Ground-Vel.csv on the open `unit`: a header line, then one row
// per sample of t(i) = (i-1) * dt and the three velocities dy1, dy2, dy3;
// row 1 is always all zero.
//   nn 2, dt 0.5, dy = {0, 0.5} in each component ->
//     " time(s), vel1, vel2, vel3"
//     "  0.0000,    0.00,    0.00,    0.00"
//     "  0.5000,    0.50,    0.50,    0.50"
void write_velocity_rows(FileUnit& unit, std::int32_t nn, float dt, const SampleArrays& s);

}  // namespace rura
