// The header of a record in the program's layout, as rura-import writes it
// and every reader of the layout reads it back: four values, each one quoted
// line,
//   "CSMIP V2: CE58667.V2"                                  where it came from
//   "event: Rcrd of Sun Aug 24, 2014 ...; station: 58667"   (or what --allow-mixed joined)
//   "components: H1 (horizontal), Up (vertical), H2 (horizontal)"
//   "unit: cm/s2"
// A component's orientation follows its name in parentheses ("NS (0 deg)",
// "NS2 (0 deg, surface)"; a name alone where nothing is known of it); a
// component the files did not hold is
// "none (zeros)". The program itself skips the four values.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/component_direction.h"
#include "import/units.h"

namespace rura::import {

struct HeaderComponent {
  std::string name;
  Orientation orientation;
  bool present = true;
};

struct RecordHeader {
  std::string source;   // the first value: "CSMIP V2: CE58667.V2"
  std::string event, station;
  std::string mixed;    // "joined with --allow-mixed: ...", or ""
  // As the header names them: the layout's three, or none when no value
  // starts with "components:". Names the header gives without an
  // orientation are read as component codes ("H1" -> horizontal).
  std::vector<HeaderComponent> components;
  std::optional<Unit> unit;  // "unit: g" or "units: g"; nullopt when no value states one
};

// The components value rura-import writes: always the layout's three, the
// missing ones "none (zeros)".
//   {"NS", "UD"}, {{horizontal, 0}, {vertical}} -> "components: NS (0 deg), UD (vertical), none (zeros)"
std::string components_text(const std::vector<std::string>& names, const std::vector<Orientation>& orientations);

// The header values of a record, as the program's free-format read takes
// them (after a UTF-8 byte-order mark; a value is a text in either quote,
// a doubled quote standing for one and line ends inside it dropped, or a
// word), without the 40-character cut; at most `count`.
//   "\xEF\xBB\xBF\n'a ''b'''\n\"c\"" -> {"a 'b'", "c"}
std::vector<std::string> header_values(std::string_view content, std::size_t count = 4);

// The header of the record `content` begins with.
RecordHeader read_record_header(std::string_view content);

}  // namespace rura::import
