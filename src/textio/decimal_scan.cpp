#include "textio/decimal_scan.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace rura::decimal {

double round_to_digits(double x, int digits) {
  if (!std::isfinite(x) || x == 0) return x;
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.*e", digits - 1, x);
  // Rebuilt as "[-]DDD...e<exponent>", the digits as an integer.
  char text[64];
  std::size_t n = 0;
  const char* p = printed;
  if (*p == '-') text[n++] = *p++;
  for (; *p != 'e' && *p != '\0'; ++p)
    if (detail::is_digit(*p)) text[n++] = *p;
  if (*p != 'e') return x;
  int exponent = 0;
  const Scan e = scan(p + 1, printed + std::strlen(printed));
  if (e.ok) exponent = static_cast<int>(e.value);
  n += static_cast<std::size_t>(std::snprintf(text + n, sizeof text - n, "e%d", exponent - (digits - 1)));
  return scan(text, text + n).value;
}

}  // namespace rura::decimal
