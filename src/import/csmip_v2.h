// CSMIP Volume 2 files (California Strong Motion Instrumentation Program,
// the "DMG" format): corrected acceleration, velocity and displacement of
// several channels in one file.
#pragma once

#include <string_view>

#include "import/imported_record.h"

namespace rura::import {

// Follows A. F. Shakal and M. J. Huang, "Standard Tape Format for CSMIP
// Strong-Motion Data Tapes", CSMIP Report OSMS 85-03 (California Division
// of Mines and Geology, 1985), Volume 2. For each channel:
//   25 text lines: line 1 "Corrected accelerogram ..." (a Volume 1
//     "Uncorrected accelerogram" or Volume 3 file is refused), line 3 the
//     record, line 4 the origin when known, line 6 "Station No. 58667 ...",
//     line 8 "Chan  1:  H1" or "Chan  1: 360 Deg" (the component's name);
//   100 integers, 16I5 on 7 lines: 53 the acceleration samples, 64 and 66
//     the velocity and displacement samples;
//   100 reals, 8F10 on 13 lines: 61 the step in seconds;
//   "  7500 points of accel data equally spaced at  .010 sec, in cm/sec2. (8f10.6)"
//     and the values in that Fortran format; the same for velocity and
//     displacement, skipped by their counts; then the end line
//     "/&  ----------  End of data for channel  1  ----------".
// The count (integer 53 and the data line) and the step (real 61 and the
// data line) are each stated twice and must agree; the unit is the data
// line's ("cm/sec2", "g").
//   a channel "Up" of 3 samples at .010 sec "  1.500000 -2.000000   .250000"
//     -> component "Up", dt 0.01, {1.5, -2, 0.25} cm/s2
ParseResult parse_csmip_v2(std::string_view content);

bool looks_like_csmip_v2(std::string_view content);

}  // namespace rura::import
