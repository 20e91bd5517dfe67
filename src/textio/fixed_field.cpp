#include "textio/fixed_field.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "compiler_support.h"

namespace rura {
namespace {

constexpr std::uint64_t kPow10[] = {1,      10,      100,      1000,      10000,
                                    100000, 1000000, 10000000, 100000000, 1000000000};

// |value| * 10^decimals rounded to an integer, ties to even, computed exactly
// from the float's binary mantissa and exponent: the same rounding printf
// applies to the exact binary value. Valid for finite |value| < 2^31 and
// decimals 0..9; returns false outside that.
//   (0.125f, 2) -> 12     (0.375f, 2) -> 38     (2.675f, 2) -> 267
bool scaled_magnitude(float value, int decimals, std::uint64_t& q) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value) & 0x7fffffffu;
  const int biased = static_cast<int>(bits >> 23);
  if (biased >= 127 + 31) return false;  // 2^31 and above, infinities, NaN
  std::uint64_t mantissa = bits & 0x7fffffu;
  int exponent = -149;  // value = mantissa * 2^exponent
  if (biased > 0) {
    mantissa |= 0x800000u;
    exponent = biased - 150;
  }
  const std::uint64_t n = mantissa * kPow10[decimals];  // < 2^24 * 10^9 < 2^54
  if (exponent >= 0) {
    q = n << exponent;  // exponent <= 7 here
    return true;
  }
  const int shift = -exponent;
  if (shift >= 64) {  // n / 2^shift < 2^-10: rounds to zero
    q = 0;
    return true;
  }
  q = n >> shift;
  const std::uint64_t rest = n & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (q & 1))) ++q;
  return true;
}

// Writes q / 10^decimals right-justified in `width` characters, with a
// minus sign when asked, or asterisks when it does not fit. Digits are
// written from the right, straight into the field. Instantiated for the
// decimals the program uses, so that every division is by a constant.
template <int decimals>
char* put_scaled_field(char* out, std::uint64_t q, bool minus, int width) {
  std::uint64_t integer = q / kPow10[decimals];
  int integer_digits = 1;
  for (std::uint64_t t = integer; t >= 10; t /= 10) ++integer_digits;
  const int len = integer_digits + 1 + decimals + (minus ? 1 : 0);
  if (len > width) {
    std::memset(out, '*', static_cast<std::size_t>(width));
    return out + width;
  }
  char* p = out + width;
  std::uint64_t fraction = q % kPow10[decimals];
  for (int i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  *--p = '.';
  do {
    *--p = static_cast<char>('0' + integer % 10);
    integer /= 10;
  } while (integer != 0);
  if (minus) *--p = '-';
  while (p > out) *--p = ' ';
  return out + width;
}

// "00" to "99", two characters for each pair of digits.
constexpr char kPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The field of width 8 with `decimals` 2 or 4 that both row layouts use:
// two digits at a time from the right into a blank field. Handles values
// that fit; returns nullptr for anything else (asterisks, infinities, NaN).
template <int decimals>
inline char* put_field8(char* out, float value) {
  static_assert(decimals == 2 || decimals == 4);
  constexpr double kScale = decimals == 2 ? 100.0 : 10000.0;
  // Exact: a float times 10^4 needs at most 38 significant bits.
  const double v = std::fabs(static_cast<double>(value)) * kScale;
  if (!(v < 1e7)) return nullptr;
  // Adding and taking away 2^52 rounds to an integer, ties to even, as
  // printf rounds the exact binary value.
  const auto q = static_cast<std::uint32_t>((v + 0x1p52) - 0x1p52);
  const bool minus = value < 0 && q != 0;
  if (q >= (minus ? 1000000u : 10000000u)) return nullptr;  // a sign needs one more character

  std::memcpy(out, "        ", 8);
  char* p = out + 8;
  std::uint32_t rest = q;
  for (int k = 0; k < decimals / 2; ++k) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (rest % 100), 2);
    rest /= 100;
  }
  *--p = '.';
  while (rest >= 100) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (rest % 100), 2);
    rest /= 100;
  }
  if (rest >= 10) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * rest, 2);
  } else {
    *--p = static_cast<char>('0' + rest);
  }
  if (minus) *--p = '-';
  return out + 8;
}

}  // namespace

char* put_fixed_field(char* out, float value, int width, int decimals) {
  if (width == 8 && (decimals == 2 || decimals == 4)) {
    char* end = decimals == 2 ? put_field8<2>(out, value) : put_field8<4>(out, value);
    if (end != nullptr) return end;
  }
  bool minus = value < 0;  // a zero of either sign and NaN count as positive

  std::uint64_t q;
  if (scaled_magnitude(value, decimals, q)) {
    minus = minus && q != 0;  // a negative value that rounds to zero has no sign
    switch (decimals) {
      case 2: return put_scaled_field<2>(out, q, minus, width);
      case 4: return put_scaled_field<4>(out, q, minus, width);
      case 0: return put_scaled_field<0>(out, q, minus, width);
      case 1: return put_scaled_field<1>(out, q, minus, width);
      case 3: return put_scaled_field<3>(out, q, minus, width);
      case 5: return put_scaled_field<5>(out, q, minus, width);
      case 6: return put_scaled_field<6>(out, q, minus, width);
      case 7: return put_scaled_field<7>(out, q, minus, width);
      case 8: return put_scaled_field<8>(out, q, minus, width);
      default: return put_scaled_field<9>(out, q, minus, width);
    }
  }

  // Large or non-finite: std::to_chars with a precision is exact like printf
  // "%.*f" and gives "inf" and "nan". 64 characters hold the widest float
  // (39 integer digits) with 9 decimals.
  char text[64];
  double magnitude = std::fabs(static_cast<double>(value));
#if !RURA_HAS_FLOAT_TO_CHARS
  // Without floating-point to_chars: printf gives the same exact digits,
  // "inf" and "nan".
  const int printed = std::snprintf(text, sizeof text, "%.*f", decimals, magnitude);
  std::size_t len = printed >= 0 && static_cast<std::size_t>(printed) < sizeof text
                        ? static_cast<std::size_t>(printed)
                        : sizeof text - 1;
#else
  auto [end, ec] =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, decimals);
  std::size_t len = ec == std::errc() ? static_cast<std::size_t>(end - text) : sizeof text - 1;
#endif
  if (decimals == 0 && std::isfinite(magnitude)) text[len++] = '.';  // as "%#.0f"

  std::size_t need = len + (minus ? 1 : 0);
  if (need > static_cast<std::size_t>(width)) {
    std::memset(out, '*', static_cast<std::size_t>(width));
    return out + width;
  }
  std::size_t pad = static_cast<std::size_t>(width) - need;
  std::memset(out, ' ', pad);
  out += pad;
  if (minus) *out++ = '-';
  std::memcpy(out, text, len);
  return out + len;
}

char* put_fixed_row(char* out, const float* values, std::size_t count) {
  char* end = put_field8<4>(out, values[0]);
  out = end != nullptr ? end : put_fixed_field(out, values[0], 8, 4);
  for (std::size_t i = 1; i < count; ++i) {
    *out++ = ',';
    end = put_field8<2>(out, values[i]);
    out = end != nullptr ? end : put_fixed_field(out, values[i], 8, 2);
  }
  for (char c : os::kLineEnd) *out++ = c;
  return out;
}

}  // namespace rura
