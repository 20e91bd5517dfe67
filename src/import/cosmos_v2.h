// COSMOS Volume 2 files: processed acceleration, one or more channels.
#pragma once

#include <string_view>

#include "import/imported_record.h"

namespace rura::import {

// Follows "COSMOS Strong Motion Data Format", Ver. 1.20 (COSMOS Strong
// Motion Programs Board, August 15, 2001). For each channel:
//   text header: line 1 "Corrected acceleration    (Format v01.20 with 13 text lines)"
//     gives the number of text lines; line 2 the event ("Record of ..."),
//     line 5 the station ("Code:NET-STA"), line 9 the channel orientation
//     after "Sta Chan   n:";
//   " 100 Integer-header values follow on  10 lines, Format= (10I8)" and the values;
//   " 100 Real-header values follow on  20 lines, Format= (5F15.6)" and the values;
//     real value 62 is the sampling interval in milliseconds;
//   "   n Comment line(s) follow, each starting with a "|":" and those lines;
//   "   42000 acceleration pts, approx  210 secs, units=cm/sec2(04),Format=(1E15.6)"
//     and the values in the fixed-width fields of that Fortran format;
//   then the velocity and displacement sections, skipped, and a line
//   starting "End-of-data"; another channel may follow.
// The unit is the one named after "units=".
ParseResult parse_cosmos_v2(std::string_view content);

bool looks_like_cosmos_v2(std::string_view content);

}  // namespace rura::import
