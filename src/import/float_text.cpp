#include "import/float_text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// libc++ before 14 and some older libstdc++ lack floating-point to_chars.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define RURA_NO_FLOAT_TO_CHARS 1
#elif !defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
#define RURA_NO_FLOAT_TO_CHARS 1
#endif

namespace rura::import {
namespace {

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string printed(const char* format, int digits, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, digits, value);
  return text;
}

}  // namespace

float read_back(const std::string& text) {
  return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

std::string float_text_fallback(float value) {
  for (int digits = 1; digits <= 9; ++digits) {
    std::string text = printed("%.*g", digits, value);
    if (same_bits(read_back(text), value)) return text;
  }
  // The exact value of a float as a double needs at most 17 digits to come
  // back as that double, hence as that float.
  return printed("%.*g", 17, value);
}

std::string float_text(float value) {
#ifdef RURA_NO_FLOAT_TO_CHARS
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
