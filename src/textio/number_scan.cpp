#include "textio/number_scan.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace rura::scan {

double decimal_double_strtod(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

double decimal_double(const std::string& text) {
#if RURA_HAS_DOUBLE_FROM_CHARS
  double v = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars leaves v alone out of range; strtod gives the infinity or
  // the (sub)normal value the text rounds to.
  if (result.ec == std::errc::result_out_of_range) return decimal_double_strtod(text);
  return v;
#else
  return decimal_double_strtod(text);
#endif
}

float rebuilt_float(bool negative, const char* mantissa_start, const char* mantissa_end,
                    bool has_exponent, std::int64_t exponent, std::string& text) {
  // Rebuilt in the one form from_chars reads (no plus sign, 'e' before the
  // exponent).
  text.clear();
  if (negative) text += '-';
  text.append(mantissa_start, mantissa_end);
  if (has_exponent) {
    text += 'e';
    text += std::to_string(exponent);
  }
  const double v = decimal_double(text);
  return static_cast<float>(v);
}

}  // namespace rura::scan

namespace rura {

NumberScan scan_number(std::string_view s) {
  std::string text;  // only a number beyond the quick way's reach is rebuilt in it
  return scan::number_at(s.data(), s.data() + s.size(), text);
}

}  // namespace rura
