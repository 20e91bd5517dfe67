#include "import/float_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "compiler_support.h"

namespace rura::import {
namespace {

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The decimal exponent of printf's "%e" text. "1.5e-05" -> -5
int exponent_of(const char* text) {
  const char* e = std::strchr(text, 'e') + 1;
  int exponent = 0;
  std::from_chars(e + (*e == '+'), e + std::strlen(e), exponent);
  return exponent;
}

}  // namespace

std::string float_text_fallback(float value) {
  // The fewest significant digits that read back to `value`: printf rounds
  // correctly, so at each count it gives the closest text, as to_chars does.
  // Nine always suffice for a float.
  // Not a number the record layout holds; written as printf does rather
  // than read as digits.
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
  char text[64];
  int precision = 0;
  for (; precision < 8; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
    if (same_bits(read_back(text), value)) break;
    // Just above a power of two the floats below lie twice as close as those
    // above: the text one unit further from zero than the closest may read
    // back where the closest does not, and to_chars takes it.
    if ((std::bit_cast<std::uint32_t>(value) << 9) == 0) {
      const double v = value;
      const double unit = std::pow(10.0, exponent_of(text) - precision);
      std::snprintf(text, sizeof text, "%.*e", precision, v + std::copysign(unit, v));
      if (same_bits(read_back(text), value)) break;
    }
  }
  if (precision == 8) std::snprintf(text, sizeof text, "%.8e", static_cast<double>(value));
  // The style to_chars' general format takes for those digits: fixed for
  // decimal exponents -4 to 5, scientific otherwise.
  const int exponent = exponent_of(text);
  if (exponent >= -4 && exponent < 6) {
    const int decimals = precision > exponent ? precision - exponent : 0;
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
  }
  return text;
}

std::string float_text(float value) {
#if !RURA_HAS_FLOAT_TO_CHARS
  return float_text_fallback(value);
#else
  char text[64];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general);
  std::string s(text, result.ptr);
  if (same_bits(read_back(s), value)) return s;
  return float_text_fallback(value);
#endif
}

}  // namespace rura::import
