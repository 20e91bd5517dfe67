// COSMOS Volume 2 files: processed acceleration, one or more channels.
#pragma once

#include <string_view>

#include "import/imported_record.h"

namespace rura::import {

// Follows "COSMOS Strong Motion Data Format", Ver. 1.20 (COSMOS Strong
// Motion Programs Board, August 15, 2001). Each channel is located by the
// counts its own headers give:
//   text header: line 1 "Corrected acceleration    (Format v01.20 with 13 text lines)"
//     gives the number of text lines; line 2 the event ("Record of ..."),
//     line 4 the origin ("Origin: ..."), line 5 the station ("Code:NET-STA"),
//     the line "Sta Chan   n: 340 deg (Rcrdr Chan n)" the orientation;
//   " 100 Integer-header values follow on  10 lines, Format= (10I8)" and the values:
//     value 1 the processing stage (2 = corrected; 0 raw counts and
//     1 uncorrected are refused), value 2 the physical parameter (1 = acceleration);
//   " 100 Real-header values follow on  20 lines, Format= (5F15.6)" and the values:
//     value 62 the sampling interval in milliseconds;
//   "   n Comment line(s) follow, each starting with a "|":" and those lines;
//   "   42000 acceleration pts, approx  210 secs, units=cm/sec2(04),Format=(1E15.6)"
//     and the values in the fixed-width fields of that Fortran format;
//     the unit is its code (02 g, 04 cm/sec2, 10 gal), the text a check; the
//     rounded duration must agree with the step within a second;
//   then the velocity and displacement sections, each skipped by its own
//   count, and the end line, "End-of-data for Chan ..." or, as in CSMIP
//   files and the COSMOS sample, "/&  ----------  End of data for channel  1  ----------".
// A channel "340 deg" of 16 samples at real header 62 = 10 ms -> component
// "340 deg", dt 0.01, 16 values; a data count that disagrees with the data
// block, a line cut short or a missing end line is an error.
ParseResult parse_cosmos_v2(std::string_view content);

bool looks_like_cosmos_v2(std::string_view content);

}  // namespace rura::import
