// PEER NGA strong-motion record (.AT2): one acceleration component per file.
#pragma once

#include <string_view>

#include "import/imported_record.h"

namespace rura::import {

// Follows the layout the PEER NGA strong-motion database publishes for its
// time-series files (NGA-West2 .AT2, and the older NGA form):
//   line 1  title, "PEER NGA STRONG MOTION DATABASE RECORD"
//   line 2  event, date, station, component, separated by commas
//   line 3  "ACCELERATION TIME HISTORY IN UNITS OF G"
//   line 4  "NPTS=  15306, DT=    0.05 SEC"  or the older  "  3000  0.0050  NPTS, DT"
//   then NPTS values, five a line (E15.7 fields, separated by blanks).
// "...\nNPTS=  3, DT= .01 SEC\n 1.0E-3 2.0E-3 -1.0E-3\n" -> 3 values in g, dt 0.01.
// A count of values that differs from NPTS is an error.
ParseResult parse_peer_at2(std::string_view content);

// True when the content looks like such a file (title or line 4).
bool looks_like_peer_at2(std::string_view content);

}  // namespace rura::import
