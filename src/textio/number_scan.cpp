#include "textio/number_scan.h"

#include <string>

#include "textio/decimal_scan.h"

namespace rura::scan {

double decimal_double(const std::string& text) {
  return decimal::scan(text.data(), text.data() + text.size()).value;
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
