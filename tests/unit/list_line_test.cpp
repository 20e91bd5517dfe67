// List lines: the console dialogue and the header lines of the files.
#include "textio/list_line.h"

#include <gtest/gtest.h>

#include <limits>

namespace rura {
namespace {

void verify(float input, const std::string& expected) {
  EXPECT_EQ(ListLine().number(input).text(), expected) << input;
}

TEST(ListLine, NumbersShowNineSignificantDigits) {
  verify(0.01f, "  0.00999999978");
  verify(0.02f, "  0.0199999996");
  verify(0.005f, "  0.00499999989");
  verify(0.05f, "  0.0500000007");
  verify(-0.02f, " -0.0199999996");
}

TEST(ListLine, DecimalPointIsAddedWhenMissing) {
  verify(0.0f, "  0.");
  verify(-0.0f, "  0.");
  verify(1.0f, "  1.");
  verify(123456789.0f, "  123456792.");
  verify(1e10f, "  1.E+10");  // the point goes before the exponent
  verify(1e20f, "  1.00000002E+20");
  verify(3e-39f, "  3.00000065E-39");
}

TEST(ListLine, NonFiniteNumbersAreWordsWithoutPoint) {
  verify(std::numeric_limits<float>::infinity(), "  INF");
  verify(-std::numeric_limits<float>::infinity(), " -INF");
  verify(std::numeric_limits<float>::quiet_NaN(), "  NAN");
}

TEST(ListLine, ItemsFollowEachOtherWithoutSeparators) {
  EXPECT_EQ(ListLine().text("nn and DT=").integer(6001).number(0.005f).text(),
            " nn and DT= 6001  0.00499999989");
  EXPECT_EQ(ListLine().text("a").text("b").text(), " ab");
  EXPECT_EQ(ListLine().integer(-7).text(), " -7");
  EXPECT_EQ(ListLine().integer(0).text("x").text(), " 0x");
  EXPECT_EQ(ListLine().text(), "");
}

}  // namespace
}  // namespace rura
