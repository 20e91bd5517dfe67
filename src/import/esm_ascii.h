// ESM ASCII files (Engineering Strong Motion database, Europe): one
// component per file.
#pragma once

#include <string_view>

#include "import/imported_record.h"

namespace rura::import {

// Follows the ASCII format the Engineering Strong Motion database (ESM,
// ORFEUS) publishes its waveforms in, header format "DYNA 1.2": header
// lines "KEY: value", then one value a line. The keys read:
//   EVENT_NAME, EVENT_ID, EVENT_DATE_YYYYMMDD, EVENT_TIME_HHMMSS (UTC),
//   NETWORK, STATION_CODE, STREAM ("HNE": the component's name),
//   SAMPLING_INTERVAL_S (the step), NDATA (the sample count), DURATION_S,
//   UNITS ("cm/s^2"), DATA_TYPE ("ACCELERATION"), BASELINE_CORRECTION and
//   PROCESSING (corrected data: "BASELINE REMOVED", "manual (...)").
// Refused: another DATA_TYPE (velocity, displacement, spectra), an
// uncorrected file ("BASELINE NOT REMOVED" or PROCESSING "none"), NDATA
// that differs from the values found, a DURATION_S that is neither NDATA
// nor NDATA - 1 steps (to half a step), a file that ends inside its last
// line, and a unit other than an acceleration.
//   "...SAMPLING_INTERVAL_S: 0.005\nNDATA: 3\nSTREAM: HNE\nUNITS: cm/s^2\n...\n0.5\n-1.25\n0\n"
//     -> component "HNE", dt 0.005, {0.5, -1.25, 0} cm/s2
ParseResult parse_esm_ascii(std::string_view content);

bool looks_like_esm_ascii(std::string_view content);

}  // namespace rura::import
