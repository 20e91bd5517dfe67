// The rules every reader of records shares: the bounds of a step and a
// count, the regular step of a time column, and the shapes of text that
// are refused before parsing (a last line without its line end, CR-only
// line ends).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "import/float_text.h"
#include "import/text_scan.h"
#include "import/time_step.h"
#include "record/record_layout.h"

namespace rura::import {
namespace {

TEST(StepBounds, OneTenThousandthOfASecondToOneSecond) {
  const std::string outside = " s is outside the steps of a strong-motion record (0.0001 s to 1 s)";
  const struct {
    double dt;
    std::string fault;
  } cases[] = {
      {0.01, ""}, {1e-4, ""}, {1.0, ""}, {0.005, ""},
      {9.99e-5, "the step 9.99e-05" + outside}, {1.0000001, "the step 1" + outside},
      {1e300, "the step 1e+300" + outside}, {1e-300, "the step 1e-300" + outside},
      {0.0, "the step 0" + outside}, {-0.01, "the step -0.01" + outside},
      {std::numeric_limits<double>::infinity(), "the step inf" + outside},
      {std::numeric_limits<double>::quiet_NaN(), "the step nan" + outside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    EXPECT_EQ(step_fault(c.dt), c.fault);
  }
}

TEST(CountBounds, WholeCountsUpToOneHundredMillion) {
  const std::string whole = "NPTS must be a whole number of samples, at least 1";
  const struct {
    double n;
    std::string fault;
  } cases[] = {
      {1, ""}, {15306, ""}, {1e8, ""}, {0, whole}, {-3, whole}, {2.5, whole},
      {1e8 + 1, "NPTS says 1e+08 samples, more than a record holds (at most 100000000)"},
      {1e12, "NPTS says 1e+12 samples, more than a record holds (at most 100000000)"},
      {std::numeric_limits<double>::quiet_NaN(), whole},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(count_fault("NPTS", c.n), c.fault);
  }
}

TEST(RegularStep, TheFirstTimeThatStrays) {
  const struct {
    std::vector<double> times;
    double step;
    std::size_t stray;
  } cases[] = {
      {{0, 0.01, 0.02}, 0.01, 3},
      {{0, 0.005, 0.01, 0.015}, 0.005, 4},
      {{1.5, 1.505, 1.51}, 0.005, 3},                 // times need not start at 0
      {{0, 0.01, 0.02, 0.003}, 0.001, 1},            // the last time mistyped: 0.03 -> 0.003
      {{0, 0.01, 0.002, 0.03}, 0.01, 2},             // a middle one
      {{0, 0.01, 0.02000001, 0.03}, 0.01, 4},        // within a thousandth of the step
      {{0, 0.01, 0.020011, 0.03}, 0.01, 2},          // beyond it
      {{0, 0.0, 0.0}, 0.0, 1},                       // no step
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.times.back());
    const RegularStep r = regular_step(c.times);
    EXPECT_EQ(r.step, c.step);
    EXPECT_EQ(r.stray, c.stray);
  }
  EXPECT_EQ(stray_message(0.001), "the time strays from the regular step 0.001 s; the program needs equally spaced samples");
}

TEST(TextShape, ALastLineWithoutItsLineEndAndCrOnlyLineEnds) {
  using record_layout::ends_inside_line;
  EXPECT_FALSE(ends_inside_line(""));
  EXPECT_FALSE(ends_inside_line("0 1 2 3\n"));
  EXPECT_FALSE(ends_inside_line("0 1 2 3\r\n"));
  EXPECT_FALSE(ends_inside_line("0 1 2 3\n  \t"));
  EXPECT_TRUE(ends_inside_line("0 1 2 3\n0.01 4.7369"));
  EXPECT_TRUE(ends_inside_line("4.7369"));
  const std::string cr = line_end_fault("a\rb\r");
  EXPECT_EQ(cr, "the lines end in CR alone (old Mac text), which is not read; save the file with LF or CR LF line ends");
  EXPECT_EQ(line_end_fault("a\r\nb\r\n"), "");
  EXPECT_EQ(line_end_fault("a\nb"), "");
  EXPECT_EQ(line_end_fault(""), "");
}

// No value the importer may meet crashes the text writer; the records it
// writes never hold these (every value is checked finite first).
TEST(FloatText, NonFiniteValuesHaveATextToo) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(float_text_fallback(inf), "inf");
  EXPECT_EQ(float_text_fallback(-inf), "-inf");
  EXPECT_EQ(float_text_fallback(std::numeric_limits<float>::quiet_NaN()), "nan");
  EXPECT_EQ(float_text(inf), "inf");
}

}  // namespace
}  // namespace rura::import
