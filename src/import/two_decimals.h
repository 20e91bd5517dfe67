// Whether the program's two decimals keep a record's values. The program
// writes its velocities and spectra with two decimals, so a record whose
// peak is below 1 in its unit comes out as 0.00 and 0.01; a finer unit keeps
// the digits. The note names the coarsest unit in which the peak reads 1 or
// more (three significant digits at two decimals), else the finest there is.
//   peak 0.31 g        -> "... with --unit m/s2 it reads 3.04 m/s2"
//   peak 0.00266 cm/s2 -> "... even with --unit mm/s2 it reads 0.0266 mm/s2 ..."
//   peak 12.5 cm/s2    -> ""
#pragma once

#include <string>
#include <vector>

#include "import/units.h"

namespace rura::import {

// The note for components in `unit` (names as the record gives them), or ""
// when the peak keeps three significant digits or every value is zero.
std::string two_decimals_note(const std::vector<std::vector<float>>& components,
                              const std::vector<std::string>& names, Unit unit);

}  // namespace rura::import
