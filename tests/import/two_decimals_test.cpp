// The note on values the program's two decimals would wipe out: when it
// comes, and which unit it names.
#include "import/two_decimals.h"

#include <gtest/gtest.h>

namespace rura::import {
namespace {

TEST(TwoDecimals, NamesTheCoarsestUnitThatKeepsThreeDigits) {
  const std::string wiped =
      "; the program writes velocities and spectra with two decimals, which keep fewer than "
      "three significant digits of it";
  struct Case {
    std::vector<float> values;
    Unit unit;
    std::string note;
  };
  const Case cases[] = {
      // Peaks of 1 or more keep three digits (1.00); zero has none to keep.
      {{0.5f, -12.5f}, Unit::cm_s2, ""},
      {{1.0f}, Unit::g, ""},
      {{0.0f, 0.0f}, Unit::cm_s2, ""},
      // 0.31 g is 3.04 m/s2 (0.31 * 9.80665): m/s2 is coarser than cm/s2.
      {{0.1f, -0.31f}, Unit::g,
       "the peak acceleration is 0.31 g (H1)" + wiped + ": with --unit m/s2 it reads 3.04 m/s2"},
      {{0.5f}, Unit::cm_s2, "the peak acceleration is 0.5 cm/s2 (H1)" + wiped + ": with --unit mm/s2 it reads 5 mm/s2"},
      // The PEER Comal record: 2.7e-6 g, 0.00266 cm/s2; no unit keeps three digits.
      {{2.71e-4f}, Unit::cm_s2,
       "the peak acceleration is 0.000271 cm/s2 (H1)" + wiped +
           "; even with --unit mm/s2, the finest unit, it reads 0.00271 mm/s2; rura-spectra writes every digit"},
      {{0.02f}, Unit::mm_s2,
       "the peak acceleration is 0.02 mm/s2 (H1)" + wiped + ", even in mm/s2, the finest unit; rura-spectra writes every digit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    EXPECT_EQ(two_decimals_note({c.values}, {"H1"}, c.unit), c.note);
  }
}

TEST(TwoDecimals, NamesTheComponentOfThePeak) {
  EXPECT_EQ(two_decimals_note({{0.1f}, {0.0f, -0.4f}, {0.2f}}, {"NS", "EW", "UD"}, Unit::cm_s2).substr(0, 44),
            "the peak acceleration is 0.4 cm/s2 (EW); the");
}

}  // namespace
}  // namespace rura::import
