#include "spectra_cli/number_text.h"

#include <charconv>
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

std::string double_text_fallback(double value) {
  char text[64];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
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
