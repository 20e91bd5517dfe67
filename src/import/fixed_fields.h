// Values in the fixed-width fields of Fortran-formatted text, the way the
// older strong-motion formats (COSMOS, CSMIP, GeoNet, SMC) write their
// headers and samples: "(8F10.4)" is eight fields of ten characters to a
// line, each value right-justified in its field.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "import/imported_record.h"

namespace rura::import {

struct FieldLayout {
  int per_line = 0;
  int width = 0;
};

// The first repeat-count edit descriptor in the text (only the first: the
// formats describe full lines of equal fields).
// "Format=(8F10.4)" -> {8, 10}; "(1E15.6)" -> {1, 15}; "(10I8)" -> {10, 8};
// "(8f10.6)" -> {8, 10}; "(F8)" -> {1, 8}; "(A8)" or no "(" -> nullopt.
std::optional<FieldLayout> fortran_layout(std::string_view text);

// The lines `count` values take: 16 values of (8F10.4) -> 2; 17 -> 3.
long lines_for(long count, FieldLayout layout);

// A header value read as a number, as the whole number it codes:
// 2.0 -> 2; -32768.0 -> -32768; 2.5, 4e44 -> nullopt.
std::optional<long> whole_number(double value);

struct FieldBlock {
  bool ok = false;
  std::size_t next = 0;  // index of the first line after the values
  ImportError error;
};

// Reads `count` values from lines[first], lines[first + 1], ... Each line
// holds layout.per_line whole fields (the last line the rest), then only
// blanks, so that a line cut short, a number cut in its middle, a blank
// field, or more values on a line than the count leaves are errors, each
// naming its line (1-based). `what` names the values in messages
// ("acceleration values"). The values are appended to `out`.
//   {"  1.5 -2.0", "  3.0"}, count 3, {2, 5} -> 1.5 -2 3, next = first + 2
//   {"  1.5 -2."},           count 2, {2, 5} -> "line ends inside its value 2 ..."
FieldBlock read_fields(const std::vector<std::string_view>& lines, std::size_t first, long count,
                       FieldLayout layout, std::vector<double>& out, std::string_view what);

}  // namespace rura::import
