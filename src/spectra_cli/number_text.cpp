#include "spectra_cli/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "textio/decimal_scan.h"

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

// A decimal d.ddd * 10^exponent: its significant digits, without the point.
struct Decimal {
  char digits[17];
  int count = 0;
  int exponent = 0;
};

// 17 significant digits of `magnitude` (> 0), correctly rounded (ties to
// even), by exact integer arithmetic where 128 bits reach: magnitude = m 2^e
// with -127 <= e <= 0, times 10^s for s in 0..22 (values from about 1e-6 to
// 2^53). False elsewhere, for printf.
//   0.1 -> {"10000000000000001", 17, -1}
bool seventeen_digits(double magnitude, Decimal& d) {
#ifdef __SIZEOF_INT128__
  __extension__ typedef unsigned __int128 u128;
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return false;  // subnormal
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int e = biased - 1075;
  if (e > 0 || e < -127) return false;
  static constexpr std::uint64_t kPow10[] = {1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u,
                                             10000000u, 100000000u, 1000000000u, 10000000000u,
                                             100000000000u, 1000000000000u, 10000000000000u,
                                             100000000000000u, 1000000000000000u,
                                             10000000000000000u, 100000000000000000u,
                                             1000000000000000000u, 10000000000000000000u};
  // A first guess of the decimal exponent, floor(log2 * log10(2)) within
  // one, put right by the digits it gives.
  int guess = ((biased - 1023) * 78913) >> 18;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int s = 16 - guess;
    if (s < 0 || s > 22) return false;
    // Below 2^53 * 10^22 < 2^127.
    const u128 scaled = s <= 19 ? u128{m} * kPow10[s] : u128{m} * kPow10[19] * kPow10[s - 19];
    const int shift = -e;
    const u128 whole = shift == 0 ? scaled : scaled >> shift;
    if (whole < kPow10[16]) {
      --guess;
      continue;
    }
    if (whole >= kPow10[17]) {
      ++guess;
      continue;
    }
    std::uint64_t n = static_cast<std::uint64_t>(whole);
    if (shift > 0) {
      const u128 rest = scaled - (whole << shift), half = u128{1} << (shift - 1);
      if (rest > half || (rest == half && (n & 1) != 0)) ++n;
    }
    d.exponent = guess;
    if (n == kPow10[17]) {  // 9.99...95 up to 10
      n = kPow10[16];
      ++d.exponent;
    }
    for (int i = 16; i >= 0; --i, n /= 10) d.digits[i] = static_cast<char>('0' + n % 10);
    d.count = 17;
    return true;
  }
#else
  (void)magnitude, (void)d;
#endif
  return false;
}

// printf's digits of "%.*e" for `count` digits, and its exponent.
Decimal printf_digits(double magnitude, int count) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", count - 1, magnitude);
  Decimal d;
  const char* p = text;
  for (; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9' && d.count < 17) d.digits[d.count++] = *p;  // not the decimal mark
  std::from_chars(p + 1 + (p[1] == '+'), text + std::strlen(text), d.exponent);
  return d;
}

// `magnitude` correctly rounded to `count` significant digits, from its 17
// digits `d17` (themselves correctly rounded): the digits past `count`
// decide, unless they are exactly 5 then zeros; then the 17 digits cannot
// tell on which side of the midpoint the value lies, and printf is asked.
//   ("12345678901234567", exponent 3; count 3) -> {"123", 3, 3}
Decimal rounded(double magnitude, const Decimal& d17, int count) {
  Decimal d = d17;
  d.count = count;
  if (count == 17) return d;
  bool exact_half = d17.digits[count] == '5';
  for (int i = count + 1; i < 17 && exact_half; ++i) exact_half = d17.digits[i] == '0';
  if (exact_half) return printf_digits(magnitude, count);
  if (d17.digits[count] >= '5') {
    int i = count - 1;
    for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {  // 9.99 -> 10.0: one digit more in front, one less behind
      d.digits[0] = '1';
      ++d.exponent;
    }
  }
  return d;
}

// Whether the decimal reads back as `magnitude`. Its digits as an integer
// times a power of ten: where both are exact doubles (at most 2^53, a power
// up to 10^22), one multiplication or division, correctly rounded, is what
// the scanner gives; elsewhere the scanner itself.
bool reads_back(double magnitude, const Decimal& d) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::uint64_t integer = 0;
  for (int i = 0; i < d.count; ++i) integer = integer * 10 + static_cast<std::uint64_t>(d.digits[i] - '0');
  const int scale = d.exponent - d.count + 1;
  if (integer <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
    const double v = static_cast<double>(integer);
    return (scale >= 0 ? v * kPow10[scale] : v / kPow10[-scale]) == magnitude;
  }
  char text[48];
  const int size = std::snprintf(text, sizeof text, "%.*se%d", d.count, d.digits, scale);
  return decimal::scan(text, text + size).value == magnitude;
}

}  // namespace

// The fewest significant digits that read back (correctly rounded, so the
// nearest of them), then to_chars' choice of form: fixed or scientific,
// whichever is shorter, fixed on a tie; an integer past 2^53 in fixed form
// is written exactly, as to_chars does.
//   20 -> "20" (not "2e+01"); 0.0001 -> "1e-04"; 1200000 -> "1200000"
std::string double_text_fallback(double value) {
  char text[400];
  if (value == 0 || !std::isfinite(value)) {
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }
  // 17 digits, which always read back, by integer arithmetic or else
  // printf; fewer are rounded from them.
  const double magnitude = std::fabs(value);
  Decimal d17;
  if (!seventeen_digits(magnitude, d17)) d17 = printf_digits(magnitude, 17);
  auto fits = [&](int count) { return reads_back(magnitude, rounded(magnitude, d17, count)); };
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
  const Decimal d = rounded(magnitude, d17, shortest);
  const int count = d.count, exponent = d.exponent;

  // Scientific, as printf's "%.*e": "-1.23e+03", two exponent digits at least.
  char scientific[40];
  int ns = 0;
  if (value < 0) scientific[ns++] = '-';
  scientific[ns++] = d.digits[0];
  if (count > 1) {
    scientific[ns++] = '.';
    for (int i = 1; i < count; ++i) scientific[ns++] = d.digits[i];
  }
  ns += std::snprintf(scientific + ns, sizeof scientific - static_cast<std::size_t>(ns), "e%c%02d",
                      exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);

  // Fixed: the digits with the point placed, zeros to fill.
  std::string fixed = value < 0 ? "-" : "";
  if (exponent >= count - 1) {
    if (magnitude >= 9007199254740992.0) {
      std::snprintf(text, sizeof text, "%.0f", value);
      fixed = text;
    } else {
      fixed.append(d.digits, static_cast<std::size_t>(count));
      fixed.append(static_cast<std::size_t>(exponent - count + 1), '0');
    }
  } else if (exponent >= 0) {
    fixed.append(d.digits, static_cast<std::size_t>(exponent + 1));
    fixed += '.';
    fixed.append(d.digits + exponent + 1, static_cast<std::size_t>(count - exponent - 1));
  } else {
    fixed += "0.";
    fixed.append(static_cast<std::size_t>(-exponent - 1), '0');
    fixed.append(d.digits, static_cast<std::size_t>(count));
  }
  if (static_cast<std::size_t>(ns) < fixed.size()) return std::string(scientific, static_cast<std::size_t>(ns));
  return fixed;
}

std::string double_text(double value) {
  std::string text;
  append_double_text(text, value);
  return text;
}

void append_double_text(std::string& out, double value) {
#ifdef RURA_NO_DOUBLE_TO_CHARS
  out += double_text_fallback(value);
#else
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, value);
  out.append(text, r.ptr);
#endif
}

}  // namespace rura::spectra_cli
