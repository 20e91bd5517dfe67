// The ESM, GeoNet, CSMIP and SMC parsers, each on a small file written here
// to its format's layout: what the valid file gives, bit for bit, and a
// table of damaged copies of it (cut short, a header line deleted, counts
// changed, a number garbled, steps that disagree, the wrong kind of data),
// each with its message.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "import/cosmos_v2.h"
#include "import/csmip_v2.h"
#include "import/esm_ascii.h"
#include "import/format_table.h"
#include "import/geonet_v2a.h"
#include "import/import_record.h"
#include "import/knet_ascii.h"
#include "import/peer_at2.h"
#include "import/usgs_smc.h"

namespace rura::import {
namespace {

using Values = std::vector<double>;

struct Damage {
  std::string content;
  int line;
  std::string message;
};

// `from` with its first `what` replaced by `with`; fails the test when absent.
std::string edited(std::string from, const std::string& what, const std::string& with) {
  std::size_t at = from.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  if (at != std::string::npos) from.replace(at, what.size(), with);
  return from;
}

std::string fixed(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// `values` in fields of `format`, `per_line` to a line.
std::string lines_of(const Values& values, const char* format, int per_line, const char* end = "\n") {
  std::string s;
  for (std::size_t i = 0; i < values.size(); ++i) {
    s += fixed(format, values[i]);
    if ((i + 1) % per_line == 0 || i + 1 == values.size()) s += end;
  }
  return s;
}

void check_damage(ParseResult (*parse)(std::string_view), const std::vector<Damage>& table) {
  for (const Damage& d : table) {
    SCOPED_TRACE(d.message);
    ParseResult r = parse(d.content);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error.line, d.line);
    EXPECT_EQ(r.error.message, d.message);
  }
}

// ---- ESM ASCII ----

const std::string kEsm =
    "EVENT_NAME: FIXTURE\n"
    "EVENT_ID: FIX-20000101_0000001\n"
    "EVENT_DATE_YYYYMMDD: 20000101\n"
    "EVENT_TIME_HHMMSS: 000000\n"
    "NETWORK: XX\n"
    "STATION_CODE: FIX\n"
    "SAMPLING_INTERVAL_S: 0.010000\n"
    "NDATA: 4\n"
    "DURATION_S: 0.040\n"
    "STREAM: HNN\n"
    "UNITS: cm/s^2\n"
    "BASELINE_CORRECTION: BASELINE REMOVED\n"
    "DATA_TYPE: ACCELERATION\n"
    "PROCESSING: manual (fixture)\n"
    "USER5: \n"
    "0.000000\n"
    "1.500000\n"
    "-2.250000\n"
    "0.125000\n";

TEST(EsmAscii, KeysStepAndOneValueALine) {
  ParseResult r = parse_esm_ascii(kEsm);
  ASSERT_TRUE(r.ok) << r.error.message;
  EXPECT_EQ(r.file.dt, 0.01);
  EXPECT_EQ(r.file.unit, Unit::cm_s2);
  ASSERT_EQ(r.file.components.size(), 1u);
  EXPECT_EQ(r.file.components[0].acc, (Values{0, 1.5, -2.25, 0.125}));
  EXPECT_EQ(r.file.components[0].name, "HNN");
  EXPECT_EQ(r.file.station, "XX.FIX");
  EXPECT_EQ(r.file.event, "FIXTURE, FIX-20000101_0000001");
  EXPECT_EQ(r.file.origin, "2000-01-01 00:00:00 UTC");
  EXPECT_TRUE(looks_like_esm_ascii(kEsm));
  // A duration of NDATA - 1 steps is the other convention; CR LF line ends.
  std::string crlf;
  for (char c : edited(kEsm, "DURATION_S: 0.040", "DURATION_S: 0.030")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(parse_esm_ascii(crlf).ok);
}

TEST(EsmAscii, DamagedCopies) {
  check_damage(parse_esm_ascii, {
      {"", 0, "the file is empty"},
      {edited(kEsm, "0.125000\n", ""), 0, "NDATA says 4 samples but the file holds 3 values"},
      {edited(kEsm, "0.125000\n", "0.12"), 19, "the file ends inside its last line (\"0.12\", no line end): a number may be cut short"},
      {edited(kEsm, "NDATA: 4\n", ""), 15, "the header has no NDATA line"},
      {edited(kEsm, "NDATA: 4", "NDATA: 5"), 0, "NDATA says 5 samples but the file holds 4 values"},
      {edited(kEsm, "-2.250000", "-2.2x0000"), 18, "\"-2.2x0000\" is not a number"},
      {edited(kEsm, "1.500000", "1.500000 2.0"), 17, "the line holds 2 values; the format has one a line"},
      {edited(kEsm, "SAMPLING_INTERVAL_S: 0.010000", "SAMPLING_INTERVAL_S: 0.020000"), 9,
       "DURATION_S 0.040 disagrees with NDATA 4 samples of SAMPLING_INTERVAL_S 0.020000 (0.08 s)"},
      {edited(edited(kEsm, "BASELINE REMOVED", "BASELINE NOT REMOVED"), "manual (fixture)", "none"), 12,
       "the file holds uncorrected acceleration (BASELINE_CORRECTION: BASELINE NOT REMOVED, PROCESSING: none); the importer reads the database's corrected files only"},
      // The peak the header states, against the samples' (2.25 cm/s2).
      {edited(kEsm, "USER5: \n", "PGA_CM/S^2: 22.500000\nUSER5: \n"), 15,
       "the samples peak at 2.250 cm/s2 but the header states 22.500 cm/s2: a scale factor, unit or value is damaged"},
      {edited(edited(kEsm, "USER5: \n", "PGA_CM/S^2: 0.022944\nUSER5: \n"), "UNITS: cm/s^2", "UNITS: m/s^2"), 15,
       "the samples peak at 225.000 cm/s2 but the header states 0.023 cm/s2: a scale factor, unit or value is damaged"},
      {edited(kEsm, "DATA_TYPE: ACCELERATION", "DATA_TYPE: VELOCITY"), 13,
       "the file holds VELOCITY (DATA_TYPE); the importer reads acceleration only"},
      {edited(kEsm, "UNITS: cm/s^2", "UNITS: cm/s"), 11, "unknown unit \"cm/s\""},
      {edited(kEsm, "SAMPLING_INTERVAL_S: 0.010000", "SAMPLING_INTERVAL_S: 0"), 7,
       "SAMPLING_INTERVAL_S must be a positive step in seconds"},
  });
}

// ---- GeoNet V2A ----

// One component: 16 text lines, 40 integers and 60 reals (10 to a line, 8
// wide), the accelerations (mm/s2), 2 velocities and 1 displacement.
std::string geonet(const std::string& name, const Values& acc, const std::string& step = "0.0200",
                   const std::string& text_step = "0.020") {
  std::string s =
      "Corrected accelerogram 20000101_000000_FIX_20 GNS Science\n"
      "Site FIX       36 06 00S  140 06 00E     Fixture file:  20000101_000015_FIX\n"
      "Fixture Station\n"
      "Instrument Fixture_1\n"
      "Resolution: 24-bit   Instr Period: 0.0050 s   Damping: 0.700\n"
      "Accelerogram 20000101_000000_FIX_20                 Processed 2000 January 02\n"
      "10 km north of Fixture\n"
      "2000 January 1          00:00:00 UT\n"
      "Epicentre  36 00 00S 140 00 00E  Bearing N45E  Dist   14km  Depth   10km M  5.00\n"
      "Number of points    12    Duration   0.22 sec\n"
      "Instrument corrected data at " + text_step + " sec intervals\n"
      "Band-pass filter transition bands are .10-.25 Hz and 24.50-25.50 Hz\n"
      "Component " + name + "  Longitudinal Accelerometer Axis\n"
      "Acceleration:  peak     35.0 mm/s/s at   0.06 sec     rms     15.0 mm/s/s\n"
      "Velocity:      peak     0.10 mm/s   at   0.02 sec     rms     0.00 mm/s\n"
      "Displacement:  peak    0.000 mm     at   0.00 sec     rms    0.000 mm\n"
      "    2000       1       1       0       0     155       0       0    2000       1\n"
      "      36       0       0     140       0       0      10       0       1       0\n"
      "      36       6       0     140       6       0       0       0      45      14\n"
      "      12       0       0      12       2       1       0       0       0   15000\n"
      "   200.0    0.70    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00\n"
      "    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00\n"
      "    0.00    0.00    0.00    0.22  0.0050  " + step + "    0.00    0.00    0.00  9806.6\n"
      "    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00\n"
      "    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00\n"
      "    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00\n";
  return s + lines_of(acc, "%8.1f", 10) + "     0.0     0.1\n     0.0\n";
}

const Values kAcc12 = {0, 15, -20, 35, -10, 5, 20, -30, 10, 0, -5, 25};
const Values kUp12 = {5, -5, 10, -10, 0, 5, -5, 15, -15, 0, 10, -10};

TEST(GeonetV2a, ThreeBlocksAComponentAccelerationRead) {
  const std::string file = geonet("N00E", kAcc12) + geonet("Up", kUp12);
  ParseResult r = parse_geonet_v2a(file);
  ASSERT_TRUE(r.ok) << r.error.line << ": " << r.error.message;
  EXPECT_EQ(r.file.dt, 0.02);
  EXPECT_EQ(r.file.unit, Unit::mm_s2);
  ASSERT_EQ(r.file.components.size(), 2u);
  EXPECT_EQ(r.file.components[0].acc, kAcc12);
  EXPECT_EQ(r.file.components[1].acc, kUp12);
  EXPECT_EQ(r.file.components[0].name, "N00E");
  EXPECT_EQ(r.file.components[1].name, "Up");
  EXPECT_EQ(r.file.station, "FIX");
  EXPECT_EQ(r.file.origin, "2000-01-01 00:00:15.5 UTC");
  EXPECT_EQ(r.file.event, "10 km north of Fixture, 2000 January 1 00:00:00 UT");
  EXPECT_TRUE(looks_like_geonet_v2a(file));
}

TEST(GeonetV2a, DamagedCopies) {
  const std::string good = geonet("N00E", kAcc12) + geonet("Up", kUp12);
  const std::string one = geonet("N00E", kAcc12);
  check_damage(parse_geonet_v2a, {
      {"", 0, "the file is empty"},
      {one.substr(0, one.find("    -5.0    25.0")), 0,
       "the file ends after 10 of the 12 acceleration values its header announces"},
      {edited(one, "    -5.0    25.0", "    -5.0    2"), 28, "the line ends inside its value 2 (\"2\"): a number cut short"},
      {edited(one, "Fixture Station\n", ""), 23, "real header value 26 (the step) must be a positive number of seconds"},
      {edited(one, "      12       0       0      12", "      12       0       0      11"), 10,
       "the text gives 12 points, integer header value 34 11: the counts disagree"},
      {edited(edited(one, "      12       0       0      12", "      12       0       0      11"), "points    12", "points    11"), 28,
       "the line holds more than the 1 values the count leaves for it: the count (11 acceleration values) disagrees with the data"},
      {edited(one, "   -20.0", "   -2x.0"), 27, "\"-2x.0\" is not a number"},
      {geonet("N00E", kAcc12, "0.0100"), 11, "the text gives a step of 0.02 s, real header value 26 0.01 s: the steps disagree"},
      {good + geonet("N90E", kAcc12, "0.0100", "0.010"), 83,
       "real header value 24 gives 0.22 s, but 12 samples of 0.01 s make 0.11 s: the step and duration disagree"},
      {edited(one, "Corrected accelerogram", "Uncorrected accelerogram"), 1,
       "the file holds uncorrected accelerograms (Volume 1, .V1A); the importer reads corrected ones (Volume 2, .V2A) only"},
      {edited(one, "mm/s/s at", "cm/s/s at"), 14, "the acceleration is given in \"cm/s/s\"; the format's unit is mm/s/s"},
      {one + "     0.0\n", 31, "expected a component's first line \"Corrected accelerogram ...\""},
  });
}

// ---- CSMIP Volume 2 ----

// One channel: 25 text lines, 100 integers (16I5) and 100 reals (8F10),
// the accelerations in (3f10.6), 1 velocity, 1 displacement, the end line.
std::string csmip(int chan, const std::string& orient, const Values& acc, double step = 0.01, long count = -1) {
  std::string s = "Corrected accelerogram   00001-FIX-00001.01       Chan  " + std::to_string(chan) + ":  " + orient + "\n" +
                  "Uncorrected Accelerogram Data             Processed: 01/02/00, FIX  fixture\n"
                  "Rcrd of Sat Jan  1, 2000 00:00:15.0 UTC\n"
                  "CSMIP Fixture Processing                (Origin:  1/ 1/00, 00:00:00.0 UTC)\n"
                  "00001-FIX-00001.01                   Start time:  1/ 1/00, 00:00:15.0 UTC\n"
                  "Station No. 00001   36.100N, 140.100E    Fixture s/n 1  (3 Chns of  3 at Sta)\n"
                  "Fixture Station                           CGS   Data: Acceleration\n"
                  "Chan  " + std::to_string(chan) + ":  " + orient + "\n";
  for (int k = 9; k <= 25; ++k) s += "text line " + std::to_string(k) + "\n";
  Values ints(100, 0), reals(100, 0);
  ints[52] = static_cast<double>(count < 0 ? static_cast<long>(acc.size()) : count);
  ints[63] = 1;
  ints[65] = 1;
  reals[60] = step;
  s += lines_of(ints, "%5.0f", 16) + lines_of(reals, "%10.7f", 8);
  char head[120];
  std::snprintf(head, sizeof head, "%6lu points of accel data equally spaced at  .010 sec, in cm/sec2. (3f10.6)\n",
                static_cast<unsigned long>(acc.size()));
  s += head + lines_of(acc, "%10.6f", 3);
  s += "     1 points of veloc data equally spaced at  .010 sec, in cm/sec.  (8f10.7)\n  .0000000\n";
  s += "     1 points of displ data equally spaced at  .010 sec, in cm.      (8f10.7)\n  .0000000\n";
  return s + "/&  ----------  End of data for channel  " + std::to_string(chan) + "  ----------\n";
}

const Values kAcc5 = {1.5, -2, 0.25, 0, -0.125};

TEST(CsmipV2, ChannelsLocatedByTheirCounts) {
  const std::string file = csmip(1, "360 Deg", kAcc5) + csmip(2, "Up", {0.5, 0.75});
  ParseResult r = parse_csmip_v2(file);
  ASSERT_TRUE(r.ok) << r.error.line << ": " << r.error.message;
  EXPECT_EQ(r.file.dt, 0.01);
  EXPECT_EQ(r.file.unit, Unit::cm_s2);
  ASSERT_EQ(r.file.components.size(), 2u);
  EXPECT_EQ(r.file.components[0].acc, kAcc5);
  EXPECT_EQ(r.file.components[1].acc, (Values{0.5, 0.75}));
  EXPECT_EQ(r.file.components[0].name, "360 Deg");
  EXPECT_EQ(r.file.components[1].name, "Up");
  EXPECT_EQ(r.file.station, "00001");
  EXPECT_EQ(r.file.origin, "1/ 1/00, 00:00:00.0 UTC");
  EXPECT_TRUE(looks_like_csmip_v2(file));
  // A stated peak that agrees with the samples, to its third decimal.
  EXPECT_TRUE(parse_csmip_v2(edited(file, "text line 18\n", "Peak acceleration =    -2.000    cm/sec/sec  at    0.010   sec.\n")).ok);
  EXPECT_TRUE(parse_esm_ascii(edited(kEsm, "USER5: \n", "PGA_CM/S^2: 2.250000\nUSER5: \n")).ok);
}

// Files processed in the 1980s state each section in capitals, the unit in
// parentheses and no Fortran format: eight values of ten characters a line.
TEST(CsmipV2, DataLinesOfTheNineteenEighties) {
  const Values acc = {1.25, -2.5, 3.75, 0.5, -0.125, 2, -1, 0.25, 4.5};
  std::string file = csmip(1, "360 Deg", kAcc5, 0.01, 9);
  const std::size_t from = file.find("     5 points of accel");
  const std::size_t to = file.find("/&");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  file.replace(from, to - from,
               "     9 POINTS OF ACCEL DATA EQUALLY SPACED AT  .010 SEC.  (UNITS: CM/SEC/SEC)\n" +
                   lines_of(acc, "%10.3f", 8) +
                   "     2 POINTS OF VELOC DATA EQUALLY SPACED AT  .010 SEC.  (UNITS: CM/SEC)\n" +
                   "      .000      .000\n"
                   "     2 POINTS OF DISPL DATA EQUALLY SPACED AT  .010 SEC.  (UNITS: CM)\n" +
                   "      .000      .000\n");
  ParseResult r = parse_csmip_v2(file);
  ASSERT_TRUE(r.ok) << r.error.line << ": " << r.error.message;
  EXPECT_EQ(r.file.dt, 0.01);
  EXPECT_EQ(r.file.unit, Unit::cm_s2);
  ASSERT_EQ(r.file.components.size(), 1u);
  EXPECT_EQ(r.file.components[0].acc, acc);
}

TEST(CsmipV2, DamagedCopies) {
  const std::string one = csmip(1, "360 Deg", kAcc5);
  // Lines: text 1-25, integers 26-32, reals 33-45, data line 46, accelerations 47-48.
  check_damage(parse_csmip_v2, {
      {"", 0, "the file is empty"},
      {one.substr(0, one.find("  0.000000 -0.125000")), 0,
       "the file ends after 3 of the 5 acceleration values its header announces"},
      {edited(one, "  0.000000 -0.125000", "  0.000000 -0.12"), 48, "the line ends inside its value 2 (\"-0.12\"): a number cut short"},
      {edited(one, "text line 12\n", ""), 31,
       "the line holds 4 of the 16 values it should (100 integer header values, 16 to a line): a line cut short, or a count that disagrees with the data"},
      {csmip(1, "360 Deg", kAcc5, 0.01, 4), 46, "the data line gives 5 points, integer header value 53 4: the counts disagree"},
      {edited(one, "     5 points of accel", "     4 points of accel"), 46, "the data line gives 4 points, integer header value 53 5: the counts disagree"},
      {edited(one, " -2.000000", " -2.0x0000"), 47, "\"-2.0x0000\" is not a number"},
      {csmip(1, "360 Deg", kAcc5, 0.005), 46, "the data line gives a step of 0.01 s, real header value 61 0.005 s: the steps disagree"},
      {one + csmip(2, "Up", kAcc5, 0.005), 99, "the data line gives a step of 0.01 s, real header value 61 0.005 s: the steps disagree"},
      {edited(one, "Corrected accelerogram", "Uncorrected accelerogram"), 1,
       "the file holds uncorrected accelerograms (Volume 1); the importer reads corrected ones (Volume 2) only"},
      {edited(one, "in cm/sec2.", "in furlongs."), 46, "unknown unit \"furlongs\""},
      // The peak of the text header against the samples' (2 cm/s2).
      {edited(one, "text line 18\n", "Peak acceleration =     5.000    cm/sec/sec  at    0.010   sec.\n"), 18,
       "the samples peak at 2.000 cm/s2 but the header states 5.000 cm/s2: a scale factor, unit or value is damaged"},
      {one.substr(0, one.find("/&")), 0, "the file ends before channel 1's end line (\"/&  ---  End of data for channel ...\")"},
  });
}

// ---- USGS SMC ----

// 11 text lines, 48 integers (8I10), 50 reals (5E15.7), 2 comment lines,
// the samples in 8E10.4 written by hand, as the format's files do.
std::string smc(const std::string& data, long count = 9, const std::string& type = "2 CORRECTED ACCELEROGRAM",
                long comments = 2, long vertical = 90, long horizontal = 360) {
  std::string s = type + "\n*\nFIX0A\n     2000   1   1    0000 Fixture Earthquake\n";
  for (int k = 5; k <= 11; ++k) s += "*\n";
  Values ints(48, -32768), reals(50, 1.7e38);
  ints[12] = static_cast<double>(vertical);
  ints[13] = static_cast<double>(horizontal);
  ints[15] = static_cast<double>(comments);
  ints[16] = static_cast<double>(count);
  reals[1] = 200;
  return s + lines_of(ints, "%10.0f", 8) + lines_of(reals, "%15.7E", 5) + "|\n| fixture\n" + data;
}

const std::string kSmcData =
    " 1.5000E+0-2.0000E+0 2.5000E-1 0.0000E+0-1.2500E-1 3.0000E+1-4.0000E-2 1.0000E+0\n"
    "-7.5000E+0\n";
const Values kSmcValues = {1.5, -2, 0.25, 0, -0.125, 30, -0.04, 1, -7.5};

TEST(UsgsSmc, HeadersCommentsAndSamples) {
  ParseResult r = parse_usgs_smc(smc(kSmcData));
  ASSERT_TRUE(r.ok) << r.error.line << ": " << r.error.message;
  EXPECT_EQ(r.file.dt, 1.0 / 200);
  EXPECT_EQ(r.file.unit, Unit::cm_s2);
  ASSERT_EQ(r.file.components.size(), 1u);
  EXPECT_EQ(r.file.components[0].acc, kSmcValues);
  EXPECT_EQ(r.file.components[0].name, "360 deg");
  EXPECT_EQ(r.file.station, "FIX0");
  EXPECT_EQ(r.file.origin, "2000-01-01 00:00 UTC");
  EXPECT_EQ(parse_usgs_smc(smc(kSmcData, 9, "2 CORRECTED ACCELEROGRAM", 2, 0, -32768)).file.components[0].name, "Up");
  // An orientation no whole number can hold names nothing (found by fuzzing).
  ParseResult odd = parse_usgs_smc(edited(smc(kSmcData), "        90       360", "        90  4.03E+44"));
  ASSERT_TRUE(odd.ok) << odd.error.message;
  EXPECT_EQ(odd.file.components[0].name, "component");
  EXPECT_TRUE(looks_like_usgs_smc(smc(kSmcData)));
}

TEST(UsgsSmc, DamagedCopies) {
  // Lines: text 1-11, integers 12-17, reals 18-27, comments 28-29, samples 30-31.
  check_damage(parse_usgs_smc, {
      {"", 0, "the file is empty"},
      {smc(" 1.5000E+0-2.0000E+0 2.5000E-1 0.0000E+0-1.2500E-1 3.0000E+1-4.0000E-2 1.0000E+0\n"), 0,
       "the file ends after 8 of the 9 samples its header announces"},
      {smc(edited(kSmcData, "-7.5000E+0", "-7.50")), 31, "the line ends inside its value 1 (\"-7.50\"): a number cut short"},
      {edited(smc(kSmcData), "*\n*\n*\n    -32768", "*\n*\n    -32768"), 17, "\"0E+38  2.0\" is not a number"},
      {smc(kSmcData, 10), 31, "the line holds 1 of the 2 values it should (10 samples, 8 to a line): a line cut short, or a count that disagrees with the data"},
      {smc(kSmcData, 8), 31, "more data after the 8 samples integer header value 17 announces: the count disagrees with the data"},
      {smc(kSmcData, 9, "2 CORRECTED ACCELEROGRAM", 3), 30,
       "comment line 3 of the 3 integer header value 16 announces does not start with \"|\": the count disagrees with the file"},
      {smc(kSmcData, 9, "2 CORRECTED ACCELEROGRAM", 1), 29, "a comment line more than the 1 integer header value 16 announces"},
      {smc(edited(kSmcData, "-2.0000E+0", "-2.0x00E+0")), 30, "\"-2.0x00E+0\" is not a number"},
      {smc(kSmcData, 9, "1 UNCORRECTED ACCELEROGRAM"), 1,
       "the file holds an uncorrected accelerogram (data type 1); the importer reads corrected accelerograms (type 2) only"},
      {smc(kSmcData, 9, "3 VELOCITY"), 1, "the file holds velocity (data type 3); the importer reads corrected accelerograms (type 2) only"},
  });
}

// Each format's file is recognised by its own test alone, so that a table of
// formats can try them in any order.
TEST(Recognition, EachFileByItsOwnFormatOnly) {
  using Looks = bool (*)(std::string_view);
  const Looks looks[] = {looks_like_esm_ascii, looks_like_geonet_v2a, looks_like_csmip_v2, looks_like_usgs_smc,
                         looks_like_cosmos_v2, looks_like_knet_ascii, looks_like_peer_at2};
  const std::string files[] = {
      kEsm, geonet("N00E", kAcc12), csmip(1, "360 Deg", kAcc5), smc(kSmcData),
      "Corrected acceleration    (Format v01.20 with 13 text lines) Src: test\n",
      "Origin Time       2000/01/01 00:00:00\n",
      "PEER NGA STRONG MOTION DATABASE RECORD\n"};
  // Refused kinds still reach their own parser, which says what they hold.
  const std::string refused[] = {
      edited(geonet("N00E", kAcc12), "Corrected accelerogram", "Uncorrected accelerogram"),
      edited(csmip(1, "360 Deg", kAcc5), "Corrected accelerogram", "Uncorrected accelerogram"),
      smc(kSmcData, 9, "1 UNCORRECTED ACCELEROGRAM")};
  for (std::size_t f = 0; f < std::size(files); ++f)
    for (std::size_t k = 0; k < std::size(looks); ++k) EXPECT_EQ(looks[k](files[f]), f == k) << "file " << f << ", test " << k;
  for (std::size_t f = 0; f < std::size(refused); ++f)
    for (std::size_t k = 0; k < std::size(looks); ++k) EXPECT_EQ(looks[k](refused[f]), f + 1 == k) << "refused " << f << ", test " << k;
}

// Each format is a row of the table: named by --format, recognised from its
// content, read, and named in the record's header.
TEST(Recognition, EachFormatIsARowOfTheTable) {
  const std::pair<std::string_view, std::string> files[] = {
      {"esm", kEsm}, {"geonet", geonet("N00E", kAcc12)}, {"csmip", csmip(1, "360 Deg", kAcc5)}, {"smc", smc(kSmcData)}};
  const std::pair<std::string_view, std::string_view> displays[] = {
      {"esm", "ESM ASCII"}, {"geonet", "GeoNet V2A"}, {"csmip", "CSMIP V2"}, {"smc", "USGS SMC"}};
  for (std::size_t k = 0; k < std::size(files); ++k) {
    const auto& [name, content] = files[k];
    SCOPED_TRACE(name);
    const FileFormat* row = format_named(name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->display, displays[k].second);
    EXPECT_EQ(recognise(content), row);
    EXPECT_EQ(format_of(content), name);
    for (const std::string& format : {std::string(), std::string(name)}) {
      ImportOptions o;
      o.format = format;
      auto r = import_record({{"f", content}}, o);
      ASSERT_TRUE(r.ok) << r.error.message;
      EXPECT_EQ(r.value.header[0], std::string(displays[k].second) + ": f");
    }
  }
}

}  // namespace
}  // namespace rura::import
