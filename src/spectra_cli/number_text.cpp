#include "spectra_cli/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// libc++ before 14, some older libstdc++ and emscripten's library lack
// floating-point to_chars.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define RURA_NO_DOUBLE_TO_CHARS 1
#elif !defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
#define RURA_NO_DOUBLE_TO_CHARS 1
#elif defined(__EMSCRIPTEN__)
#define RURA_NO_DOUBLE_TO_CHARS 1
#endif

namespace rura::spectra_cli {

namespace {

// A decimal d.ddd * 10^exponent: its digits, without the point.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// `value` correctly rounded to `count` significant digits, from its 17
// digits `d17` (printf's, so themselves correctly rounded): the digits past
// `count` decide, unless they are exactly 5 then zeros; then the 17 digits
// cannot tell on which side of the midpoint the value lies, and printf is
// asked.
//   ("12345678901234567", 3, exponent 3) -> {"123", 3}
Decimal rounded(double value, const std::string& d17, int exponent, int count) {
  const std::string tail = d17.substr(static_cast<std::size_t>(count));
  if (!tail.empty() && tail == "5" + std::string(tail.size() - 1, '0')) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", count - 1, std::fabs(value));
    Decimal d;
    for (const char* p = text; *p != 'e'; ++p)
      if (*p != '.') d.digits += *p;
    d.exponent = std::atoi(std::strchr(text, 'e') + 1);
    return d;
  }
  Decimal d{d17.substr(0, static_cast<std::size_t>(count)), exponent};
  if (!tail.empty() && tail[0] >= '5') {
    int i = count - 1;
    for (; i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9'; --i) d.digits[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {  // 9.99 -> 10.0: one digit more in front, one less behind
      d.digits = "1" + d.digits.substr(0, d.digits.size() - 1);
      ++d.exponent;
    }
  }
  return d;
}

// printf's "%.*e" text of the decimal: "-1.23e+03".
std::string scientific_text(bool negative, const Decimal& d) {
  std::string text = negative ? "-" : "";
  text += d.digits[0];
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  char e[16];
  std::snprintf(e, sizeof e, "e%c%02d", d.exponent < 0 ? '-' : '+', d.exponent < 0 ? -d.exponent : d.exponent);
  return text + e;
}

// Whether the decimal reads back as `magnitude` (> 0). Its digits as an
// integer times a power of ten: where both are exact doubles (at most 2^53,
// a power up to 10^22), one multiplication or division, correctly rounded,
// is what strtod gives; elsewhere strtod itself (slow in some C libraries:
// emscripten's).
bool reads_back(double magnitude, const Decimal& d) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::uint64_t integer = 0;
  for (char c : d.digits) integer = integer * 10 + static_cast<std::uint64_t>(c - '0');
  const int scale = d.exponent - static_cast<int>(d.digits.size()) + 1;
  if (integer <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
    const double v = static_cast<double>(integer);
    return (scale >= 0 ? v * kPow10[scale] : v / kPow10[-scale]) == magnitude;
  }
  return std::strtod(scientific_text(false, d).c_str(), nullptr) == magnitude;
}

}  // namespace

// The fewest significant digits that read back, as printf's "%.*e" gives
// them (correctly rounded, so the nearest of them), then to_chars' choice
// of form: fixed or scientific, whichever is shorter, fixed on a tie; an
// integer past 2^53 in fixed form is written exactly, as to_chars does.
//   20 -> "20" (not "2e+01"); 0.0001 -> "1e-04"; 1200000 -> "1200000"
std::string double_text_fallback(double value) {
  char text[400];
  if (value == 0 || !std::isfinite(value)) {
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }
  // One printf for 17 digits, which always read back; fewer are rounded
  // from them.
  std::snprintf(text, sizeof text, "%.16e", std::fabs(value));
  std::string d17;
  for (const char* p = text; *p != 'e'; ++p)
    if (*p != '.') d17 += *p;
  const int exponent10 = std::atoi(std::strchr(text, 'e') + 1);
  const double magnitude = std::fabs(value);
  auto fits = [&](int count) { return reads_back(magnitude, rounded(value, d17, exponent10, count)); };
  // More digits read back whenever fewer do (the nearest decimal of more
  // digits is at least as near), except at a power of two, where the
  // doubles below lie closer than those above: there every count is tried
  // from one up. Elsewhere most values take 15 to 17 digits.
  int exponent2 = 0, shortest = 17;
  if (std::frexp(magnitude, &exponent2) == 0.5) {
    for (shortest = 1; shortest < 17 && !fits(shortest); ++shortest) {}
  } else if (fits(15)) {
    for (shortest = 15; shortest > 1 && fits(shortest - 1); --shortest) {}
  } else {
    shortest = fits(16) ? 16 : 17;
  }
  const std::string scientific = scientific_text(value < 0, rounded(value, d17, exponent10, shortest));
  const bool negative = scientific[0] == '-';
  const std::size_t e = scientific.find('e');
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i)
    if (scientific[i] != '.') digits += scientific[i];
  const int count = static_cast<int>(digits.size());
  std::string fixed = negative ? "-" : "";
  if (exponent >= count - 1) {
    if (std::fabs(value) >= 9007199254740992.0) {
      std::snprintf(text, sizeof text, "%.0f", value);
      fixed = text;
    } else {
      fixed += digits + std::string(static_cast<std::size_t>(exponent - count + 1), '0');
    }
  } else if (exponent >= 0) {
    fixed += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
             digits.substr(static_cast<std::size_t>(exponent + 1));
  } else {
    fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  return scientific.size() < fixed.size() ? scientific : fixed;
}

std::string double_text(double value) {
#ifdef RURA_NO_DOUBLE_TO_CHARS
  return double_text_fallback(value);
#else
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
#endif
}

}  // namespace rura::spectra_cli
