// The format parsers, each on small texts written to its layout: what a
// valid file gives, bit for bit, and what each malformed one says.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "import/cosmos_v2.h"
#include "import/delimited_columns.h"
#include "import/knet_ascii.h"
#include "import/peer_at2.h"
#include "import/text_scan.h"

namespace rura::import {
namespace {

using Values = std::vector<double>;

void verify(const ParseResult& r, double dt, const std::vector<Values>& expected) {
  ASSERT_TRUE(r.ok) << "line " << r.error.line << ": " << r.error.message;
  EXPECT_EQ(r.file.dt, dt);
  ASSERT_EQ(r.file.components.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(r.file.components[k].acc, expected[k]) << "component " << k;
}

void verify_error(const ParseResult& r, int line, const std::string& message) {
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error.line, line);
  EXPECT_EQ(r.error.message, message);
}

// `from` with its first `what` replaced by `with`.
std::string edit(std::string from, const std::string& what, const std::string& with) {
  std::size_t at = from.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  if (at != std::string::npos) from.replace(at, what.size(), with);
  return from;
}

// ---- PEER NGA .AT2 ----

const std::string kPeerHead =
    "PEER NGA STRONG MOTION DATABASE RECORD\n"
    "Some Event, 01/02/2003, STA, H1\n"
    "ACCELERATION TIME HISTORY IN UNITS OF G\n";

TEST(PeerAt2, BothCountLinesAndFiveValuesALine) {
  auto r = parse_peer_at2(kPeerHead + "NPTS=      6, DT=    .0050 SEC\n"
                          "  1.0000000E-03 -2.5000000E-03  0.0000000E+00  4.0000000E-01 -1.0000000E+00\n"
                          "  7.0000000E-09\n");
  // A failed parse must stop the test here, before the fields are read.
  ASSERT_NO_FATAL_FAILURE(verify(r, 0.005, {{1e-3, -2.5e-3, 0, 0.4, -1, 7e-9}}));
  EXPECT_EQ(r.file.unit, Unit::g);
  EXPECT_EQ(r.file.event, "Some Event, 01/02/2003");
  EXPECT_EQ(r.file.station, "STA");
  EXPECT_EQ(r.file.components[0].name, "H1");
  // The older NGA form, CR LF line ends.
  verify(parse_peer_at2("PEER STRONG MOTION DATABASE RECORD. PROCESSING BY PACIFIC ENGINEERING.\r\n"
                        "IMPERIAL VALLEY 10/15/79, EL CENTRO, 140\r\n"
                        "ACCELERATION TIME HISTORY IN UNITS OF G\r\n"
                        "    3    0.0100    NPTS, DT\r\n"
                        "  .1E-02  -.2E-02  .3E-02\r\n"),
         0.01, {{1e-3, -2e-3, 3e-3}});
}

TEST(PeerAt2, MalformedFiles) {
  struct Case {
    std::string content;
    int line;
    std::string message;
  };
  const Case cases[] = {
      {"", 0, "the file is empty"},
      {kPeerHead, 3, "the header ends before its fourth line (NPTS and DT)"},
      {kPeerHead + "DT= 0.01 SEC\n1\n", 4, "expected \"NPTS= n, DT= step SEC\" (or \"n step NPTS, DT\")"},
      {kPeerHead + "NPTS= 2, SEC\n1 2\n", 4, "expected \"NPTS= n, DT= step SEC\" (or \"n step NPTS, DT\")"},
      {kPeerHead + "NPTS= 2.5, DT= 0.01 SEC\n1 2\n", 4, "NPTS must be a whole number of samples, at least 1"},
      {kPeerHead + "NPTS= 2, DT= -0.01 SEC\n1 2\n", 4, "DT must be a positive step in seconds"},
      {kPeerHead + "NPTS= 3, DT= 0.01 SEC\n1 2\n", 0, "NPTS says 3 samples but the file holds 2 values"},
      {kPeerHead + "NPTS= 1, DT= 0.01 SEC\n1 2\n", 0, "NPTS says 1 samples but the file holds 2 values"},
      {kPeerHead + "NPTS= 2, DT= 0.01 SEC\n1 x2\n", 5, "\"x2\" is not a number"},
      {kPeerHead + "NPTS= 2, DT= 0.01 SEC\n1 nan\n", 5, "\"nan\" is not a number"},
      {"T\nE\nACCELERATION IN UNITS OF FURLONGS\nNPTS= 1, DT= 0.01\n1\n", 3, "unknown unit \"FURLONGS\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    verify_error(parse_peer_at2(c.content), c.line, c.message);
  }
}

// ---- K-NET / KiK-net ASCII ----

// The duration is what the samples take at the frequency, as in NIED's files.
std::string knet(const std::string& dir, const std::string& scale, const std::string& data,
                 const std::string& freq = "100Hz", std::string duration = "",
                 const std::string& max = "0.500") {
  if (duration.empty()) {
    const double hz = std::atof(freq.c_str());
    char text[32];
    std::size_t samples = 0;
    for (std::string_view line : split_lines(data)) samples += blank_fields(line).size();
    std::snprintf(text, sizeof text, "%g", hz > 0 && samples > 0 ? static_cast<double>(samples) / hz : 1.0);
    duration = text;
  }
  return "Origin Time       2000/01/01 00:00:00\n"
         "Lat.              36.000\n"
         "Lon.              140.000\n"
         "Depth. (km)       10\n"
         "Mag.              5.0\n"
         "Station Code      ABC001\n"
         "Station Lat.      36.1000\n"
         "Station Lon.      140.1000\n"
         "Station Height(m) 10\n"
         "Record Time       2000/01/01 00:00:15\n"
         "Sampling Freq(Hz) " + freq + "\n"
         "Duration Time(s)  " + duration + "\n"
         "Dir.              " + dir + "\n"
         "Scale Factor      " + scale + "\n"
         "Max. Acc. (gal)   " + max + "\n"
         "Last Correction   2000/01/01 00:00:00\n"
         "Memo.             \n" + data;
}

TEST(KnetAscii, CountsTimesScaleLessTheMean) {
  // 2/4 gal a count; counts 1 3 5 7 -> 0.5 1.5 2.5 3.5, mean 2.
  auto r = parse_knet_ascii(knet("N-S", "2(gal)/4", "       1        3        5        7 \n", "100Hz", "", "1.500"));
  ASSERT_NO_FATAL_FAILURE(verify(r, 0.01, {{-1.5, -0.5, 0.5, 1.5}}));
  EXPECT_EQ(r.file.unit, Unit::cm_s2);
  EXPECT_EQ(r.file.station, "ABC001");
  EXPECT_EQ(r.file.origin, "2000/01/01 00:00:00 JST");
  // A last line without its line end is whole when it ends where a field does.
  EXPECT_TRUE(parse_knet_ascii(knet("N-S", "2(gal)/4", "       1        3        5        7", "100Hz", "", "1.500")).ok);
  EXPECT_EQ(r.file.components[0].name, "NS");
  // Eight a line over two lines, 200 Hz, negative counts; mean 0.
  verify(parse_knet_ascii(knet("U-D", "1(gal)/1",
                               "      -1       -1       -1       -1       -1       -1       -1       -1 \n"
                               "       8 \n",
                               "200Hz", "", "8.000")),
         1.0 / 200, {{-1, -1, -1, -1, -1, -1, -1, -1, 8}});
}

TEST(KnetAscii, KiknetChannelsAreNamedBoreholeAndSurface) {
  const std::pair<const char*, const char*> cases[] = {{"1", "NS1"}, {"2", "EW1"}, {"3", "UD1"},
                                                       {"4", "NS2"}, {"5", "EW2"}, {"6", "UD2"},
                                                       {"E-W", "EW"}};
  for (auto [dir, name] : cases) {
    auto r = parse_knet_ascii(knet(dir, "1(gal)/1", "1 1\n", "100Hz", "", "0.000"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.file.components[0].name, name);
  }
}

TEST(KnetAscii, MalformedFiles) {
  struct Case {
    std::string content;
    int line;
    std::string message;
  };
  const std::string good = knet("N-S", "1(gal)/1", "1 2\n");
  const Case cases[] = {
      {"", 0, "the file is empty"},
      {good.substr(0, good.find("Dir.")), 12, "the header ends before its line 13 (\"Dir\")"},
      {knet("N-S", "1(gal)/1", "").replace(0, 11, "Origin Tame"), 1, "expected the header line \"Origin Time\""},
      {knet("X-Y", "1(gal)/1", "1\n"), 13, "unknown direction \"X-Y\" (N-S, E-W, U-D or 1-6)"},
      {knet("N-S", "3920/6182761", "1\n"), 14, "expected the scale factor as \"3920(gal)/6182761\""},
      {knet("N-S", "3920(gal)/0", "1\n"), 14, "expected the scale factor as \"3920(gal)/6182761\""},
      {knet("N-S", "1(gal)/1", "1\n", "fastHz"), 11,
       "the sampling frequency must be a positive number of Hz, as \"100Hz\""},
      {knet("N-S", "1(gal)/1", "1 2.5\n"), 18, "\"2.5\" is not a whole count"},
      {knet("N-S", "1(gal)/1", ""), 0, "the file holds no samples after its header"},
      // Damaged: fewer samples than duration x frequency, a number cut at the
      // end, a duration that is no whole number of samples, a header line gone.
      {knet("N-S", "1(gal)/1", "       1        3 \n", "100Hz", "0.03"), 0,
       "the duration 0.03 s at 100Hz makes 3 samples, but the file holds 2: a file cut short, or damaged"},
      {knet("N-S", "1(gal)/1", "       1        3        5        7 \n", "100Hz", "0.03"), 0,
       "the duration 0.03 s at 100Hz makes 3 samples, but the file holds 4: a file cut short, or damaged"},
      {knet("N-S", "1(gal)/1", "       1        3      -1"), 18, "the file ends inside the number \"-1\": its last line is cut short"},
      {knet("N-S", "1(gal)/1", "1 2\n", "100Hz", "0.015"), 12,
       "the duration 0.015 s at 100Hz is not a whole number of samples: the sampling frequency and duration disagree"},
      {knet("N-S", "1(gal)/1", "1 2\n", "100Hz", "long"), 12, "the duration must be a positive number of seconds"},
      {edit(good, "Lat.              36.000\n", ""), 2, "expected the header line \"Lat.\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    verify_error(parse_knet_ascii(c.content), c.line, c.message);
  }
}

// ---- COSMOS Volume 2 ----

std::string cosmos_channel(const std::string& orient, const std::string& data_head, const std::string& data,
                           const std::string& ms = "    5.000000") {
  std::string s =
      "Corrected acceleration    (Format v01.20 with 13 text lines) Src: test\n"
      "Record of Test Earthquake of Mon Jan  3, 2000 00:00 UTC\n"
      "Hypocenter: 1 2 H= 3km M=4.0\n"
      "Origin: 2000/01/03\n"
      "Statn No: 01-00001 Code:NN-STA     Test Station\n"
      "Coords: 1 2\n"
      "Recorder: x\n"
      "Rcrd start time: x\n"
      "Sta Chan   1:" + orient + " (Rcrdr Chan  1) Location: ground\n"
      "Raw record length\n"
      "Processed: x\n"
      "Record filtered\n"
      "Values used when parameter or data value is unknown/unspecified:   -999, -999.0\n"
      "  10 Integer-header values follow on   1 lines, Format= (10I8)\n"
      "       2    -999    -999    -999    -999    -999    -999    -999    -999    -999\n"
      "  62 Real-header values follow on  13 lines, Format= (5F15.6)\n";
  for (int line = 0; line < 12; ++line) s += "    -999.000000    -999.000000    -999.000000    -999.000000    -999.000000\n";
  s += "    -999.000000" + std::string(15 - ms.size(), ' ') + ms + "\n";
  s += "   1 Comment line(s) follow, each starting with a \"|\":\n| test\n";
  return s + data_head + "\n" + data + "End-of-data for Chan   1 acceleration\n";
}

TEST(CosmosV2, FixedWidthFieldsAndSeveralChannels) {
  // Fields of ten that touch: "-1234.5000" "12.2500000" ...
  const std::string head = "       3 acceleration pts, approx    0 secs, units=cm/sec2(04),Format=(2F10.4)";
  auto r = parse_cosmos_v2(cosmos_channel("360 deg", head, "-1234.5000   12.2500\n    0.0001\n"));
  ASSERT_NO_FATAL_FAILURE(verify(r, 0.005, {{-1234.5, 12.25, 0.0001}}));
  EXPECT_EQ(r.file.event, "Test Earthquake of Mon Jan  3, 2000 00:00 UTC");
  EXPECT_EQ(r.file.station, "NN-STA");
  EXPECT_EQ(r.file.components[0].name, "360 deg");
  // Two channels; the velocity section skipped by its own count; unit g.
  const std::string g_head = "       2 acceleration pts, approx    0 secs, units=g(02),Format=(1E15.6)";
  auto two = parse_cosmos_v2(
      cosmos_channel("90 deg", g_head, "   1.000000e-03\n  -2.000000e-03\n"
                                "       2 velocity     pts, approx    0 secs, units=cm/sec (05),Format=(2E15.6)\n"
                                "   1.000000e+00   2.000000e+00\n") +
      cosmos_channel("Up", g_head, "   3.000000e-03\n   4.000000e-03\n"));
  ASSERT_NO_FATAL_FAILURE(verify(two, 0.005, {{1e-3, -2e-3}, {3e-3, 4e-3}}));
  EXPECT_EQ(two.file.unit, Unit::g);
  ASSERT_EQ(two.file.components.size(), 2u);
  EXPECT_EQ(two.file.components[1].name, "Up");
  // Channels end with the CSMIP line as well; each is found by its counts, so
  // none after the first is lost. A provider's unit text "g." stands beside
  // its code (02); an orientation "Other" gives way to the channel's code.
  const std::string csmip_end = "/&  ----------  End of data for channel  1  ----------\n";
  auto ended = [&](const std::string& channel) { return edit(channel, "End-of-data for Chan   1 acceleration\n", csmip_end); };
  const std::string g_dot = "       2 acceleration pts, approx    0 secs, units=g. (02),Format=(1E15.6)";
  auto three = parse_cosmos_v2(ended(cosmos_channel("360 deg", g_head, "   1.000000e-03\n   2.000000e-03\n")) +
                               ended(cosmos_channel("Other", g_dot, "   3.000000e-03\n   4.000000e-03\n")) +
                               edit(cosmos_channel("Other", g_head, "   5.000000e-03\n   6.000000e-03\n"), "Chan   1 acc", "ChanHNZ acc"));
  verify(three, 0.005, {{1e-3, 2e-3}, {3e-3, 4e-3}, {5e-3, 6e-3}});
  EXPECT_EQ(three.file.unit, Unit::g);
  EXPECT_EQ(three.file.components[0].name, "360 deg");
  EXPECT_EQ(three.file.components[1].name, "Other");
  EXPECT_EQ(three.file.components[2].name, "HNZ");
  EXPECT_EQ(three.file.origin, "2000/01/03");
  // The peak the text header states, against the samples' (1234.5 cm/s2).
  const std::string channel = cosmos_channel("360 deg", head, "-1234.5000   12.2500\n    0.0001\n");
  EXPECT_TRUE(parse_cosmos_v2(edit(channel, "Processed: x", "Processed: x, Max = -1234.500 cm/sec2 at 0.0 sec")).ok);
  verify_error(parse_cosmos_v2(edit(channel, "Processed: x", "Processed: x, Max = 123.450 cm/sec2 at 0.0 sec")), 11,
               "the samples peak at 1234.500 cm/s2 but the header states 123.450 cm/s2: a scale factor, unit or value is damaged");
  // A comment line with a blank before its bar, as in the format's own sample files.
  verify(parse_cosmos_v2(edit(cosmos_channel("360 deg", head, "-1234.5000   12.2500\n    0.0001\n"), "\n| test", "\n | test")),
         0.005, {{-1234.5, 12.25, 0.0001}});
}

TEST(CosmosV2, MalformedFiles) {
  const std::string head = "       2 acceleration pts, approx    0 secs, units=cm/sec2(04),Format=(2F10.4)";
  const std::string good = cosmos_channel("Up", head, "    1.0000    2.0000\n");
  struct Case {
    std::string content;
    int line;
    std::string message;
  };
  const Case cases[] = {
      {"", 0, "the file is empty"},
      {"\r\n", 0, "the file holds no channel header, only blank lines"},  // found by fuzzing
      {"Corrected acceleration\n", 1,
       "expected a channel header such as \"Corrected acceleration (Format v01.20 with 13 text lines)\""},
      {"Corrected acceleration    (Format v01.20 with many text lines)\n", 1,
       "expected the number of text lines, as \"with 13 text lines\""},
      {good.substr(0, good.find("Raw record")), 0, "the file ends inside the text header"},
      {good.substr(0, good.find("       2    -999")), 0, "the file ends after 0 of the 10 Integer-header values its header announces"},
      {cosmos_channel("Up", head, "    1.0000    2.0000\n", "0.000000"), 0,
       "real header value 62 (sampling interval in ms) is missing or not positive"},
      {cosmos_channel("Up", "       2 acceleration pts, units=furlongs/s2,Format=(2F10.4)", "1 2\n"), 32,
       "unknown unit \"furlongs/s2\""},
      {cosmos_channel("Up", "       2 acceleration pts, units=furlongs/s2(99),Format=(2F10.4)", "1 2\n"), 32,
       "unit code 99 (\"furlongs/s2\") is not an acceleration unit the importer reads (02 g, 04 cm/sec2, 10 gal)"},
      {cosmos_channel("Up", "       2 acceleration pts, units=cm/sec2(02),Format=(2F10.4)", "    1.0000    2.0000\n"), 32,
       "the unit text \"cm/sec2\" disagrees with its code 02 (g)"},
      // Located by counts: a count that disagrees with the data block.
      {cosmos_channel("Up", "       1 acceleration pts, units=cm/sec2(04),Format=(2F10.4)", "    1.0000    2.0000\n"), 33,
       "the line holds more than the 1 values the count leaves for it: the count (1 acceleration values) disagrees with the data"},
      {cosmos_channel("Up", "       1 acceleration pts, units=cm/sec2(04),Format=(1F10.4)", "    1.0000\n    2.0000\n"), 34,
       "expected the end of channel 1 (\"End-of-data for Chan ...\") after the 1 acceleration values line 32 announces: the count disagrees with the data"},
      {good.substr(0, good.find("End-of-data")), 0, "the file ends before channel 1's end line (\"End-of-data for Chan ...\")"},
      {cosmos_channel("Up", "       2 acceleration pts, approx  100 secs, units=cm/sec2(04),Format=(2F10.4)", "    1.0000    2.0000\n"), 32,
       "the data line gives about 100 s for 2 samples, but the step of real header value 62 (5 ms) makes 0.01 s: the two disagree"},
      {edit(good, "  62 Real-header values follow on  13 lines", "  62 Real-header values follow on  12 lines"), 16,
       "62 values in 5 to a line take 13 lines, not the 12 this line gives"},
      {edit(good, "   1 Comment line(s)", "   2 Comment line(s)"), 32,
       "comment line 2 of the 2 that line 30 announces does not start with \"|\": the count disagrees with the file"},
      {edit(good, "Raw record length\n", ""), 14, "expected \"n Integer-header values follow on m lines, Format= (...)\""},
      // The kind, by its code, the title as a check.
      {edit(good, "\n       2    -999", "\n       1    -999"), 1,
       "the channel holds uncorrected acceleration (Volume 1) (integer header value 1 is 1); the importer reads corrected acceleration (Volume 2) only"},
      {edit(good, "\n       2    -999", "\n       0    -999"), 1,
       "the channel holds raw acceleration counts (Volume 0) (integer header value 1 is 0); the importer reads corrected acceleration (Volume 2) only"},
      {edit(good, "\n       2    -999", "\n       2       2"), 1,
       "the channel holds velocity (integer header value 2 is 2); the importer reads acceleration only"},
      {edit(good, "Corrected acceleration ", "Uncorrected acceleration "), 1,
       "the title says \"Uncorrected acceleration\" but integer header value 1 is 2 (corrected): the file contradicts itself"},
      {cosmos_channel("Up", head, "    1.0000    2.0000\n") + cosmos_channel("Up", head, "    1.0000    2.0000\n", "   10.000000"), 63,
       "this channel's step differs from the first channel's"},
      {cosmos_channel("Up", "       2 acceleration pts, units=cm/sec2(04)", "1 2\n"), 32,
       "expected \"n acceleration pts, ... units=..., Format=(...)\""},
      {cosmos_channel("Up", head, "    1.0000\n"), 33,
       "the line holds 1 of the 2 values it should (2 acceleration values, 2 to a line): a line cut short, or a count that disagrees with the data"},
      {cosmos_channel("Up", head, "    1.0000    2.00\n"), 33, "the line ends inside its value 2 (\"2.00\"): a number cut short"},
      {cosmos_channel("Up", head, "    1.0000    2.x000\n"), 33, "\"2.x000\" is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.substr(0, 200));
    verify_error(parse_cosmos_v2(c.content), c.line, c.message);
  }
}

// ---- Delimited columns ----

TEST(DelimitedColumns, SeparatorsTitlesAndSteps) {
  ColumnOptions plain;
  verify(parse_delimited_columns("0 1 2 3\n0.01 4 5 6\n", plain), 0.01, {{1, 4}, {2, 5}, {3, 6}});
  // Byte-order mark, title row, commas and CR LF; the title names the components.
  auto titled = parse_delimited_columns("\xEF\xBB\xBFtime,NS,EW\r\n0,1,2\r\n0.02,3,4\r\n", plain);
  verify(titled, 0.02, {{1, 3}, {2, 4}});
  EXPECT_EQ(titled.file.components[1].name, "EW");
  // Semicolons with decimal commas; tabs; blank lines skipped.
  ColumnOptions comma;
  comma.decimal_comma = true;
  verify(parse_delimited_columns("0;1,5\n\n0,005;-2,25\n", comma), 0.005, {{1.5, -2.25}});
  verify(parse_delimited_columns("0\t1\n0.5\t2\n", plain), 0.5, {{1, 2}});
  // A step from times that are not exact in binary: 10.00, 10.01, 10.02.
  verify(parse_delimited_columns("10.00 1\n10.01 2\n10.02 3\n", plain), 0.01, {{1, 2, 3}});
  // --dt: every column is an acceleration; --columns picks and orders them.
  ColumnOptions dt;
  dt.dt = 0.02;
  verify(parse_delimited_columns("1 2 3 4\n5 6 7 8\n", dt), 0.02, {{1, 5}, {2, 6}, {3, 7}});
  dt.columns = {4, 1};
  verify(parse_delimited_columns("1 2 3 4\n5 6 7 8\n", dt), 0.02, {{4, 8}, {1, 5}});
}

TEST(DelimitedColumns, MalformedFiles) {
  ColumnOptions plain, comma, only2;
  comma.decimal_comma = true;
  only2.columns = {5};
  struct Case {
    std::string content;
    ColumnOptions options;
    int line;
    std::string message;
  };
  const Case cases[] = {
      {"", plain, 0, "the file is empty"},
      {"time acc\n", plain, 0, "the file holds no line of numbers"},
      {"0 1\n0.01 x\n", plain, 2, "\"x\" is not a number"},
      {"0 1\n0.01 1,5\n", plain, 2, "holds 3 columns, the first line of numbers 2 (decimal commas need --decimal-comma)"},
      {"0 1\n0.01 1 2\n", plain, 2, "holds 3 columns, the first line of numbers 2"},
      {"0;1\n0,01;1.5\n", comma, 2, "\"1.5\" is not a number"},
      {"0,,1\n", plain, 1, "an empty field between two separators"},
      {"0 1\n", plain, 1, "one line of numbers gives no step; give --dt"},
      {"0\n1\n", plain, 1, "holds only a time column; with one column of accelerations give --dt"},
      {"0 1\n0 2\n", plain, 2, "the times do not increase"},
      {"0 1\n0.01 2\n0.03 3\n", plain, 2, "the time strays from the regular step 0.015 s; the program needs equally spaced samples"},
      {"0 1 2\n0.01 1 2\n", only2, 1, "has no acceleration column 5 (it has 3 columns, the first being time)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    verify_error(parse_delimited_columns(c.content, c.options), c.line, c.message);
  }
}

}  // namespace
}  // namespace rura::import
