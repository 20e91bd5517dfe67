#include "textio/fixed_field.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace rura {

char* put_fixed_field(char* out, float value, int width, int decimals) {
  double v = value;
  bool minus = v < 0;  // a zero of either sign and NaN count as positive
  double magnitude = std::fabs(v);

  // std::to_chars with a precision is exact like printf "%.*f" and, unlike
  // snprintf, does not depend on the locale. 64 characters hold the widest
  // float (39 integer digits) with up to 9 decimals.
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, magnitude,
                                 std::chars_format::fixed, decimals);
  std::size_t len = ec == std::errc() ? static_cast<std::size_t>(end - text) : sizeof text;

  std::string_view digits(text, len);
  if (minus && digits.find_first_not_of("0.") == std::string_view::npos)
    minus = false;  // a negative value that rounds to zero

  std::size_t need = len + (minus ? 1 : 0);
  if (need > static_cast<std::size_t>(width)) {
    std::memset(out, '*', width);
    return out + width;
  }
  std::size_t pad = width - need;
  std::memset(out, ' ', pad);
  out += pad;
  if (minus) *out++ = '-';
  std::memcpy(out, text, len);
  return out + len;
}

char* put_fixed_row(char* out, const float* values, std::size_t count) {
  out = put_fixed_field(out, values[0], 8, 4);
  for (std::size_t i = 1; i < count; ++i) {
    *out++ = ',';
    out = put_fixed_field(out, values[i], 8, 2);
  }
  *out++ = '\n';
  return out;
}

}  // namespace rura
