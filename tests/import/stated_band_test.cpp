// The usable band each format's header states, from the filter lines as the
// shared records write them.
#include "import/stated_band.h"

#include <gtest/gtest.h>

#include <string>

namespace rura::import {
namespace {

TEST(StatedBand, FromEachFormatsFilterLine) {
  struct Case {
    std::string header;
    double low, high;
  };
  const Case cases[] = {
      {"FILTER_TYPE: BUTTERWORTH\nFILTER_ORDER: 2\nLOW_CUT_FREQUENCY_HZ: 0.100\nHIGH_CUT_FREQUENCY_HZ: 30.000\n", 0.1, 30},
      {"Accelerogram bandpass filtered with 3 dB pts at   .07 and 40.00 cyc/sec         \n", 0.07, 40},
      {"Record filtered below  0.03 Hz (periods over 33.33 secs), and above 20.0 Hz\n", 0.03, 20},
      // The band passed in full lies inside both transitions.
      {"Band-pass filter transition bands are .10-.25 Hz and 24.50-25.50 Hz\n", 0.25, 24.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const auto band = stated_band("title\n" + c.header + " 1.0 2.0 3.0\n");
    ASSERT_TRUE(band.has_value());
    EXPECT_DOUBLE_EQ(band->low_hz, c.low);
    EXPECT_DOUBLE_EQ(band->high_hz, c.high);
  }
}

TEST(StatedBand, NoneWhereNoneIsStated) {
  for (const std::string& header : {
           std::string("PEER NGA STRONG MOTION DATABASE RECORD\nNPTS=  3, DT= 0.05 SEC\n 1 2 3\n"),
           std::string("LOW_CUT_FREQUENCY_HZ: \nHIGH_CUT_FREQUENCY_HZ: \n"),  // ESM, unfiltered
           std::string("LOW_CUT_FREQUENCY_HZ: 30\nHIGH_CUT_FREQUENCY_HZ: 0.1\n"),  // no band
       }) {
    SCOPED_TRACE(header);
    EXPECT_FALSE(stated_band(header).has_value());
  }
}

}  // namespace
}  // namespace rura::import
