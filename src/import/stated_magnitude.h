// The magnitude a header line states, with the type it names:
//   "Hypocenter: 61.34640 -149.95520 H= 46km Mw=7.0"    -> 7.0 "Mw"
//   "Hypocenter: 36.0000 140.0000 H= 10km M=5.0"        -> 5.0 "M"
//   "Hypocenter:  To be determined.   ML:  5.1"         -> 5.1 "ML"
//   "Epicentre ... Depth    9km M  4.17"                -> 4.17 "M"
//   "ML:  To be determined."                            -> nullopt
// The first word of "M" and at most two more letters, then "=" or ":" or
// blanks, then a number ("Mag", the word itself, names no type); nullopt
// when there is none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rura::import {

struct StatedMagnitude {
  double value = 0;
  std::string type;
};
std::optional<StatedMagnitude> stated_magnitude(std::string_view line);

}  // namespace rura::import
