// sin, cos, exp and log against values computed to 400 bits (mpmath, by
// tools/portable_math_constants.py),
// hard arguments among them: next to multiples of pi/2, the largest
// doubles, subnormal results. Then a sweep over every binary exponent.
#include "analysis/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace rura::portable {
namespace {

double call(const std::string& f, double x) {
  if (f == "sin") return sin(x);
  if (f == "cos") return cos(x);
  if (f == "exp") return exp(x);
  return log(x);
}

// |got - (hi + lo)| in units of the last place of hi (subnormal: 2^-1074).
double ulps_off(double got, double hi, double lo) {
  const int e = std::ilogb(hi);
  const double ulp = std::ldexp(1.0, std::max(e - 52, -1074));
  return std::fabs((got - hi) - lo) / ulp;
}

struct Exact {
  const char* f;
  double x;
  double hi, lo;  // the exact value, hi + lo to about 2^-106
};

TEST(PortableMath, WithinItsBoundOfTheExactValue) {
  // Computed with mpmath at 400 bits: hi = float(v), lo = float(v - hi).
  const Exact table[] = {
      {"sin", 0x1.0000000000000p+0, 0.8414709848078965, 1.776845092935536e-18},  // sin(1.0)
      {"sin", -0x1.0000000000000p-1, -0.479425538604203, 5.103969860556013e-18},  // sin(-0.5)
      {"sin", 0x1.921fb54442d18p-1, 0.7071067811865475, 4.1036934489363755e-17},  // sin(0.7853981633974483)
      {"sin", 0x1.921fb54442d19p-1, 0.7071067811865476, 8.519254961036853e-18},  // sin(0.7853981633974484)
      {"sin", 0x1.921fb54442d18p+1, 1.2246467991473532e-16, -2.99476980971834e-33},  // sin(3.141592653589793)
      {"sin", 0x1.6ac5b262ca1ffp+849, 1.0, -1.098476220074687e-37},  // sin(5.319372648326541e+255)
      {"sin", 0x1.0f0cf064dd592p+73, -0.8522008497671888, -6.7806825896773284e-18},  // sin(1e+22)
      {"sin", 0x1.fffffffffffffp+1023, 0.004961954789184062, -2.5049377676494104e-19},  // sin(1.7976931348623157e+308)
      {"sin", 0x1.56e1fc2f8f359p-997, 1e-300, 0.0},  // sin(1e-300)
      {"sin", 0x1.0000000000000p-27, 7.450580596923828e-09, -6.89317177127523e-26},  // sin(7.450580596923828e-09)
      {"sin", 0x1.6300000000000p+8, -3.014435335948845e-05, 1.3012643991046347e-21},  // sin(355.0)
      {"sin", 0x1.9639000000000p+16, -1.9129335778423752e-05, 1.6616884502200222e-21},  // sin(103993.0)
      {"sin", 0x1.0b07600000000p+26, 0.10306618245186594, 6.934030734320188e-18},  // sin(70000000.0)
      {"sin", 0x1.0000000000000p+60, -0.8306492176372546, -1.7357801136213062e-17},  // sin(1.152921504606847e+18)
      {"cos", 0x1.0000000000000p+0, 0.5403023058681398, -4.760954612604417e-17},  // cos(1.0)
      {"cos", 0x1.921fb54442d18p+0, 6.123233995736766e-17, -1.4973849048591698e-33},  // cos(1.5707963267948966)
      {"cos", 0x1.0f0cf064dd592p+73, 0.523214785395139, -4.7143201076575164e-17},  // cos(1e+22)
      {"cos", 0x1.6ac5b262ca1ffp+849, -4.687165924254628e-19, 4.3720557429382733e-36},  // cos(5.319372648326541e+255)
      {"cos", -0x1.0000000000000p+1, -0.4161468365471424, 1.990596398957495e-17},  // cos(-2.0)
      {"cos", 0x1.6666666666666p-1, 0.7648421872844885, -4.013780434022238e-17},  // cos(0.7)
      {"cos", 0x1.0000000000000p+1000, 0.9872460775989135, 1.021275934014975e-17},  // cos(1.0715086071862673e+301)
      {"cos", 0x1.6300000000000p+9, 0.999999998182636, -4.188559986196637e-17},  // cos(710.0)
      {"exp", 0x1.0000000000000p+0, 2.718281828459045, 1.4456468917292502e-16},  // exp(1.0)
      {"exp", -0x1.0000000000000p+0, 0.36787944117144233, -1.2428753672788363e-17},  // exp(-1.0)
      {"exp", 0x1.62e3d70a3d70ap+9, 1.7928227943945155e+308, 8.276293660642251e+291},  // exp(709.78)
      {"exp", -0x1.6240000000000p+9, 2.006132305331306e-308, -0.0},  // exp(-708.5)
      {"exp", -0x1.7200000000000p+9, 4.2e-322, -0.0},  // exp(-740.0)
      {"exp", 0x1.b7cdfd9d7bdbbp-34, 1.0000000001, -8.269037096265652e-18},  // exp(1e-10)
      {"exp", -0x1.62e42fead449cp-2, 0.7071067813845181, -5.2443064620631435e-18},  // exp(-0.34657359)
      {"exp", 0x1.9000000000000p+6, 2.6881171418161356e+43, -1.6101271449201627e+27},  // exp(100.0)
      {"log", 0x1.4000000000000p+3, 2.302585092994046, -2.1707562233822494e-16},  // log(10.0)
      {"log", 0x1.0000000000000p-1, -0.6931471805599453, -2.3190468138462996e-17},  // log(0.5)
      {"log", 0x1.0000000000001p+0, 2.2204460492503128e-16, 3.649214750845877e-48},  // log(1.0000000000000002)
      {"log", 0x1.fffffffffffffp-1, -1.1102230246251565e-16, -6.162975822039155e-33},  // log(0.9999999999999999)
      {"log", 0x0.012688b70e62bp-1022, -713.8013788281542, -8.592254740270771e-15},  // log(1e-310)
      {"log", 0x1.fffffffffffffp+1023, 709.782712893384, 2.3636017071323592e-14},  // log(1.7976931348623157e+308)
      {"log", 0x1.47ae147ae147bp-7, -4.605170185988091, -4.332104933119537e-16},  // log(0.01)
      {"log", 0x1.4000000000000p+4, 2.995732273553991, 1.39181753187785e-16},  // log(20.0)
  };
  for (const Exact& t : table) {
    const double bound = std::string(t.f) == "log" ? 1.1 : 0.8;
    const double got = call(t.f, t.x);
    EXPECT_LE(ulps_off(got, t.hi, t.lo), bound) << t.f << "(" << t.x << ") = " << got;
  }
}

// At the arguments the analysis gives them (the oscillator's step, the
// rotation's angles, the log-spaced period grid) the results are the
// nearest doubles (either neighbour where the exact value is all but a
// midpoint), pinned bit for bit: a change in the last bit of any of
// them would change rura-spectra's output. The nearest values come from
// Python's decimal arithmetic (tools/portable_math_pins.py).
TEST(PortableMath, NearestAtTheAnalysisArguments) {
  const struct {
    const char* f;
    double x;
    double nearest;
    double other;  // the other neighbour where the exact value is all but a midpoint, else 0
  } table[] = {
      {"exp", -0x1.41b2f769cf0e1p-2, 0.7304026910486455, 0.7304026910486456},  // step at T 0.01
      {"cos", 0x1.919ef2aa610e0p+2, 0.9999691190316998, 0.0},  // step at T 0.01
      {"sin", 0x1.919ef2aa610e0p+2, -0.00785881562107869, 0.0},  // step at T 0.01
      {"exp", -0x1.247426bd47de4p-3, 0.8669277265366704, 0.0},  // step at T 0.022
      {"cos", 0x1.6d1c226c583b5p+1, -0.9584804415369496, 0.0},  // step at T 0.022
      {"sin", 0x1.6d1c226c583b5p+1, 0.28515827743752115, 0.0},  // step at T 0.022
      {"exp", -0x1.015bf9217271ap-5, 0.9690724263048106, 0.0},  // step at T 0.1
      {"cos", 0x1.414bf5551a71ap-1, 0.8094786788411014, 0.0},  // step at T 0.1
      {"sin", 0x1.414bf5551a71ap-1, 0.5871492727592066, 0.0},  // step at T 0.1
      {"exp", -0x1.34ad41d5fb414p-8, 0.9953010408521569, 0.0},  // step at T 0.667
      {"cos", 0x1.815d06030ce90p-4, 0.9955774718650836, 0.0},  // step at T 0.667
      {"sin", 0x1.815d06030ce90p-4, 0.09394411910667258, 0.0},  // step at T 0.667
      {"exp", -0x1.9bc65b68b71c3p-9, 0.9968633369849541, 0.0},  // step at T 1.0
      {"cos", 0x1.01099110e1f48p-4, 0.9980316599882004, 0.0},  // step at T 1.0
      {"sin", 0x1.01099110e1f48p-4, 0.06271208544768052, 0.06271208544768053},  // step at T 1.0
      {"exp", -0x1.496b7c53c5b03p-12, 0.9996858900774958, 0.0},  // step at T 10.0
      {"cos", 0x1.9b4281b49cba7p-8, 0.9999803102038348, 0.0},  // step at T 10.0
      {"sin", 0x1.9b4281b49cba7p-8, 0.006275285223974868, 0.0},  // step at T 10.0
      {"cos", 0x1.1df46a2529d39p-6, 0.9998476951563913, 0.0},  // angle 1
      {"sin", 0x1.1df46a2529d39p-6, 0.01745240643728351, 0.0},  // angle 1
      {"cos", 0x1.0c152382d7365p-1, 0.8660254037844387, 0.0},  // angle 30
      {"sin", 0x1.0c152382d7365p-1, 0.49999999999999994, 0.0},  // angle 30
      {"cos", 0x1.921fb54442d18p-1, 0.7071067811865476, 0.0},  // angle 45
      {"sin", 0x1.921fb54442d18p-1, 0.7071067811865475, 0.0},  // angle 45
      {"cos", 0x1.8da7e39bae2a3p+0, 0.0174524064372836, 0.0},  // angle 89
      {"sin", 0x1.8da7e39bae2a3p+0, 0.9998476951563913, 0.0},  // angle 89
      {"cos", 0x1.921fb54442d18p+0, 6.123233995736766e-17, 0.0},  // angle 90
      {"sin", 0x1.921fb54442d18p+0, 1.0, 0.0},  // angle 90
      {"cos", 0x1.8fe3cc6ff87dep+1, -0.9998476951563913, 0.0},  // angle 179
      {"sin", 0x1.8fe3cc6ff87dep+1, 0.01745240643728344, 0.017452406437283435},  // angle 179
      {"log", 0x1.999999999999ap-5, -2.995732273553991, 0.0},  // log:0.05:10:40 start
      {"log", 0x1.4000000000000p+3, 2.302585092994046, 2.3025850929940455},  // log:0.05:10:40 end
      {"exp", -0x1.6e107b51d7fa7p+1, 0.05727574850543561, 0.0},  // log:0.05:10:40 period 2
      {"exp", -0x1.3ac8cd221a15dp+0, 0.2924017738212867, 0.0},  // log:0.05:10:40 period 14
      {"exp", -0x1.1d557e5a0aa40p-2, 0.7568074293070572, 0.0},  // log:0.05:10:40 period 21
      {"exp", 0x1.15576f55ef12dp+1, 8.72969822389225, 0.0},  // log:0.05:10:40 period 39
  };
  for (const auto& t : table) {
    const double got = call(t.f, t.x);
    EXPECT_TRUE(got == t.nearest || (t.other != 0 && got == t.other)) << t.f << "(" << t.x << ") = " << got;
  }
}

TEST(PortableMath, SpecialValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double x : {inf, -inf, nan}) {
    EXPECT_TRUE(std::isnan(sin(x))) << x;
    EXPECT_TRUE(std::isnan(cos(x))) << x;
  }
  EXPECT_EQ(std::signbit(sin(-0.0)), true);
  EXPECT_EQ(sin(0.0), 0.0);
  EXPECT_EQ(cos(-0.0), 1.0);
  EXPECT_EQ(exp(0.0), 1.0);
  EXPECT_EQ(exp(-0.0), 1.0);
  EXPECT_EQ(exp(710.0), inf);
  EXPECT_EQ(exp(inf), inf);
  EXPECT_EQ(exp(-inf), 0.0);
  EXPECT_EQ(exp(-746.0), 0.0);
  EXPECT_GT(exp(-745.0), 0.0);  // the smallest subnormal, 4.9e-324
  EXPECT_TRUE(std::isnan(exp(nan)));
  EXPECT_EQ(log(1.0), 0.0);
  EXPECT_EQ(log(0.0), -inf);
  EXPECT_EQ(log(-0.0), -inf);
  EXPECT_EQ(log(inf), inf);
  EXPECT_TRUE(std::isnan(log(-1.0)));
  EXPECT_TRUE(std::isnan(log(nan)));
}

// At arguments of every exponent up to the largest: sin is odd and cos
// even, bit for bit; the double angle holds, sin 2x = 2 sin x cos x and
// cos 2x = 1 - 2 sin^2 x, to 1e-15 (a wrong quadrant or sign breaks it);
// and both agree with the platform's library to 1e-15, which a wrong bit of
// the 2/pi table breaks (it acts as another value of pi, under which the
// identities still hold). Then, where rura-spectra takes its arguments
// (angles below 2 pi, exp of the damping, log of periods), all four
// against the library: 1e-15 for sin and cos, 8 ulps for exp and log, as
// no library is exact. MinGW's is no reference for large arguments (its
// sin is 1.1e-15 off at 938918.78, where ours gives the nearest double):
// under Windows the library check stops at 1024; glibc's and emscripten's
// take the table's every bit.
TEST(PortableMath, SweepOfEveryExponentAndThePlatformLibrary) {
#ifdef _WIN32
  constexpr double kLibraryReaches = 1024;
#else
  constexpr double kLibraryReaches = std::numeric_limits<double>::infinity();
#endif
  std::uint64_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(seed >> 11) * 0x1p-53;  // [0, 1)
  };
  auto near = [](double got, double want, double ulps, double absolute) {
    if (got == want) return true;  // the infinities too
    const double ulp = std::ldexp(1.0, std::max(std::ilogb(want) - 52, -1074));
    return std::fabs(got - want) <= std::max(ulps * ulp, absolute);
  };
  int checked = 0;
  for (int e = -30; e <= 1022; ++e)
    for (int k = 0; k < 8; ++k) {
      const double x = std::ldexp(1.0 + next(), e);
      const double s = sin(x), c = cos(x);
      ASSERT_EQ(sin(-x), -s) << x;
      ASSERT_EQ(cos(-x), c) << x;
      ASSERT_NEAR(sin(2 * x), 2 * s * c, 1e-15) << "x = " << x;
      ASSERT_NEAR(cos(2 * x), 1 - 2 * s * s, 1e-15) << "x = " << x;
      if (x < kLibraryReaches) {
        ASSERT_TRUE(near(s, std::sin(x), 2, 1e-15)) << "sin(" << x << ") = " << s << ", library " << std::sin(x);
        ASSERT_TRUE(near(c, std::cos(x), 2, 1e-15)) << "cos(" << x << ") = " << c << ", library " << std::cos(x);
      }
      ++checked;
    }
  for (int k = 0; k < 20000; ++k) {
    const double x = 7.0 * next();
    ASSERT_TRUE(near(sin(x), std::sin(x), 2, 1e-15)) << x;
    ASSERT_TRUE(near(cos(x), std::cos(x), 2, 1e-15)) << x;
    const double y = -745.0 + 1455.0 * next();
    ASSERT_TRUE(near(exp(y), std::exp(y), 8, 0)) << "exp(" << y << ")";
    const double z = std::ldexp(0.5 + next(), static_cast<int>(next() * 2090) - 1070);
    ASSERT_TRUE(near(log(z), std::log(z), 8, 0)) << "log(" << z << ")";
  }
  EXPECT_GT(checked, 8000);
}

// The roots of unity against long double cosines and sines of the exact
// fraction of a turn (long double: 64 bits or more on every platform this
// runs on), over every k of lengths that put the angle in every octant and
// on its edges; and the exact values where there are some.
TEST(PortableMath, UnitRootsWithinAnUlpOfTheExactValue) {
  const long double two_pi = 6.283185307179586476925286766559L;
  for (std::uint64_t n : {1u, 2u, 3u, 5u, 7u, 8u, 12u, 887u, 1000u, 31932u, 65536u}) {
    for (std::uint64_t k = 0; k < n; ++k) {
      const CosSin r = unit_root(k, n);
      const long double angle = two_pi * static_cast<long double>(k) / static_cast<long double>(n);
      ASSERT_LE(std::fabs(static_cast<long double>(r.cos) - std::cos(angle)), 0x1p-53L) << k << "/" << n;
      ASSERT_LE(std::fabs(static_cast<long double>(r.sin) - std::sin(angle)), 0x1p-53L) << k << "/" << n;
      const CosSin wrapped = unit_root(k + 3 * n, n);
      ASSERT_TRUE(wrapped.cos == r.cos && wrapped.sin == r.sin) << k << "/" << n;
    }
  }
  struct Exactly { std::uint64_t k, n; double cos, sin; };
  for (const Exactly e : {Exactly{0, 1, 1, 0}, Exactly{1, 4, 0, 1}, Exactly{1, 2, -1, 0}, Exactly{3, 4, 0, -1},
                          Exactly{2, 8, 0, 1}, Exactly{5, 10, -1, 0}}) {
    const CosSin r = unit_root(e.k, e.n);
    EXPECT_EQ(r.cos, e.cos) << e.k << "/" << e.n;
    EXPECT_EQ(r.sin, e.sin) << e.k << "/" << e.n;
    EXPECT_FALSE((e.cos == 0 && std::signbit(r.cos)) || (e.sin == 0 && std::signbit(r.sin))) << e.k << "/" << e.n;  // +0
  }
}

}  // namespace
}  // namespace rura::portable
