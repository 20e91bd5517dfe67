// The step coefficients, every stored value of them, against the golden
// table written by the independent reference (tools/reference_outputs.py):
// a rounding step added, dropped or moved changes some of these bits.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "golden_tables.h"
#include "spectra/step_coefficients.h"
#include "support/golden_table.h"

namespace rura {
namespace {

using golden::fields;
using golden::float_of;
using golden::show;

struct Column {
  const char* name;
  float StepCoefficients::*value;
};

// In the order of the table's columns after h, w, dt.
constexpr Column kColumns[] = {
    {"w2", &StepCoefficients::w2},     {"hw", &StepCoefficients::hw},
    {"wd", &StepCoefficients::wd},     {"wdt", &StepCoefficients::wdt},
    {"e", &StepCoefficients::e},       {"cwdt", &StepCoefficients::cwdt},
    {"swdt", &StepCoefficients::swdt}, {"a11", &StepCoefficients::a11},
    {"a12", &StepCoefficients::a12},   {"a21", &StepCoefficients::a21},
    {"a22", &StepCoefficients::a22},   {"ss", &StepCoefficients::ss},
    {"cc", &StepCoefficients::cc},     {"s1", &StepCoefficients::s1},
    {"c1", &StepCoefficients::c1},     {"s2", &StepCoefficients::s2},
    {"c2", &StepCoefficients::c2},     {"s3", &StepCoefficients::s3},
    {"c3", &StepCoefficients::c3},     {"b11", &StepCoefficients::b11},
    {"b12", &StepCoefficients::b12},   {"b21", &StepCoefficients::b21},
    {"b22", &StepCoefficients::b22},
};

TEST(GoldenCoefficients, TableHasTheColumnsOfTheStruct) {
  std::string want = "# columns: h w dt";
  for (const Column& c : kColumns) want += std::string(" ") + c.name;
  int found = 0;
  for (std::string_view line : golden::kCoefficientLines)
    if (line.starts_with("# columns:")) {
      ++found;
      EXPECT_EQ(line, want);
    }
  EXPECT_EQ(found, 1);
}

// The grid of dampings, periods and steps, then the rounding edges: inputs
// at which one formula's double value lies within a double ulp of where its
// float changes, so that evaluating it in another order or grouping shows.
TEST(GoldenCoefficients, EveryStoredValueMatchesBitForBit) {
  int rows = 0, wrong = 0, rows_written = -1;
  for (std::string_view line : golden::kCoefficientLines) {
    if (line.starts_with("# rows: ")) {
      bool ok = true;
      rows_written = golden::int_of(line.substr(8), ok);
      EXPECT_TRUE(ok) << line;
    }
    if (golden::is_comment(line)) continue;
    const auto f = fields(line);
    ASSERT_EQ(f.size(), 3 + std::size(kColumns)) << line;
    bool ok = true;
    const float h = float_of(f[0], ok), w = float_of(f[1], ok), dt = float_of(f[2], ok);
    const StepCoefficients c = step_coefficients(h, w, dt);
    for (std::size_t k = 0; k < std::size(kColumns); ++k) {
      const float want = float_of(f[3 + k], ok);
      const float got = c.*kColumns[k].value;
      if (golden::bits(got) != golden::bits(want) && ++wrong <= 20)
        ADD_FAILURE() << kColumns[k].name << " at h " << h << ", w " << w << ", dt " << dt
                      << ": got " << show(got) << ", golden " << show(want);
    }
    ASSERT_TRUE(ok) << "malformed row: " << line;
    ++rows;
  }
  EXPECT_EQ(wrong, 0) << "values differing from the golden table (first 20 shown)";
  EXPECT_EQ(rows, rows_written);
  EXPECT_GT(rows, 9 * 11 * 5);  // dampings x periods x steps, then the edges
}

}  // namespace
}  // namespace rura
