// The text of a single-precision value that the record reader turns back
// into exactly that value.
#pragma once

#include <string>

namespace rura::import {

// Shortest decimal text (std::to_chars, general form) that reads back to
// `value`, where reading back means what the program does: the nearest
// double, then rounded to single precision. When that double rounding
// would miss, more digits are written. Finite values only.
// 0.05f -> "0.05"; 980.665f -> "980.665"; 1e-05f -> "1e-05"; -0.0f -> "-0".
std::string float_text(float value);

// The same without std::to_chars: "%.1g" to "%.9g", the first that reads
// back, then "%.17g" of the exact value. Used where the standard library
// lacks floating-point to_chars; tested against float_text.
std::string float_text_fallback(float value);

// Text -> nearest double -> float, as the program reads a number.
float read_back(const std::string& text);

}  // namespace rura::import
