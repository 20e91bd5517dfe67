// The text written for each value must read back, through the nearest
// double, to the very same single-precision value, and be the shortest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "import/float_text.h"

namespace rura::import {
namespace {

float from_bits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::uint32_t bits_of(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

void verify(float value, const std::string& expected) {
  EXPECT_EQ(float_text(value), expected);
  EXPECT_EQ(bits_of(read_back(float_text(value))), bits_of(value)) << expected;
}

TEST(FloatText, ShortestForms) {
  verify(0.0f, "0");
  verify(-0.0f, "-0");
  verify(0.05f, "0.05");
  verify(0.01f, "0.01");
  verify(0.005f, "0.005");
  verify(980.665f, "980.665");
  verify(1.4709975f, "1.4709975");
  verify(-1.96133f, "-1.96133");
  verify(1e-05f, "1e-05");
  verify(123456.0f, "123456");
  verify(16777216.0f, "1.6777216e+07");  // the shorter of the two forms
  verify(std::numeric_limits<float>::max(), "3.4028235e+38");
  verify(std::numeric_limits<float>::denorm_min(), "1e-45");
  verify(std::numeric_limits<float>::min(), "1.1754944e-38");
}

// Every 4099th bit pattern of the positive finite floats, both ways of
// writing: each reads back exactly, and the fallback writes the very text
// to_chars does, so a record is the same file wherever it is imported.
TEST(FloatText, EveryTextReadsBackThroughDouble) {
  for (std::uint64_t b = 1; b < 0x7f800000u; b += 4099) {
    float f = from_bits(static_cast<std::uint32_t>(b));
    std::string text = float_text(f);
    std::string fallback = float_text_fallback(f);
    ASSERT_EQ(bits_of(read_back(text)), bits_of(f)) << text;
    ASSERT_EQ(bits_of(read_back(fallback)), bits_of(f)) << fallback;
    ASSERT_EQ(fallback, text);
    ASSERT_EQ(float_text_fallback(-f), float_text(-f));
    ASSERT_EQ(bits_of(read_back(float_text(-f))), bits_of(-f));
  }
}

// Just above a power of two the closest text of the shortest length may not
// read back while the one a unit above does: 0x0f800000 is "1.2621775e-29",
// not "1.26217745e-29", and 0x6b000000 "1.5474251e+26". Every power of two,
// both signs, which the walk above steps over.
TEST(FloatText, FallbackMatchesAtEveryPowerOfTwo) {
  for (int e = -149; e <= 127; ++e) {
    const float f = std::ldexp(1.0f, e);
    ASSERT_EQ(float_text_fallback(f), float_text(f)) << e;
    ASSERT_EQ(float_text_fallback(-f), float_text(-f)) << e;
  }
  EXPECT_EQ(float_text_fallback(from_bits(0x0f800000u)), "1.2621775e-29");
  EXPECT_EQ(float_text_fallback(from_bits(0x6b000000u)), "1.5474251e+26");
}

// The time column: sample i at float(i * dt); the program's step is
// time(2) - time(1) in double, stored as float, and must be the step read.
TEST(FloatText, StepFromTheFirstTwoTimes) {
  for (double dt : {0.005, 0.01, 0.02, 0.05, 1.0 / 200, 1.0 / 3, 0.0078125, 0.001}) {
    float t1 = read_back(float_text(static_cast<float>(0 * dt)));
    float t2 = read_back(float_text(static_cast<float>(1 * dt)));
    EXPECT_EQ(static_cast<float>(static_cast<double>(t2) - static_cast<double>(t1)), static_cast<float>(dt)) << dt;
  }
}

}  // namespace
}  // namespace rura::import
