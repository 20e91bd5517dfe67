// K-NET and KiK-net ASCII files (NIED): one acceleration channel per file.
#pragma once

#include <string_view>

#include "import/imported_record.h"

namespace rura::import {

// Follows NIED's description "About K-NET ASCII format" (the K-NET ASCII
// format, also used for KiK-net with the channel number in "Dir."):
//   17 header lines, a label in columns 1-18 and the value from column 19:
//   Origin Time, Lat., Long. (or Lon.), Depth. (km), Mag., Station Code,
//   Station Lat., Station Long., Station Height(m), Record Time,
//   Sampling Freq(Hz) "100Hz", Duration Time(s), Dir. "N-S" / "E-W" / "U-D"
//   or the KiK-net channel 1-6, Scale Factor "3920(gal)/6182761",
//   Max. Acc. (gal), Last Correction, Memo.
//   then the samples: signed integer counts, eight a line, each in a field
//   of eight and a blank.
// Duration times sampling frequency is the number of samples, in every
// file NIED publishes: a file with fewer or more, or one that ends inside
// a number, is damaged and refused. Origin Time is Japan Standard Time.
// Acceleration in gal = counts * 3920 / 6182761, minus the mean of the
// whole record, as NIED advises. KiK-net channels 1-3 are the borehole
// NS1, EW1, UD1; 4-6 the surface NS2, EW2, UD2.
// Scale "2(gal)/4", counts 1 3 -> 0.5 1.5 -> mean 1 -> -0.5 0.5 gal.
ParseResult parse_knet_ascii(std::string_view content);

bool looks_like_knet_ascii(std::string_view content);

}  // namespace rura::import
