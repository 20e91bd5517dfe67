#include "spectra_cli/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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

// The fewest significant digits that read back, from printf's "%.*e"
// (correctly rounded, so the nearest of them), then to_chars' choice of
// form: fixed or scientific, whichever is shorter, fixed on a tie; an
// integer past 2^53 in fixed form is written exactly, as to_chars does.
//   20 -> "20" (not "2e+01"); 0.0001 -> "1e-04"; 1200000 -> "1200000"
std::string double_text_fallback(double value) {
  char text[400];
  if (value == 0 || !std::isfinite(value)) {
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  std::string scientific = text;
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
