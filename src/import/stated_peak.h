// The peak acceleration a file states in its header, checked against the
// samples it holds: a scale factor, unit or value changed by damage makes
// them disagree, and the file is refused rather than believed.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "import/units.h"

namespace rura::import {

// The number and unit after `key` in a header line:
//   ("Peak acceleration =    27.114    cm/sec/sec  at   32.570   sec.", "Peak acceleration =")
//     -> {27.114, cm/s2}
//   ("Processed: 2019-03-03, UNKN, Max =   -6.852 cm/sec2 at   76.215 sec", "Max =") -> {-6.852, cm/s2}
// nullopt when the key, the number or a unit the importer knows is missing.
struct StatedPeak {
  double value = 0;
  Unit unit = Unit::cm_s2;
};
std::optional<StatedPeak> stated_peak(std::string_view line, std::string_view key);

// "" when the largest magnitude of `values` (in `unit`) is the stated
// peak's magnitude, to within a thousandth of it and a unit of its third
// decimal (headers round it); else the message:
//   "the samples peak at 9.000 cm/s2 but the header states 27.114 cm/s2: a
//    scale factor, unit or value is damaged"
std::string peak_fault(std::span<const double> values, Unit unit, StatedPeak stated);

}  // namespace rura::import
