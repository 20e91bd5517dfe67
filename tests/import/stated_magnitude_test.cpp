// The magnitude a header line states, with the type it names, as the
// formats' own lines write it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "import/stated_magnitude.h"

namespace rura::import {
namespace {

TEST(StatedMagnitude, TheFormatsLines) {
  struct Case {
    const char* line;
    std::optional<double> value;
    const char* type;
  } cases[] = {
      {"Hypocenter: 61.34640 -149.95520 H= 46km Mw=7.0", 7.0, "Mw"},  // COSMOS
      {"Hypocenter: 36.0000 140.0000 H= 10km M=5.0", 5.0, "M"},
      {"Hypocenter:  36.000N 140.000E  H=10km   ML: 5.0", 5.0, "ML"},   // CSMIP
      {"Hypocenter:  To be determined.               ML:  To be determined.", std::nullopt, ""},
      {"Depth    9km M  4.17", 4.17, "M"},                               // GeoNet
      {"Moment Mag=      7.1 Ms=      7.1", 7.1, "Ms"},                  // "Moment Mag" is no magnitude's name
      {"MAGNITUDE 5", std::nullopt, ""},
      {"M5.0", std::nullopt, ""},                                        // no separator
      {"M= 99", std::nullopt, ""},                                       // no magnitude
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto m = stated_magnitude(c.line);
    ASSERT_EQ(m.has_value(), c.value.has_value());
    if (m) {
      EXPECT_EQ(m->value, *c.value);
      EXPECT_EQ(m->type, c.type);
    }
  }
}

}  // namespace
}  // namespace rura::import
