// The one decimal scanner behind every number read from a file or an
// option, by every tool: fast_float's from_chars (correctly rounded, and
// independent of the process's locale, which a host such as Python may
// change), with the two things a record needs that it lacks: the Fortran
// exponent letters D and d, and a leading plus sign.
#pragma once

#include <fast_float/fast_float.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "compiler_support.h"

namespace rura::decimal {

// Where a scan stopped, whether it found a number, and its value.
struct Scan {
  const char* ptr;  // just past the number; `begin` when there is none
  bool ok;
  double value;
};

namespace detail {

RURA_ALWAYS_INLINE bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The number again with 'e' for its Fortran letter, for from_chars: on the
// stack, or (past 64 characters) in a string.
inline Scan with_e_exponent(const char* digits, const char* letter, const char* stop, char mark,
                            bool negative, const char* begin) {
  char small[64];
  std::string large;
  const std::size_t size = static_cast<std::size_t>(stop - digits);
  char* text = small;
  if (size > sizeof small) {
    large.resize(size);
    text = large.data();
  }
  std::memcpy(text, digits, size);
  text[letter - digits] = 'e';
  double v = 0;
  const auto r = fast_float::from_chars_advanced(text, text + size, v,
                                                 fast_float::parse_options(fast_float::chars_format::general, mark));
  if (r.ec != std::errc() || r.ptr != text + size) return {begin, false, 0.0};
  return {stop, true, negative ? -v : v};
}

}  // namespace detail

// A number at the start of [begin, end): an optional sign, digits with at
// most one decimal `mark` among them (at least one digit), an optional
// exponent (E, e, D or d, an optional sign, at least one digit). The nearest
// double, an infinity beyond the range, zero or a subnormal below it. No
// blanks, hexadecimal, infinity or NaN. An exponent letter without digits
// is not part of the number.
//   "1.5E3"    -> ok, 1500, ptr at the end     "-.5d-1" -> ok, -0.05
//   "+2,5" (mark ',') -> ok, 2.5               "12abc"  -> ok, 12, ptr at 'a'
//   "1.5e"     -> ok, 1.5, ptr at 'e'          "inf", ".", "+-1" -> not ok
//   "1e400"    -> ok, +inf
RURA_ALWAYS_INLINE Scan scan(const char* begin, const char* end, char mark = '.') {
  const char* p = begin;
  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '+' || negative)) ++p;
  // Only digits or the mark may follow: from_chars itself would take
  // "inf", "nan" and a second sign.
  if (p == end || !(detail::is_digit(*p) || (*p == mark && p + 1 != end && detail::is_digit(p[1]))))
    return {begin, false, 0.0};
  // The common short form first: up to 19 digits with at most one mark and
  // no exponent, such as a record's times. Its digits as an integer below
  // 2^53 over a power of ten up to 10^22 are both exact doubles, so one
  // division is correctly rounded: what from_chars computes for it too
  // (Clinger's fast path), without its general parse.
  {
    const char* q = p;
    std::uint64_t digits = 0;
    while (q != end && detail::is_digit(*q)) digits = digits * 10 + static_cast<unsigned char>(*q++ - '0');
    const char* const point = q;
    if (q != end && *q == mark)
      for (++q; q != end && detail::is_digit(*q);) digits = digits * 10 + static_cast<unsigned char>(*q++ - '0');
    const std::ptrdiff_t count = (q - p) - (point != q);
    const std::ptrdiff_t decimals = point == q ? 0 : q - point - 1;
    if (count <= 19 && digits <= (std::uint64_t{1} << 53) && decimals <= 22 &&
        (q == end || !(*q == 'E' || *q == 'e' || *q == 'D' || *q == 'd'))) {
      static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
      const double v = static_cast<double>(digits) / kPow10[decimals];
      return {q, true, negative ? -v : v};
    }
  }
  double v = 0;
  const auto r = fast_float::from_chars_advanced(p, end, v,
                                                 fast_float::parse_options(fast_float::chars_format::general, mark));
  if (r.ec != std::errc()) return {begin, false, 0.0};
  const char* q = r.ptr;
  if (q != end && (*q == 'D' || *q == 'd')) {
    const char* e = q + 1;
    if (e != end && (*e == '+' || *e == '-')) ++e;
    if (e != end && detail::is_digit(*e)) {
      while (e != end && detail::is_digit(*e)) ++e;
      return detail::with_e_exponent(p, q, e, mark, negative, begin);
    }
  }
  return {q, true, negative ? -v : v};
}

// The number filling all of `text`, or nothing: whether it is one.
//   ("2.5e1") -> true, 25    ("2.5 ") -> false
RURA_ALWAYS_INLINE bool whole(const char* begin, const char* end, double& value, char mark = '.') {
  const Scan s = scan(begin, end, mark);
  if (!s.ok || s.ptr != end) return false;
  value = s.value;
  return true;
}

// `x` correctly rounded to `digits` significant decimal digits (1 to 17),
// as printf's "%.*g" rounds it, read back: the same in every locale (only
// printf's digits and exponent are taken, never its decimal mark).
//   (0.0049999999999999, 12) -> 0.005    (2.0 / 3.0, 3) -> 0.667
double round_to_digits(double x, int digits);

}  // namespace rura::decimal
