// The two horizontal components RotD rotates, chosen by what the components
// are, never by where they stand: by default the record's two horizontals of
// one sensor (import::default_horizontals); or as --horizontals names them,
// each by number (from 1), name, or azimuth:
//   "1,3"  "H1,H2"  "NS,EW" (names, else the azimuths 0 and 90)  "90,360"  "0 deg,90 deg"
// A number of 1 to 3 is a component's number; any other whole number up to
// 360 an azimuth ("N deg" is always one). A component that is vertical is
// refused unless the pair is asked for with --pair-vertical; one the record
// does not hold is always refused.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "import/component_direction.h"

namespace rura::spectra_cli {

struct PairChoice {
  std::optional<std::array<std::size_t, 2>> pair;  // positions from 0; nullopt: no pair
  std::string error;                               // "" or the message, after "--horizontals: "
};

// The pair `text` (empty: the default) names among the record's components.
//   {"H1","Up","H2"} default -> {0, 2};   "1,2" -> error "component 2 (Up) is vertical; ..."
PairChoice choose_pair(const std::string& text, const std::vector<std::string>& names,
                       const std::vector<import::Orientation>& orientations, bool vertical_allowed);

// Whether `text` has the form --horizontals takes (two different items,
// each a number, a name or an azimuth), before any record is read.
bool pair_text_well_formed(const std::string& text);

// The azimuth from north of the direction `degrees` from component a towards
// component b of an orthogonal pair with known azimuths, in [0, 180) (a
// direction and its opposite are one line); nullopt when the azimuths are
// not both known or the pair is not at right angles.
//   a 0, b 90, 30 deg -> 30;   a 0, b 270, 30 deg -> 150;   a 90, b 0, 30 -> 60
std::optional<double> azimuth_of_angle(const import::Orientation& a, const import::Orientation& b, double degrees);

}  // namespace rura::spectra_cli
