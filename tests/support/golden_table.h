// Reading the golden tables compiled into the tests (tests/golden/*.txt,
// embedded as golden_tables.h): lines of blank-separated fields, '#' lines
// are comments, float values as the 8 hex digits of their bit pattern.
//   "3f800000" -> 1.0f   "7fc00000" -> quiet NaN
#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace rura::golden {

inline std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

inline bool is_comment(std::string_view line) { return line.empty() || line[0] == '#'; }

// The float of an 8-hex-digit bit pattern; `ok` is cleared on anything else.
inline float float_of(std::string_view hex, bool& ok) {
  std::uint32_t u = 0;
  auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), u, 16);
  if (hex.size() != 8 || ec != std::errc() || end != hex.data() + hex.size()) ok = false;
  return std::bit_cast<float>(u);
}

inline std::int32_t int_of(std::string_view text, bool& ok) {
  std::int32_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) ok = false;
  return v;
}

inline std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// "3f800000 (1)": the bits, then the value, for failure messages.
inline std::string show(float v) {
  char text[48];
  std::snprintf(text, sizeof text, "%08x (%.9g)", static_cast<unsigned>(bits(v)),
                static_cast<double>(v));
  return text;
}

}  // namespace rura::golden
