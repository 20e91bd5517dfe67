// Fuzz target: arbitrary bytes as the start of a free-format number. The
// reader's scan_number must agree with a plain reference on every input: the
// same verdict (a number, no digit, a bad exponent), the same length, and the
// same float, bit for bit. The reference takes the number's text apart by
// itself and leaves the decimal conversion to strtod (the nearest double),
// then rounds that to float, which is what the reader promises.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "textio/list_read.h"

namespace {

using rura::TextStatus;

struct Reference {
  TextStatus status;
  std::size_t length = 0;
  float value = 0.0f;
};

bool digit(std::string_view s, std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }
bool one_of(std::string_view s, std::size_t i, std::string_view set) {
  return i < s.size() && set.find(s[i]) != std::string_view::npos;
}

Reference reference(std::string_view s) {
  std::string c_text;  // the number as strtod reads it
  std::size_t i = 0;
  if (one_of(s, i, "+-")) {
    if (s[i] == '-') c_text += '-';
    ++i;
  }
  // Mantissa: digits with at most one point anywhere among them.
  const std::size_t start = i;
  bool seen_point = false, seen_digit = false;
  while (digit(s, i) || (!seen_point && one_of(s, i, "."))) {
    seen_digit = seen_digit || digit(s, i);
    seen_point = seen_point || s[i] == '.';
    ++i;
  }
  if (!seen_digit) return {TextStatus::invalid_number};
  c_text.append(s.substr(start, i - start));

  // Exponent: E, e, D or d and an optional sign, or a sign alone; then
  // digits, at most 99999999 in value (leading zeros allowed).
  if (one_of(s, i, "EeDd+-")) {
    if (one_of(s, i, "EeDd")) ++i;
    c_text += 'e';
    if (one_of(s, i, "+-")) c_text += s[i++];
    const std::size_t first = i;
    while (digit(s, i)) ++i;
    std::string_view digits = s.substr(first, i - first);
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    if (i == first || digits.size() > 8) return {TextStatus::exponent_field};
    c_text.append(digits.empty() ? std::string_view("0") : digits);
  }
  return {TextStatus::ok, i, static_cast<float>(std::strtod(c_text.c_str(), nullptr))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  const rura::NumberScan got = rura::scan_number(s);
  const Reference want = reference(s);
  rura::fuzz::check(got.status == want.status, "status differs from the reference");
  if (want.status == TextStatus::ok) {
    rura::fuzz::check(static_cast<std::size_t>(got.ptr - s.data()) == want.length, "length differs from the reference");
    rura::fuzz::check(std::bit_cast<std::uint32_t>(got.value) == std::bit_cast<std::uint32_t>(want.value),
                      "value differs from the reference");
  }
  return 0;
}
