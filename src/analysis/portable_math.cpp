#include "analysis/portable_math.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

namespace rura::portable {
namespace {

using u64 = std::uint64_t;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The binary digits of 2/pi after the point, 64 to a word, most significant
// first: enough for the largest double (bit 1023 - 52 - 2 on, 256 of them).
constexpr u64 kTwoOverPi[] = {
    0xA2F9836E4E441529ULL, 0xFC2757D1F534DDC0ULL, 0xDB6295993C439041ULL,
    0xFE5163ABDEBBC561ULL, 0xB7246E3A424DD2E0ULL, 0x06492EEA09D1921CULL,
    0xFE1DEB1CB129A73EULL, 0xE88235F52EBB4484ULL, 0xE99C7026B45F7E41ULL,
    0x3991D639835339F4ULL, 0x9C845F8BBDF9283BULL, 0x1FF897FFDE05980FULL,
    0xEF2F118B5A0A6D1FULL, 0x6D367ECF27CB09B7ULL, 0x4F463F669E5FEA2DULL,
    0x7527BAC7EBE5F17BULL, 0x3D0739F78A5292EAULL, 0x6BFB5FB11F8D5D08ULL,
    0x56033046FC7B6BABULL, 0xF0CFBC209AF4361DULL, 0xA9E391615EE61B08ULL,
    0x6599855F14A06840ULL, 0x8DFFD8804D732731ULL, 0x06061556CA73A8C9ULL,
};
constexpr int kTwoOverPiBits = 64 * static_cast<int>(std::size(kTwoOverPi));

// pi/2 = kHalfPi + kHalfPiTail to 2^-106.
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kHalfPiTail = 6.123233995736766e-17;

// ln 2 = kLn2 + kLn2Tail; kLn2 has 32 significant bits, so that k * kLn2
// is exact for every |k| below 2^21.
constexpr double kLn2 = 0.6931471803691238;
constexpr double kLn2Tail = 1.9082149292705877e-10;
constexpr double kInvLn2 = 1.4426950408889634;

// 1/n! for n = 0..18, each n! exact in a double, divided as the compiler
// folds it: one correctly rounded division. A table, so that no call
// computes it again.
constexpr auto kInvFact = [] {
  std::array<double, 19> t{};
  double f = 1.0;
  for (int n = 0; n < 19; ++n) {
    if (n > 1) f *= n;
    t[static_cast<std::size_t>(n)] = 1.0 / f;
  }
  return t;
}();

// 1/n for the odd n of log's series, 3..21.
constexpr auto kInvOdd = [] {
  std::array<double, 22> t{};
  for (int n = 3; n < 22; n += 2) t[static_cast<std::size_t>(n)] = 1.0 / n;
  return t;
}();

// 2^k as a double, for -1022 <= k <= 1023.
double power_of_two(int k) { return std::bit_cast<double>(static_cast<u64>(k + 1023) << 52); }

// x * 2^k, rounded once where the result is below the normal range.
double scaled(double x, int k) {
  if (k > 1023) return x * power_of_two(1023) * power_of_two(k - 1023);
  if (k < -1022) return x * power_of_two(k + 600) * power_of_two(-600);
  return x * power_of_two(k);
}

struct Pair {
  double hi, lo;
};

// a * b = hi + lo exactly (Dekker's product; no fused multiply-add).
Pair exact_product(double a, double b) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double p = a * b;
  const double ca = kSplit * a, cb = kSplit * b;
  const double ah = ca - (ca - a), al = a - ah;
  const double bh = cb - (cb - b), bl = b - bh;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// The high and low 64 bits of a * b.
void wide_product(u64 a, u64 b, u64& hi, u64& lo) {
  const u64 a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const u64 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const u64 mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
  lo = (mid << 32) | (p00 & 0xFFFFFFFFu);
}

// 64 bits of 2/pi from bit g on (bit 0 the first after the point; before
// it, the bits of the integer part, 0).
u64 two_over_pi_bits(int g) {
  auto word = [](int j) -> u64 {
    return j < 0 || j >= static_cast<int>(std::size(kTwoOverPi)) ? 0 : kTwoOverPi[j];
  };
  const int j = (g + 128) / 64 - 2;  // floor(g / 64) for g >= -128
  const int s = g - 64 * j;
  if (s == 0) return word(j);
  return (word(j) << s) | (word(j + 1) >> (64 - s));
}

// |x| = 2 pi n + quadrant pi/2 + (hi + lo), |hi + lo| <= pi/4 (within the
// rounding), for finite x with |x| > pi/4. x = m 2^e; the bits of 2/pi
// worth 4 or more times m 2^e add whole turns and are left out, the next
// 256 give the quadrant and a fraction exact to far more than a double
// even where x lies close to a multiple of pi/2.
struct Reduced {
  int quadrant;
  double hi, lo;
};
Reduced reduce(double ax) {
  const u64 bits = std::bit_cast<u64>(ax);
  const int e = static_cast<int>(bits >> 52) - 1075;
  const u64 m = (bits & ((u64{1} << 52) - 1)) | (u64{1} << 52);
  // The window starts at bit e - 2 (0-based), so that x times it has its
  // point between bits 254 and 253 of the product.
  const int g = e - 2;
  static_assert(1023 - 52 - 2 + 256 <= kTwoOverPiBits);
  u64 window[4];  // least significant first
  for (int k = 0; k < 4; ++k) window[3 - k] = two_over_pi_bits(g + 64 * k);
  u64 r[4], carry = 0;
  for (int k = 0; k < 4; ++k) {
    u64 hi, lo;
    wide_product(m, window[k], hi, lo);
    r[k] = lo + carry;
    carry = hi + (r[k] < lo ? 1 : 0);
  }
  int quadrant = static_cast<int>(r[3] >> 62);
  r[3] &= (u64{1} << 62) - 1;
  // A fraction of a half or more: the next quadrant, less the rest.
  bool negative = false;
  if (r[3] >> 61) {
    quadrant = (quadrant + 1) & 3;
    negative = true;
    u64 borrow = 1;  // 2^254 - F: the complement plus one
    for (int k = 0; k < 4; ++k) {
      const u64 v = ~r[k] + borrow;
      borrow = (borrow != 0 && v == 0) ? 1 : 0;
      r[k] = v;
    }
    r[3] &= (u64{1} << 62) - 1;
  }
  // The fraction r / 2^point to 106 bits: its leading one moved to bit 63
  // of r[3], hi the top 53 bits, lo the next 53.
  int point = 254;
  while (r[3] == 0) {
    if (point > 254 + 3 * 64) return {quadrant, 0.0, 0.0};
    r[3] = r[2], r[2] = r[1], r[1] = r[0], r[0] = 0;
    point += 64;
  }
  if (const int lead = std::countl_zero(r[3]); lead > 0) {
    for (int k = 3; k > 0; --k) r[k] = (r[k] << lead) | (r[k - 1] >> (64 - lead));
    r[0] <<= lead;
    point += lead;
  }
  const double top = static_cast<double>(r[3] >> 11);                            // bits 255..203
  const double next = static_cast<double>(((r[3] & 0x7FFu) << 42) | (r[2] >> 22));  // 202..150
  double fh = scaled(top, 203 - point), fl = scaled(next, 150 - point);
  if (negative) fh = -fh, fl = -fl;
  // Times pi/2, in two doubles.
  const Pair p = exact_product(fh, kHalfPi);
  const double tail = p.lo + (fh * kHalfPiTail + fl * kHalfPi);
  const double hi = p.hi + tail;
  return {quadrant, hi, tail - (hi - p.hi)};
}

// sin(h + l) and cos(h + l) for |h| <= pi/4, |l| below an ulp of h, by
// their Taylor series to the term below 2^-60 of the result.
double sin_near(double h, double l) {
  const double z = h * h;
  const double s =
      -kInvFact[3] +
      z * (kInvFact[5] +
           z * (-kInvFact[7] +
                z * (kInvFact[9] +
                     z * (-kInvFact[11] + z * (kInvFact[13] + z * (-kInvFact[15] + z * kInvFact[17]))))));
  return h + ((h * z) * s + l * (1.0 - 0.5 * z));
}

double cos_near(double h, double l) {
  const double z = h * h;
  const double c =
      kInvFact[4] +
      z * (-kInvFact[6] +
           z * (kInvFact[8] +
                z * (-kInvFact[10] + z * (kInvFact[12] + z * (-kInvFact[14] + z * (kInvFact[16] - z * kInvFact[18]))))));
  // 1 - z/2 rounded, and what that rounding lost, added back with the rest.
  const double hz = 0.5 * z;
  const double w = 1.0 - hz;
  return w + (((1.0 - w) - hz) + ((z * z) * c - h * l));
}

constexpr double kQuarterPi = 0.7853981633974483;

}  // namespace

double sin(double x) {
  if (!std::isfinite(x)) return kNaN;
  const double ax = std::fabs(x);
  if (ax < 0x1p-27) return x;  // x^3/6 is below half an ulp of x
  if (ax <= kQuarterPi) return sin_near(x, 0.0);
  const Reduced r = reduce(ax);
  double v = 0;
  switch (r.quadrant) {
    case 0: v = sin_near(r.hi, r.lo); break;
    case 1: v = cos_near(r.hi, r.lo); break;
    case 2: v = -sin_near(r.hi, r.lo); break;
    default: v = -cos_near(r.hi, r.lo); break;
  }
  return x < 0 ? -v : v;
}

double cos(double x) {
  if (!std::isfinite(x)) return kNaN;
  const double ax = std::fabs(x);
  if (ax < 0x1p-27) return 1.0;  // x^2/2 is below half an ulp of 1
  if (ax <= kQuarterPi) return cos_near(ax, 0.0);
  const Reduced r = reduce(ax);
  switch (r.quadrant) {
    case 0: return cos_near(r.hi, r.lo);
    case 1: return -sin_near(r.hi, r.lo);
    case 2: return -cos_near(r.hi, r.lo);
    default: return sin_near(r.hi, r.lo);
  }
}

CosSin unit_root(std::uint64_t k, std::uint64_t n) {
  k %= n;  // n below 2^61, the lengths of any transform, so 4 k does not overflow
  // 2 pi k / n = quadrant pi/2 + (pi/2) b / n, 0 <= b < n; past half a
  // quadrant, the rest c = n - b is taken from the quadrant's end.
  const unsigned quadrant = static_cast<unsigned>(4 * k / n);
  const u64 b = 4 * k % n;
  const bool complement = 2 * b > n;
  const u64 c = complement ? n - b : b;
  // phi = (pi/2) c / n in two doubles: the quotient and what its rounding
  // lost (c and n below 2^53, so exact_product and the difference are exact).
  const double cd = static_cast<double>(c), nd = static_cast<double>(n);
  const double q = cd / nd;
  const Pair back = exact_product(q, nd);
  const double q_lo = ((cd - back.hi) - back.lo) / nd;
  const Pair p = exact_product(q, kHalfPi);
  const double tail = p.lo + (q * kHalfPiTail + q_lo * kHalfPi);
  const double h = p.hi + tail, l = tail - (h - p.hi);
  double cs = cos_near(h, l), sn = sin_near(h, l);
  if (complement) std::swap(cs, sn);
  switch (quadrant) {  // 0.0 - v, so that a zero stays +0
    case 0: return {cs, sn};
    case 1: return {0.0 - sn, cs};
    case 2: return {0.0 - cs, 0.0 - sn};
    default: return {sn, 0.0 - cs};
  }
}

// exp(x) = 2^k exp(r), x = k ln 2 + r, |r| <= ln 2 / 2; exp(r) by its
// Taylor series to r^13 / 13!, below 2^-57 of the result.
double exp(double x) {
  if (x != x) return x;
  if (x > 710.0) return kInf;
  if (x < -746.0) return 0.0;
  const double k = std::floor(x * kInvLn2 + 0.5);
  const double rh = x - k * kLn2;  // exact: k * kLn2 is, and the two are close
  const double r = rh - k * kLn2Tail;
  const double rl = (rh - r) - k * kLn2Tail;
  double q = kInvFact[13];
  for (std::size_t n = 12; n >= 2; --n) q = kInvFact[n] + r * q;
  const double y = 1.0 + (r + ((r * r) * q + rl));
  return scaled(y, static_cast<int>(k));
}

// log(x) = k ln 2 + log(m), x = m 2^k, m in [sqrt(1/2), sqrt(2)); with
// f = m - 1 and s = f / (2 + f), log(m) = 2 atanh(s) = f - s (f - 2T),
// T = s^2/3 + s^4/5 + ... (to s^20/21), so that f, exact, carries it.
double log(double x) {
  if (x != x || x < 0) return kNaN;
  if (x == 0) return -kInf;
  if (x == kInf) return x;
  int k = 0;
  if (x < 0x1p-1022) {  // subnormal: made normal first
    x *= 0x1p54;
    k = -54;
  }
  const u64 bits = std::bit_cast<u64>(x);
  k += static_cast<int>(bits >> 52) - 1023;
  double m = std::bit_cast<double>((bits & ((u64{1} << 52) - 1)) | (u64{1023} << 52));
  if (m > 1.4142135623730951) {
    m *= 0.5;
    ++k;
  }
  const double f = m - 1.0;  // exact
  const double s = f / (2.0 + f);
  const double z = s * s;
  double t = kInvOdd[21];
  for (std::size_t n = 19; n >= 3; n -= 2) t = kInvOdd[n] + z * t;
  const double lm = f - s * (f - 2.0 * (z * t));
  const double kd = static_cast<double>(k);
  return kd * kLn2 + (lm + kd * kLn2Tail);
}

}  // namespace rura::portable
