// Fixed-width text values: every file name and header value of the program is
// exactly 40 characters, blank-padded on the right.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace rura {

inline constexpr std::size_t kTextWidth = 40;

struct Text40 {
  std::array<char, kTextWidth> chars;

  // "abc" -> "abc" followed by 37 blanks; a longer text keeps its first 40.
  static Text40 from(std::string_view s) {
    Text40 t;
    t.chars.fill(' ');
    for (std::size_t i = 0; i < s.size() && i < kTextWidth; ++i) t.chars[i] = s[i];
    return t;
  }
  static Text40 blank() { return from({}); }

  // Whether `s` loses nothing but blanks when it is cut to 40 characters:
  // "abc" -> true; 40 x 'a' + "   " -> true; 41 x 'a' -> false;
  // 40 x 'a' + "\t" -> false (only the blank pads a name).
  static bool fits(std::string_view s) {
    for (std::size_t i = kTextWidth; i < s.size(); ++i)
      if (s[i] != ' ') return false;
    return true;
  }

  // The value without its trailing blanks: "  a b   " -> "  a b".
  std::string_view trimmed() const {
    std::size_t n = kTextWidth;
    while (n > 0 && chars[n - 1] == ' ') --n;
    return {chars.data(), n};
  }
  bool operator==(const Text40&) const = default;
};

}  // namespace rura
