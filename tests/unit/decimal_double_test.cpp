// The decimal-to-double conversion behind the number scanner (fast_float),
// against the C library's strtod in the "C" locale, the conversion the
// reader used before. Each expectation is the correctly rounded double, bit
// for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "textio/number_scan.h"

namespace rura::scan {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The reference: tests run in the "C" locale.
double decimal_double_strtod(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

void verify(const std::string& input, double expected) {
  EXPECT_EQ(bits(decimal_double(input)), bits(expected)) << input;
  EXPECT_EQ(bits(decimal_double_strtod(input)), bits(expected)) << input << " (strtod)";
}

TEST(DecimalDouble, RoundsCorrectly) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"0", 0x0.0p+0},
      {"-0", -0x0.0p+0},
      {"12.5e-3", 0x1.999999999999ap-7},
      {".5", 0x1.0p-1},
      {"5.", 0x1.4p+2},
      {"1e23", 0x1.52d02c7e14af6p+76},
      {"7.038531e-26", 0x1.5c87fbp-84},
      {"123456789012345678901234567890e-10", 0x1.56a95319d63e1p+63},
      // every digit of the double nearest 0.1
      {"0.1000000000000000055511151231257827021181583404541015625", 0x1.999999999999ap-4},
      // 2^53 + 1: a tie, to even; anything above it rounds up
      {"9007199254740993", 0x1.0p+53},
      {"9007199254740993.0000000000000000001", 0x1.0000000000001p+53},
  };
  for (const auto& c : cases) verify(c.text, c.value);
}

TEST(DecimalDouble, EdgesOfTheRange) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1.7976931348623158e308", 0x1.fffffffffffffp+1023},  // the largest double
      {"1.7976931348623159e308", kInf},
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e99999999", kInf},
      {"2.2250738585072012e-308", 0x1.0p-1022},            // the smallest normal
      {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},  // the largest subnormal
      {"4.9406564584124654e-324", 0x0.0000000000001p-1022},  // the smallest subnormal
      {"2.4703282292062328e-324", 0x0.0000000000001p-1022},  // just above half of it
      {"2.4703282292062327e-324", 0.0},                      // just below
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"1e-99999999", 0.0},
      {"0e99999999", 0.0},
  };
  for (const auto& c : cases) verify(c.text, c.value);
}

// The scanner agrees with strtod on decimals of every length and scale.
TEST(DecimalDouble, FallbackAgreesOnRandomDecimals) {
  std::uint64_t s = 12345;
  auto next = [&s] {
    s = s * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(s >> 33);
  };
  for (int i = 0; i < 20000; ++i) {
    std::string text = next() % 2 ? "-" : "";
    const int digits = 1 + static_cast<int>(next() % 40);
    const int point = static_cast<int>(next() % (digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + next() % 10);
    }
    if (next() % 4 != 0) text += "e" + std::to_string(static_cast<int>(next() % 700) - 360);
    ASSERT_EQ(bits(decimal_double(text)), bits(decimal_double_strtod(text))) << text;
  }
}

}  // namespace
}  // namespace rura::scan
