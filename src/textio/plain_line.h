// The common case of a free-format read from a record: one line holding
// every target as a plain number, separated by blanks, tabs or single
// commas, as in
//   "0.0100 -1.923400E+00 -4.492400E+00 -8.806300E+00"
#pragma once

#include <cstddef>
#include <string_view>

namespace rura {

// Reads `count` numbers from `line` into the targets and returns true, or
// stores nothing and returns false for anything else (repeat counts, empty
// values, a slash, values running onto the next line, a number followed by
// anything but a separator, more than 8 targets), which the general reader
// then takes from the start of the same line. Where it returns true, the
// general reader would read the same values, bit for bit.
//   ("1 -2.5,3e2 x", 3) -> true: 1, -2.5, 300
//   ("1 2*3", 2)        -> false (a repeat count)
bool read_plain_line(std::string_view line, float* const* targets, std::size_t count);

}  // namespace rura
