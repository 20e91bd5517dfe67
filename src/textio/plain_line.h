// The common case of a free-format read from a record: one line holding
// every target as a plain number, separated by blanks, tabs or single
// commas, as in
//   "0.0100 -1.923400E+00 -4.492400E+00 -8.806300E+00"
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rura {

// How the values at one place of a record's lines are written, when they
// are written as
//   [sign] i digits . f digits [E, e, D or d, sign, 2 digits]
// with i, f >= 1 and i + f <= 7, as C's %f and %E and Fortran's F, ES and
// 1PE formats write them: "0.0050", "-1.505700E+00", "2.5d-03".
struct PlainShape {
  unsigned char integer = 0;  // 0: the values have no such shape
  unsigned char fraction = 0;
  bool exponent = false;
  std::uint64_t digit_nibbles = 0;  // 0xF0 in each mantissa byte that holds a digit
};

// The shape of the value last read at each place of a line: which to try
// first. Only a guess; every value is checked in full, whatever it says.
struct PlainShapes {
  static constexpr std::size_t kMost = 8;  // targets of one read taken this way
  PlainShape at[kMost];
};

// Reads `count` numbers from `line` into the targets and returns true, or
// stores nothing and returns false for anything else (repeat counts, empty
// values, a slash, values running onto the next line, a number followed by
// anything but a separator, more than 8 targets), which the general reader
// then takes from the start of the same line. Where it returns true, the
// general reader would read the same values, bit for bit. Each value is
// tried in its place's shape in `shapes`, which then holds the shapes of
// this line; `number_text` is room for a long number's text.
//   ("1 -2.5,3e2 x", 3) -> true: 1, -2.5, 300
//   ("1 2*3", 2)        -> false (a repeat count)
bool read_plain_line(std::string_view line, float* const* targets, std::size_t count,
                     PlainShapes& shapes, std::string& number_text);

}  // namespace rura
