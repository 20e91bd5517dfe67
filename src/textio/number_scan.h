// The number scanner behind scan_number() and the readers, inline so that
// the readers' loops hold it without calls.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler_support.h"

namespace rura {

// What the text of one value said, whatever the source.
enum class TextStatus : std::uint8_t {
  ok,
  invalid_number,        // a number with no digit, such as a word
  bad_repetition_count,  // "*5", "-2*5", "0*5"
  exponent_field,        // "1.5e", "1.5-", "1e123456789"
};

// A number at the start of `s`: optional sign, digits with at most one point
// (at least one digit), optional exponent introduced by E, e, D, d or directly
// by a sign, of at most 99999999 in magnitude. The decimal text is converted
// to the nearest double and then rounded to float. `ptr` is where the
// number stopped (the character there is not part of it), or where the
// scan found the fault.
//   "1.5+3,"  -> ok, 1500, ptr s + 5    "12abc" -> ok, 12, ptr s + 2
//   ".5"      -> ok, 0.5                "1e39"  -> ok, +inf (beyond float)
//   "abc"     -> invalid_number         "1.5e"  -> exponent_field
struct NumberScan {
  const char* ptr;
  TextStatus status;
  float value;
};
NumberScan scan_number(std::string_view s);

}  // namespace rura

namespace rura::scan {

inline constexpr int kEndOfLine = -1;
inline constexpr std::int64_t kMaxExponent = 99999999;

// The correctly rounded double of the decimal `text`, written
// [-]digits[.digits][e[-]digits] (either side of the point may be empty,
// not both); out of range, the infinity or the (sub)normal it rounds to.
//   "12.5e-3" -> 0.0125    "1e400" -> inf    "-1e-400" -> -0.0
// Through the one decimal scanner (textio/decimal_scan.h): the same bits in
// every build and every locale.
double decimal_double(const std::string& text);

// The float of a decimal that the quick way cannot take (more than 19
// digits, or a power of ten beyond 10^22), through its correctly rounded
// double: the mantissa text [mantissa_start, mantissa_end) as written, and
// the exponent's value. `text` is room for the number's text: it keeps its
// capacity from call to call, so only an unusually long number allocates.
//   (true, "12.5", true, -3) -> -0.0125f
float rebuilt_float(bool negative, const char* mantissa_start, const char* mantissa_end,
                    bool has_exponent, std::int64_t exponent, std::string& text);

// The float of significand * 10^scale, through the correctly rounded
// double, when both are exact doubles (significand < 2^53, |scale| <= 22):
// then one multiplication or division is correctly rounded. Both are
// computed and one is kept, and the sign goes on last (rounding is
// symmetric), so that nothing here waits on a branch.
//   (125, -1, true) -> -12.5f
RURA_ALWAYS_INLINE float exact_float(std::uint64_t significand, std::int64_t scale,
                                                bool negative) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const double v = static_cast<double>(significand);
  const double up = v * kPow10[scale > 0 ? scale : 0];
  const double down = v / kPow10[scale < 0 ? -scale : 0];
  const std::uint64_t use_up = -static_cast<std::uint64_t>(scale > 0);
  const double magnitude = std::bit_cast<double>((std::bit_cast<std::uint64_t>(up) & use_up) |
                                                 (std::bit_cast<std::uint64_t>(down) & ~use_up));
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(static_cast<float>(magnitude)) |
                             (std::uint32_t{negative} << 31);
  return std::bit_cast<float>(bits);
}

// Takes the run of decimal digits starting at p, appending it to
// `significand` (which wraps beyond 19 digits; the caller counts them), and
// returns the end of the run. One digit at a time on purpose: the lengths
// of the runs in a record repeat from line to line, so the loop's exit is
// predicted and the next number's scan starts before this one is done,
// where a branch-free eight-byte scan would make every position wait for
// the data.
RURA_ALWAYS_INLINE const char* take_digits(const char* p, const char* end,
                                                      std::uint64_t& significand) {
  for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p)
    significand = significand * 10 + static_cast<unsigned char>(*p - '0');
  return p;
}

// scan_number() on the text from `begin` to `end`, with `text` as room for
// rebuilding a long number. Inlined into the readers' loops.
RURA_ALWAYS_INLINE NumberScan number_at(const char* const begin, const char* const end,
                                        std::string& text) {
  auto peek = [end](const char* p) { return p != end ? static_cast<unsigned char>(*p) : kEndOfLine; };

  // Signs are data, not branches: in a record they change from one number
  // to the next.
  const int lead = peek(begin);
  const bool negative = lead == '-';
  const char* p = begin + ((lead == '+') | negative);
  const char* const mantissa_start = p;
  // The digits as an integer; up to 19 of them cannot overflow 64 bits.
  std::uint64_t significand = 0;
  const char* q = take_digits(p, end, significand);
  std::size_t digits = static_cast<std::size_t>(q - p);
  std::int64_t point_shift = 0;  // digits after the point
  p = q;
  if (peek(p) == '.') {
    ++p;
    q = take_digits(p, end, significand);
    point_shift = q - p;
    digits += static_cast<std::size_t>(point_shift);
    p = q;
  }
  if (digits == 0) return {p, TextStatus::invalid_number, 0.0f};
  if (digits > 19) significand = ~std::uint64_t{0};  // too many digits for the quick way
  const char* const mantissa_end = p;

  std::int64_t exponent = 0;
  int c = peek(p);
  const bool has_exponent = c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == '+' || c == '-';
  if (has_exponent) {
    if (c != '+' && c != '-') c = peek(++p);
    const bool negative_exponent = c == '-';
    p += (c == '+') | negative_exponent;
    const char* const first = p;
    for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p) {
      exponent = exponent * 10 + (*p - '0');
      if (exponent > kMaxExponent) return {p, TextStatus::exponent_field, 0.0f};
    }
    if (p == first) return {p, TextStatus::exponent_field, 0.0f};
    exponent = (exponent ^ -std::int64_t{negative_exponent}) + negative_exponent;
  }

  const std::int64_t scale = exponent - point_shift;
  if (significand < (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22)
    return {p, TextStatus::ok, exact_float(significand, scale, negative)};

  return {p, TextStatus::ok,
          rebuilt_float(negative, mantissa_start, mantissa_end, has_exponent, exponent, text)};
}

}  // namespace rura::scan
