// The shared decimal scanner: where it stops and what it reads, and the
// rounding to significant digits, against the C library in the "C" locale.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textio/decimal_scan.h"

namespace rura::decimal {
namespace {

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

TEST(DecimalScan, StopsWhereTheNumberEnds) {
  const struct {
    const char* text;
    char mark;
    bool ok;
    std::size_t stop;  // characters taken
    double value;
  } cases[] = {
      {"1.5E3", '.', true, 5, 1500},       {"1.5d3,", '.', true, 5, 1500},    {"-.5d-1", '.', true, 6, -0.05},
      {"+2,5", ',', true, 4, 2.5},         {"2,5", '.', true, 1, 2},          {"2.5", ',', true, 1, 2},
      {"12abc", '.', true, 2, 12},         {"1.5e", '.', true, 3, 1.5},       {"1.5D+", '.', true, 3, 1.5},
      {"1.5e+x", '.', true, 3, 1.5},       {"5.", '.', true, 2, 5},           {".5 ", '.', true, 2, 0.5},
      {"-0", '.', true, 2, -0.0},          {"1e400", '.', true, 5, 1e300 * 1e300},
      {"1D-400", '.', true, 6, 0.0},       {"inf", '.', false, 0, 0},         {"nan", '.', false, 0, 0},
      {"-inf", '.', false, 0, 0},          {".", '.', false, 0, 0},           {"+-1", '.', false, 0, 0},
      {" 1", '.', false, 0, 0},            {"", '.', false, 0, 0},            {"0x10", '.', true, 1, 0},
      {"e5", '.', false, 0, 0},            {",5", ',', true, 2, 0.5},
  };
  for (const auto& c : cases) {
    const char* end = c.text + std::strlen(c.text);
    const Scan s = scan(c.text, end, c.mark);
    EXPECT_EQ(s.ok, c.ok) << c.text;
    EXPECT_EQ(static_cast<std::size_t>(s.ptr - c.text), c.stop) << c.text;
    if (c.ok) {
      EXPECT_EQ(bits(s.value), bits(c.value)) << c.text;
    }
  }
}

// A long number with a Fortran exponent, beyond the stack copy's room.
TEST(DecimalScan, LongFortranNumbers) {
  const std::string digits(100, '3');
  const std::string text = "0." + digits + "D+01";
  const Scan s = scan(text.data(), text.data() + text.size());
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.ptr, text.data() + text.size());
  EXPECT_EQ(bits(s.value), bits(std::strtod(("0." + digits + "e+01").c_str(), nullptr)));
}

// The short form (up to 19 digits, no exponent) is read without the general
// parse: the nearest double all the same, at every length, point place and
// size of the digits (2^53 and beyond included).
TEST(DecimalScan, ShortDecimalsAreTheNearestDouble) {
  std::uint64_t state = 5;
  auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return state >> 11;
  };
  for (int i = 0; i < 50000; ++i) {
    const int digits = 1 + static_cast<int>(next() % 20);
    const int point = static_cast<int>(next() % (digits + 2));  // digits + 1: no point
    std::string text = next() % 2 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + (d == 0 && i % 3 == 0 ? 9 : next() % 10));
    }
    if (point == digits) text += '.';
    const Scan s = scan(text.data(), text.data() + text.size());
    ASSERT_TRUE(s.ok) << text;
    ASSERT_EQ(s.ptr, text.data() + text.size()) << text;
    ASSERT_EQ(bits(s.value), bits(std::strtod(text.c_str(), nullptr))) << text;
  }
  for (const char* text : {"9007199254740992", "9007199254740993", "9007199254740993.5", "0.9007199254740993",
                           "1234567890123456789", "12345678901234567890", "0.0000000000000000000001",
                           "0.00000000000000000000001", "99999999999999999999"}) {
    const Scan s = scan(text, text + std::strlen(text));
    EXPECT_EQ(bits(s.value), bits(std::strtod(text, nullptr))) << text;
  }
}

TEST(DecimalScan, RoundsToSignificantDigitsAsPrintfDoes) {
  std::uint64_t state = 99;
  auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return state;
  };
  for (int i = 0; i < 20000; ++i) {
    double x = std::bit_cast<double>(next());
    if (!std::isfinite(x)) continue;
    if (i % 2) x = static_cast<double>(next() % 100000) / static_cast<double>(1 + next() % 10000);
    const int digits = 1 + static_cast<int>(next() % 17);
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, x);
    ASSERT_EQ(bits(round_to_digits(x, digits)), bits(std::strtod(text, nullptr))) << text << " " << digits;
  }
  EXPECT_EQ(round_to_digits(0.0049999999999999, 12), 0.005);
  EXPECT_EQ(round_to_digits(-0.0, 12), -0.0);
}

}  // namespace
}  // namespace rura::decimal
