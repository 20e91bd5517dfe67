// Where a record's Arias intensity lies, and the strongest window.
#include <gtest/gtest.h>

#include "import/arias_window.h"

namespace rura::import {
namespace {

TEST(AriasWindow, EnergyIsTheSumOfSquaresOverComponents) {
  EXPECT_EQ(sample_energy({{1, -2, 3}, {2, 0, -1}}, 3), (std::vector<double>{5, 4, 10}));
  EXPECT_EQ(sample_energy({{1, 2, 3}}, 2), (std::vector<double>{1, 4}));  // cut to the count
}

TEST(AriasWindow, FiveToNinetyFivePercent) {
  struct Case {
    std::vector<double> energy;
    std::size_t first, last;
    bool any;
  };
  const Case cases[] = {
      {{0, 1, 1, 0}, 1, 2, true},
      {{0, 0, 0}, 0, 0, false},
      {{1}, 0, 0, true},
      // 100 units: 5 % reached at the 5th unit, 95 % at the 95th.
      {std::vector<double>(100, 1.0), 4, 94, true},
      // 5 % exactly at the end of the first sample.
      {{5, 90, 5}, 0, 1, true},
  };
  for (const Case& c : cases) {
    AriasInterval a = arias_5_95(c.energy);
    EXPECT_EQ(a.any, c.any);
    EXPECT_EQ(a.first, c.first);
    EXPECT_EQ(a.last, c.last);
  }
}

TEST(AriasWindow, StrongestWindow) {
  EXPECT_EQ(strongest_window({0, 1, 5, 0}, 2), 1u);
  EXPECT_EQ(strongest_window({0, 0, 5, 1}, 2), 2u);
  // Equal windows: the one centred on the 5-95 % interval (samples 0-3),
  // then the earliest.
  EXPECT_EQ(strongest_window({1, 1, 1, 1}, 2), 1u);
  EXPECT_EQ(strongest_window({1, 1, 1, 1}, 3), 0u);
  EXPECT_EQ(strongest_window({0, 0, 1, 0, 0, 0}, 3), 1u);
  // A quiet tail that adds only rounding noise does not pull the window.
  EXPECT_EQ(strongest_window({1e-30, 0, 0, 1, 1, 0, 0, 1e-30}, 4), 2u);
  EXPECT_EQ(strongest_window({1, 2}, 2), 0u);
  EXPECT_EQ(strongest_window({1, 2}, 5), 0u);
  EXPECT_EQ(strongest_window({2, 0, 0, 0, 0, 1, 1, 1}, 3), 5u);
}

}  // namespace
}  // namespace rura::import
