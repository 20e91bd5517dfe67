// The text of a single-precision value that the record reader turns back
// into exactly that value.
#pragma once

#include <string>

#include "record/record_layout.h"

namespace rura::import {

// Shortest decimal text (std::to_chars, general form) that reads back to
// `value`, where reading back means what the program does (read_back: the
// nearest double, then rounded to single precision). When that double rounding
// would miss, more digits are written. Finite values only.
// 0.05f -> "0.05"; 980.665f -> "980.665"; 1e-05f -> "1e-05"; -0.0f -> "-0".
std::string float_text(float value);

// The same text without std::to_chars, from printf: the fewest significant
// digits that read back ("%.0e" to "%.8e"), in to_chars' general style
// (fixed for decimal exponents -4 to 5, else scientific):
// 16777216.0f -> "1.6777216e+07"; 123456.0f -> "123456"; 1e-05f -> "1e-05".
// Used where the standard library lacks floating-point to_chars, so that a
// record is written byte for byte alike everywhere; tested against to_chars.
std::string float_text_fallback(float value);

// Text -> float, as the program reads a number (its own scanner).
using record_layout::read_back;

}  // namespace rura::import
