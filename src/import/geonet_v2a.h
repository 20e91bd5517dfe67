// GeoNet Volume 2 files (.V2A, GNS Science, New Zealand): three components
// in one file, each with its acceleration, velocity and displacement.
#pragma once

#include <string_view>

#include "import/imported_record.h"

namespace rura::import {

// Follows "GNS Accelerogram Data Files, Standard Format" (W. J. Cousins,
// GNS Science, 22 January 2008), as GeoNet's page on strong-motion file
// formats gives it. For each component:
//   16 text lines: line 1 "Corrected accelerogram ..." (an "Uncorrected"
//     .V1A file is refused), line 2 "Site WPWS ...", line 7 the place,
//     line 8 the date, line 10 "Number of points  5800 ...", line 11
//     "... data at 0.020 sec intervals", line 13 "Component S16W ..."
//     (its name), line 14 "Acceleration: peak ... mm/s/s";
//   40 integers, 10I8 on 4 lines: 1-6 the origin (UTC) year, month, day,
//     hour, minute, seconds x 10; 34, 35, 36 the numbers of acceleration,
//     velocity and displacement samples;
//   60 reals, 10F8 on 6 lines: 24 the duration (s), 26 the step (s);
//   the accelerations in mm/s2, 10F8 to a line, then the velocities and
//   displacements, skipped by their counts.
// The step is real 26, checked against line 11 and the duration; the count
// is integer 34, checked against line 10 and against the data.
//   a component "Up" of 3 samples, real 26 = 0.0200, "   1.5   -2.0    0.0"
//     -> component "Up", dt 0.02, {1.5, -2, 0} mm/s2
ParseResult parse_geonet_v2a(std::string_view content);

bool looks_like_geonet_v2a(std::string_view content);

}  // namespace rura::import
