// USGS SMC files (National Strong-Motion Program): one component per file.
#pragma once

#include <string_view>

#include "import/imported_record.h"

namespace rura::import {

// Follows the SMC format as the USGS National Strong-Motion Program
// describes it for its strong-motion data sets:
//   11 text lines: line 1 the data type, "2 CORRECTED ACCELEROGRAM" (type 1,
//     uncorrected, and types 3 on, velocity, displacement and spectra, are
//     refused), line 3 the station code in its first four characters and
//     the component's letter, line 4 the event's date, time (UTC) and name,
//     "     1989  10  18    0004 Loma Prieta, CA";
//   48 integers, 8I10 on 6 lines, -32768 where unknown: 13 the vertical
//     orientation (0 up, 180 down), 14 the horizontal orientation in degrees,
//     16 the number of comment lines, 17 the number of samples;
//   50 reals, 5E15.7 on 10 lines, 1.7E+38 where unknown: 2 the sampling
//     rate in samples a second (the step is its inverse);
//   the comment lines, each starting with "|";
//   the samples in cm/s2, 8E10.4 to a line.
// Component names: "360 deg" from the horizontal orientation, "Up" or
// "Down" from the vertical one.
//   sampling rate 200, count 3, " 1.5000E+0-2.0000E+0 2.5000E-1"
//     -> dt 0.005, {1.5, -2, 0.25} cm/s2
ParseResult parse_usgs_smc(std::string_view content);

bool looks_like_usgs_smc(std::string_view content);

}  // namespace rura::import
