#include "textio/list_line.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace rura {

ListLine& ListLine::text(std::string_view s) {
  if (line_.empty()) line_ += ' ';
  line_ += s;
  return *this;
}

ListLine& ListLine::integer(std::int32_t n) {
  line_ += ' ';
  line_ += std::to_string(n);
  return *this;
}

ListLine& ListLine::number(float x) {
  double v = x;
  line_ += ' ';
  line_ += v < 0 ? '-' : ' ';
  char buf[40];
  int len = std::snprintf(buf, sizeof buf, "%.9G", std::fabs(v));
  std::string_view digits(buf, static_cast<std::size_t>(len));
  if (!std::isfinite(v) || digits.find('.') != std::string_view::npos) {
    line_ += digits;  // INF and NAN get no point: they are not numerals
  } else {
    std::size_t e = digits.find('E');
    if (e == std::string_view::npos) e = digits.size();
    line_ += digits.substr(0, e);
    line_ += '.';
    line_ += digits.substr(e);
  }
  return *this;
}

}  // namespace rura
