// The sample arrays of a run: the record, its ground velocities and the
// oscillator's scratch histories. Sample i (counted from 1) is entry i - 1.
#pragma once

#include <cstdint>

#include "record/record_layout.h"

namespace rura {

using record_layout::kCapacity;  // samples a record may hold

struct SampleArrays {
  float time[kCapacity];
  float ddy1[kCapacity], ddy2[kCapacity], ddy3[kCapacity];  // ground acceleration
  float dy1[kCapacity], dy2[kCapacity], dy3[kCapacity];     // ground velocity
  float acc[kCapacity], vel[kCapacity], dis[kCapacity];     // oscillator histories
};

}  // namespace rura
