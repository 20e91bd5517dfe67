// Fixed-point fields of the output rows: each rounding edge on its own.
#include "textio/fixed_field.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace rura {
namespace {

std::string field(float v, int decimals, int width = 8) {
  char buf[80];
  char* end = put_fixed_field(buf, v, width, decimals);
  return std::string(buf, end);
}

void verify(float input, int decimals, const std::string& expected) {
  EXPECT_EQ(field(input, decimals), expected) << "value " << input << " decimals " << decimals;
}

TEST(FixedField, PeriodColumn) {
  verify(0.05f, 4, "  0.0500");
  verify(15.0f, 4, " 15.0000");
  verify(0.0f, 4, "  0.0000");
  verify(0.1f, 4, "  0.1000");
  verify(999.99994f, 4, "999.9999");
  verify(1000.0f, 4, "********");  // 9 characters
}

TEST(FixedField, TiesGoToEvenOnTheExactBinaryValue) {
  verify(0.125f, 2, "    0.12");   // exactly representable tie: even
  verify(0.375f, 2, "    0.38");
  verify(2.675f, 2, "    2.67");   // stored just below the tie
  verify(1.005f, 2, "    1.00");   // stored just below: 1.00499999523
  verify(0.015f, 2, "    0.01");   // 0.0149999997
}

TEST(FixedField, CarryIntoANewDigit) {
  verify(9.995f, 2, "    9.99");   // 9.99499988
  verify(9.996f, 2, "   10.00");
  verify(9999.996f, 2, "10000.00");   // 9999.99609
  verify(99999.997f, 2, "********");  // stored as 100000: 9 characters
  verify(99999.99f, 2, "99999.99");
  verify(-9999.996f, 2, "********");  // -10000.00 with its sign is 9 characters
  verify(-9999.99f, 2, "-9999.99");
}

TEST(FixedField, NegativeValuesThatRoundToZeroLoseTheirSign) {
  verify(-0.004f, 2, "    0.00");
  verify(-0.005f, 2, "    0.00");   // stored as -0.00499999989
  verify(-0.006f, 2, "   -0.01");
  verify(-0.0f, 2, "    0.00");
  verify(-1e-30f, 4, "  0.0000");
  verify(-0.00005f, 4, "  0.0000");  // stored as -4.99999987e-05
  verify(-0.00006f, 4, " -0.0001");
  verify(-12.5f, 2, "  -12.50");
  verify(-0.001f, 2, "    0.00");
}

TEST(FixedField, NonFiniteValues) {
  const float inf = std::numeric_limits<float>::infinity();
  verify(inf, 2, "     inf");
  verify(-inf, 2, "    -inf");
  verify(std::numeric_limits<float>::quiet_NaN(), 2, "     nan");
  verify(-std::numeric_limits<float>::quiet_NaN(), 2, "     nan");
}

TEST(FixedField, LargestFloatIsAsterisks) {
  verify(std::numeric_limits<float>::max(), 2, "********");
  verify(-std::numeric_limits<float>::max(), 4, "********");
}

// The field must be exactly what printf "%#.*f" of the magnitude gives, for
// any float: every exponent with the smallest, largest and a middle
// mantissa and a few random ones, both signs, then random values of the
// magnitudes the program writes; a wide field shows the digits that
// asterisks would hide.
TEST(FixedField, AgreesWithPrintfOnEveryExponent) {
  std::mt19937 gen(12345);
  const auto any_mantissa = [&gen] { return static_cast<std::uint32_t>(gen()) & 0x7fffff; };
  std::vector<float> values;
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    const std::uint32_t mantissas[] = {0,          1,          0x400000,   0x7fffff,
                                       any_mantissa(), any_mantissa(), any_mantissa(), any_mantissa()};
    for (std::uint32_t mantissa : mantissas)
      for (std::uint32_t sign : {0u, 1u})
        values.push_back(std::bit_cast<float>(sign << 31 | exponent << 23 | mantissa));
  }
  for (int i = 0; i < 5000; ++i) {
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(gen()));
    if (std::isfinite(v))
      values.push_back(std::ldexp(std::fmod(v, 1.0f), static_cast<int>(gen() % 40) - 20));
  }
  for (const float v : values) {
    for (int d = 0; d <= 9; ++d) {
      char text[80];
      std::snprintf(text, sizeof text, "%#.*f", d, std::fabs(static_cast<double>(v)));
      std::string s = text;
      bool minus = v < 0 && s.find_first_not_of("0.") != std::string::npos;
      std::string expected = (minus ? "-" : "") + s;
      // Width 8 is the rows' own field, with a path of its own.
      for (std::size_t width : {std::size_t{8}, std::size_t{16}}) {
        std::string want = expected.size() > width
                               ? std::string(width, '*')
                               : std::string(width - expected.size(), ' ') + expected;
        ASSERT_EQ(field(v, d, static_cast<int>(width)), want) << v << " decimals " << d;
      }
    }
  }
}

std::string printf_field(float v, int decimals, std::size_t width) {
  char text[80];
  std::snprintf(text, sizeof text, "%#.*f", decimals, std::fabs(static_cast<double>(v)));
  std::string s = text;
  if (v < 0 && s.find_first_not_of("0.") != std::string::npos) s = "-" + s;
  return s.size() > width ? std::string(width, '*') : std::string(width - s.size(), ' ') + s;
}

// Exact binary ties at 2 decimals are odd multiples of 1/8, at 4 decimals
// odd multiples of 1/32: every multiple of 1/64 up to 2048 in magnitude.
TEST(FixedField, EveryTieOfTheRowFields) {
  for (int k = -(1 << 17); k <= (1 << 17); ++k) {
    const float v = static_cast<float>(k) / 64.0f;
    for (int d : {2, 4}) ASSERT_EQ(field(v, d), printf_field(v, d, 8)) << v << " decimals " << d;
  }
}

TEST(FixedRow, LayoutsHaveTheirLengths) {
  const float a[4] = {0.01f, -1.5f, 2.25f, 1e6f};
  char buf[kSpectraRowLength + 8];
  char* end = put_fixed_row(buf, a, 4);
  EXPECT_EQ(std::string(buf, end), std::string("  0.0100,   -1.50,    2.25,********").append(os::kLineEnd));
  EXPECT_EQ(static_cast<std::size_t>(end - buf), kVelocityRowLength);

  float b[13] = {15.0f};
  end = put_fixed_row(buf, b, 13);
  EXPECT_EQ(static_cast<std::size_t>(end - buf), kSpectraRowLength);
  EXPECT_EQ(std::string(buf, 18), " 15.0000,    0.00,");
}

}  // namespace
}  // namespace rura
