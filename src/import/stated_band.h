// The usable frequency band a record's header states, from the filter its
// processing applied: the frequencies between the low and the high corner.
//   ESM:    "LOW_CUT_FREQUENCY_HZ: 0.100" and "HIGH_CUT_FREQUENCY_HZ: 30.000" -> 0.1 to 30 Hz
//   CSMIP:  "bandpass filtered with 3 dB pts at   .07 and 40.00 cyc/sec"     -> 0.07 to 40 Hz
//   COSMOS: "Record filtered below  0.03 Hz (...), and above 20.0 Hz"       -> 0.03 to 20 Hz
//   GeoNet: "transition bands are .10-.25 Hz and 24.50-25.50 Hz"            -> 0.25 to 24.5 Hz
//           (the band passed in full, inside both transitions)
// Formats that state no filter (PEER, K-NET, SMC, columns) have none.
#pragma once

#include <optional>
#include <string_view>

namespace rura::import {

struct FrequencyBand {
  double low_hz = 0, high_hz = 0;
};

// The band the header lines of `content` state, or nullopt.
std::optional<FrequencyBand> stated_band(std::string_view content);

}  // namespace rura::import
