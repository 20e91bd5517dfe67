// The import in memory (import_record) and the table of formats: what other
// commands get without a file being written, and how a format is named,
// recognised and read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/format_table.h"
#include "import/import_options.h"
#include "import/import_record.h"

namespace rura::import {
namespace {

const std::string kPeerHead =
    "PEER NGA STRONG MOTION DATABASE RECORD\n"
    "Test, 01/02/2003, STA, H1\n"
    "ACCELERATION TIME HISTORY IN UNITS OF G\n";
// The same header for the second horizontal direction.
const std::string kPeerHeadH2 =
    "PEER NGA STRONG MOTION DATABASE RECORD\n"
    "Test, 01/02/2003, STA, H2\n"
    "ACCELERATION TIME HISTORY IN UNITS OF G\n";

const std::string kKnet =
    "Origin Time       2000/01/01 00:00:00\nLat.              36.000\nLon.              140.000\n"
    "Depth. (km)       10\nMag.              5.0\nStation Code      ABC001\nStation Lat.      36.1000\n"
    "Station Lon.      140.1000\nStation Height(m) 10\nRecord Time       2000/01/01 00:00:15\n"
    "Sampling Freq(Hz) 100Hz\nDuration Time(s)  0.02\nDir.              N-S\nScale Factor      2(gal)/4\n"
    "Max. Acc. (gal)   0.500\nLast Correction   2000/01/01 00:00:00\nMemo.             \n"
    "       1        3 \n";

const std::string kCosmos =
    "Corrected acceleration    (Format v01.20 with 13 text lines)\n";

TEST(ImportRecord, InMemoryTheRecordAsTheProgramWillHoldIt) {
  ImportOptions o;
  o.unit = Unit::cm_s2;
  auto r = import_record({{"dir/H1.AT2", kPeerHead + "NPTS= 3, DT= 0.02 SEC\n 1.0E-03 -2.0E-03  5.0E-01\n"},
                          {"H2.AT2", kPeerHeadH2 + "NPTS= 4, DT= 0.02 SEC\n 1 2 3 4\n"}},
                         o);
  ASSERT_TRUE(r.ok) << r.error.message;
  const ImportedRecord& rec = r.value;
  EXPECT_EQ(rec.dt, 0.02);
  ASSERT_EQ(rec.components.size(), 2u);
  // g to cm/s2 by standard gravity, 980.665 cm/s2 (9.80665 m/s2 exactly),
  // each value rounded once to float.
  EXPECT_EQ(rec.components[0], (std::vector<float>{static_cast<float>(1e-3 * 980.665),
                                                   static_cast<float>(-2e-3 * 980.665),
                                                   static_cast<float>(0.5 * 980.665)}));
  EXPECT_EQ(rec.components[1], (std::vector<float>{980.665f, static_cast<float>(2 * 980.665),
                                                   static_cast<float>(3 * 980.665)}));
  EXPECT_EQ(rec.names, (std::vector<std::string>{"H1", "H2"}));
  EXPECT_EQ(rec.header[0], "PEER NGA AT2: H1.AT2, H2.AT2");
  EXPECT_EQ(rec.header[1], "event: Test, 01/02/2003; station: STA");
  EXPECT_EQ(rec.header[2], "components: H1 (horizontal), H2 (horizontal), none (zeros)");
  EXPECT_EQ(rec.header[3], "unit: cm/s2");
  EXPECT_EQ(rec.notes, (std::vector<std::string>{"the components have 3, 4 samples; all are cut to the shortest, 3"}));
}

// kKnet with `what` replaced by `with` (which must be there).
std::string knet_with(const std::string& what, const std::string& with, std::string text = kKnet) {
  const std::size_t at = text.find(what);
  if (at == std::string::npos) ADD_FAILURE() << "no \"" << what << "\" in the K-NET file";
  else text.replace(at, what.size(), with);
  return text;
}

// One station, one origin time (where the files give them) and each
// direction once; --allow-mixed joins them anyway and the header says what
// differs.
TEST(ImportRecord, ComponentsOfOneStationEventAndDirection) {
  const std::string ns = kKnet, ew = knet_with("N-S", "E-W"), ud = knet_with("N-S", "U-D");
  const std::string or_mixed = ", or name --allow-mixed to join them anyway";
  struct Case {
    const char* what;
    std::vector<InputFile> files;
    std::string message;  // "" when joined as it is
    std::string mixed;    // the second header line with --allow-mixed
  };
  const Case cases[] = {
      {"one station, event and direction each", {{"a.NS", ns}, {"b.EW", ew}, {"c.UD", ud}}, "",
       "event: origin 2000/01/01 00:00:00 M5.0; station: ABC001"},
      {"another station",
       {{"a.NS", ns}, {"b.EW", knet_with("ABC001", "XYZ002", ew)}, {"c.UD", ud}},
       "b.EW is from station XYZ002 but a.NS from station ABC001; join the components of one station" + or_mixed,
       "joined with --allow-mixed: stations ABC001, XYZ002, ABC001"},
      {"another origin time",
       {{"a.NS", ns}, {"b.EW", ew}, {"c.UD", knet_with("2000/01/01 00:00:00\nLat", "2000/01/02 03:04:05\nLat", ud)}},
       "c.UD gives the origin time 2000/01/02 03:04:05 JST but a.NS 2000/01/01 00:00:00 JST; join the components of "
       "one event" + or_mixed,
       "joined with --allow-mixed: origin times 2000/01/01 00:00:00 JST, 2000/01/01 00:00:00 JST, "
       "2000/01/02 03:04:05 JST"},
      {"both", {{"a.NS", ns}, {"b.EW", knet_with("2000/01/01 00:00:00\nLat", "2001/01/01 00:00:00\nLat",
                                                 knet_with("ABC001", "XYZ002", ew))}},
       "b.EW is from station XYZ002 but a.NS from station ABC001; join the components of one station" + or_mixed,
       "joined with --allow-mixed: stations ABC001, XYZ002; origin times 2000/01/01 00:00:00 JST, "
       "2001/01/01 00:00:00 JST"},
      {"another latitude", {{"a.NS", ns}, {"b.EW", knet_with("36.1000", "36.2000", ew)}},
       "b.EW gives the latitude 36.2 but a.NS 36.1; join the components of one station and one event" + or_mixed,
       "joined with --allow-mixed: the latitude 36.1 and 36.2"},
      {"a longitude within a thousandth of a degree", {{"a.NS", ns}, {"b.EW", knet_with("140.1000", "140.1009", ew)}},
       "", "event: origin 2000/01/01 00:00:00 M5.0; station: ABC001"},
      {"another magnitude", {{"a.NS", ns}, {"b.EW", knet_with("5.0\nStation", "5.1\nStation", ew)}},
       "b.EW gives the magnitude 5.1 but a.NS 5; join the components of one station and one event" + or_mixed,
       "joined with --allow-mixed: the magnitude 5 and 5.1"},
      {"a direction twice", {{"a.NS", ns}, {"b.NS", ns}, {"c.UD", ud}},
       "the direction NS comes twice (a.NS, b.NS); name each direction once" + or_mixed,
       "joined with --allow-mixed: direction NS twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = import_record(c.files, {});
    if (c.message.empty()) {
      ASSERT_TRUE(r.ok) << r.error.message;
    } else {
      ASSERT_FALSE(r.ok);
      EXPECT_EQ(r.error.message, c.message);
      EXPECT_EQ(r.error.blame, Blame::input);
    }
    ImportOptions mixed;
    mixed.allow_mixed = true;
    auto m = import_record(c.files, mixed);
    ASSERT_TRUE(m.ok) << m.error.message;
    EXPECT_EQ(m.value.header[1], c.mixed);
    EXPECT_EQ(m.value.components.size(), c.files.size());
  }
}

// The station's and event's facts the files state: the first file's, each
// fact it lacks from a later file that states it.
TEST(ImportRecord, StationAndEventFactsOfTheFirstFileThatStatesThem) {
  const std::string no_coordinates = knet_with("36.1000\nStation Lon.      140.1000", "\nStation Lon.      ");
  auto r = import_record({{"a.NS", no_coordinates}, {"b.EW", knet_with("N-S", "E-W")}}, {});
  ASSERT_TRUE(r.ok) << r.error.message;
  const RecordMetadata& m = r.value.metadata;
  EXPECT_EQ(m.station_name, "ABC001");
  EXPECT_EQ(m.latitude, 36.1);
  EXPECT_EQ(m.longitude, 140.1);
  EXPECT_EQ(m.magnitude, 5.0);
  EXPECT_EQ(m.magnitude_type, "");
  // A file that states none.
  auto csv = import_record({{"a.csv", "0 1\n0.01 2\n"}}, {});
  ASSERT_TRUE(csv.ok) << csv.error.message;
  EXPECT_EQ(csv.value.metadata.station_name, "");
  EXPECT_FALSE(csv.value.metadata.latitude || csv.value.metadata.longitude || csv.value.metadata.magnitude);
}

// Standard gravity is 9.80665 m/s2 by definition; the other units are
// decimal. One g in every unit.
TEST(ImportRecord, OneGInEveryUnit) {
  const std::pair<Unit, double> cases[] = {
      {Unit::g, 1}, {Unit::m_s2, 9.80665}, {Unit::cm_s2, 980.665}, {Unit::mm_s2, 9806.65}};
  for (auto [unit, one_g] : cases) {
    SCOPED_TRACE(unit_name(unit));
    EXPECT_EQ(convert(1.0, Unit::g, unit), one_g);
    ImportOptions o;
    o.unit = unit;
    auto r = import_record({{"a.AT2", kPeerHead + "NPTS= 2, DT= 0.01 SEC\n 1 -1\n"}}, o);
    ASSERT_TRUE(r.ok) << r.error.message;
    EXPECT_EQ(r.value.components[0], (std::vector<float>{static_cast<float>(one_g), static_cast<float>(-one_g)}));
  }
}

TEST(ImportRecord, FailuresSayWhatAndWhere) {
  struct Case {
    std::vector<InputFile> files;
    std::string file;
    int line;
    std::string message;
  };
  const Case cases[] = {
      {{{"a.AT2", kPeerHead + "NPTS= 2, DT= 0.01 SEC\n1 x2\n"}}, "a.AT2", 5, "\"x2\" is not a number"},
      {{{"a.AT2", kPeerHead + "NPTS= 2, DT= 0.02 SEC\n1 2\n"}, {"b.AT2", kPeerHead + "NPTS= 2, DT= 0.01 SEC\n1 2\n"}},
       "", 0, "b.AT2 has a step of 0.01 s but a.AT2 0.02 s; the components must share one step (never resampled)"},
      {{}, "", 0, "no input file named"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto r = import_record(c.files, {});
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error.file, c.file);
    EXPECT_EQ(r.error.line, c.line);
    EXPECT_EQ(r.error.message, c.message);
  }
}

TEST(FormatTable, EveryRowIsNamedRecognisedAndRead) {
  // A small valid file of each row, which its recogniser claims and its
  // parser reads; the record's header names the row's display text.
  const std::pair<std::string_view, std::string> files[] = {
      {"peer", kPeerHead + "NPTS= 2, DT= 0.01 SEC\n 1 -1\n"},
      {"knet", kKnet},
  };
  ASSERT_GE(file_formats().size(), 3u);
  for (const auto& [name, content] : files) {
    SCOPED_TRACE(name);
    const FileFormat* row = format_named(name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(recognise(content), row);
    EXPECT_EQ(format_of(content), name);
    auto r = import_record({{"f", content}}, {});
    ASSERT_TRUE(r.ok) << r.error.message;
    EXPECT_EQ(r.value.header[0], std::string(row->display) + ": f");
  }
  EXPECT_EQ(format_named("kiknet"), format_named("knet"));
  EXPECT_EQ(format_named("columns"), nullptr);
  EXPECT_EQ(format_named("sac"), nullptr);
  // Every row is offered by --format and its help.
  for (const FileFormat& f : file_formats()) {
    EXPECT_NE(format_names().find(f.name), std::string::npos) << f.name;
    EXPECT_NE(usage_text().find(f.name), std::string::npos) << f.name;
  }
}

TEST(FormatTable, WhatAFileIsTakenFor) {
  const std::pair<std::string, std::string> cases[] = {
      {kKnet, "knet"},
      {kCosmos, "cosmos"},
      {kPeerHead, "peer"},
      {"title\nevent\nunits\n  3  0.01  NPTS, DT\n", "peer"},
      // A fixed first line wins over the loose signs of another format.
      {"PEER corrected acceleration    (Format v01.20 with 13 text lines)\n", "cosmos"},
      {"t a\n0 1\n0.01 2\n", "columns"},
      {"", "columns"},
      // A record already in the program's layout, whatever format it names.
      {"\"PEER NGA AT2: H1.AT2\"\n\"event\"\n\"components\"\n\"unit\"\n0 1 2 3\n", "record"},
      {"\xEF\xBB\xBF  'a'\n", "record"},
  };
  for (const auto& [content, name] : cases) {
    SCOPED_TRACE(content);
    EXPECT_EQ(format_of(content), name);
  }
}

}  // namespace
}  // namespace rura::import
