// The text of rura-spectra's numbers: the fallback used where the library
// has no floating-point to_chars (the WebAssembly build) must write what
// to_chars writes, since the page's downloads are compared byte for byte
// with the native command's.
#include "spectra_cli/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace rura::spectra_cli {
namespace {

// Expected texts from the rule of to_chars' shortest form: the fewest
// digits that read back, fixed or scientific whichever is shorter, fixed
// on a tie, exponents of at least two digits.
TEST(DoubleText, FallbackWritesToCharsShortestForm) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0"}, {-0.0, "-0"}, {0.05, "0.05"}, {0.1, "0.1"}, {1, "1"},
      {10, "10"}, {20, "20"}, {100, "100"}, {-7.5, "-7.5"},  // %g's "1e+01", "2e+01", "1e+02"
      {1200000, "1200000"}, {123456, "123456"}, {1e+16, "1e+16"}, {1e+22, "1e+22"},
      {0.001, "0.001"}, {0.0001, "1e-04"}, {-0.0001, "-1e-04"}, {0.00012, "0.00012"},
      {1e-05, "1e-05"}, {1.5e-05, "1.5e-05"}, {980.665, "980.665"}, {0.30000000000000004, "0.30000000000000004"},
      {5e-324, "5e-324"}, {1.7976931348623157e+308, "1.7976931348623157e+308"},
      {1152921504606846976.0, "1152921504606846976"},  // 2^60: fixed is shorter, written exactly
      {std::numeric_limits<double>::infinity(), "inf"}, {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(double_text_fallback(c.value), c.text) << c.text;
    EXPECT_EQ(double_text(c.value), c.text) << c.text;
  }
}

// Where the library has to_chars, the fallback against it over doubles of
// every magnitude, short decimals among them.
TEST(DoubleText, FallbackMatchesToCharsOverManyValues) {
#if defined(__cpp_lib_to_chars) && !defined(__EMSCRIPTEN__)
  std::mt19937_64 random(27);
  for (int i = 0; i < 60000; ++i) {
    double value;
    if (i % 3 == 0) {
      std::uint64_t bits = random();
      std::memcpy(&value, &bits, sizeof value);
      if (!std::isfinite(value)) continue;
    } else if (i % 3 == 1) {
      // Any double from 1e-8 to 1e17, the range of a spectrum's values: the
      // digits made by integer arithmetic, and the edges of that range.
      const double exponent = -8.0 + 25.0 * static_cast<double>(random() >> 11) * 0x1p-53;
      value = std::pow(10.0, exponent) * (random() % 2 ? 1 : -1);
    } else {
      // A few digits at a decimal exponent: the values whose form is a close call.
      const double mantissa = static_cast<double>(random() % 100000) / std::pow(10.0, static_cast<double>(random() % 5));
      value = mantissa * std::pow(10.0, static_cast<double>(static_cast<int>(random() % 44) - 22));
    }
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, value);
    ASSERT_EQ(double_text_fallback(value), std::string(text, r.ptr)) << std::string(text, r.ptr);
  }
#else
  GTEST_SKIP() << "no floating-point to_chars here: the table above holds";
#endif
}

}  // namespace
}  // namespace rura::spectra_cli
