#include "textio/number_scan.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace rura::scan {

float rebuilt_float(bool negative, const char* mantissa_start, const char* mantissa_end,
                    bool has_exponent, std::int64_t exponent) {
  // Rebuilt in the one form from_chars reads (no plus sign, 'e' before the
  // exponent). The buffer keeps its capacity, so only an unusually long
  // number allocates.
  static std::string text;
  text.clear();
  if (negative) text += '-';
  text.append(mantissa_start, mantissa_end);
  if (has_exponent) {
    text += 'e';
    text += std::to_string(exponent);
  }
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves v alone out of range; strtod gives the infinity or
    // the (sub)normal value the text rounds to. No locale is ever set.
    v = std::strtod(text.c_str(), nullptr);
  }
  (void)end;
  return static_cast<float>(v);
}

}  // namespace rura::scan
