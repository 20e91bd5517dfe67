// The layouts a record may be written in, read through the file unit as a
// run reads them: each gives the samples of its plain form (one complete
// sample per line), the count of complete samples and the step. The rows
// expected are written from the rules of the record layout: four header
// values, then time and three accelerations per free-format read, blank
// lines skipped, values past the fourth ignored, empty values and a slash
// leaving the targets as they were (zero in a fresh run).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "record/record_reader.h"
#include "support/stop_of.h"
#include "textio/file_unit.h"
#include "textio/text40.h"

namespace rura {
namespace {

using Row = std::array<float, 4>;  // time, ddy1, ddy2, ddy3

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// A record with four one-word header lines before the given sample lines.
std::string record(const std::string& samples) {
  return "station\ncomponents\nunits\nsource\n" + samples;
}

struct LayoutCase {
  const char* what;
  std::string text;
  std::vector<Row> rows;  // samples 1, 2, ...: every entry the read fills
  std::int32_t nn;
  float dt;
};

TEST(RecordLayouts, ReadAsThePlainSamples) {
  const std::vector<Row> two = {{0, 1, 2, 3}, {0.5f, 1, 2, 3}};
  const LayoutCase cases[] = {
      {"blank lines between samples", record("0 1 2 3\n\n   \n0.5 4 5 6\n\n1.0 7 8 9\n"),
       {{0, 1, 2, 3}, {0.5f, 4, 5, 6}, {1, 7, 8, 9}}, 3, 0.5f},
      {"a sample over several lines", record("0 1\n2 3\n0.5\n4 5\n6\n"),
       {{0, 1, 2, 3}, {0.5f, 4, 5, 6}}, 2, 0.5f},
      {"repeat counts", record("0 3*1\n0.5,2*2,4\n"), {{0, 1, 1, 1}, {0.5f, 2, 2, 4}}, 2, 0.5f},
      {"empty values keep the zero arrays", record("0 1 2 3\n0.5,,,,\n"),
       {{0, 1, 2, 3}, {0.5f, 0, 0, 0}}, 2, 0.5f},
      {"a slash keeps the zero arrays", record("0 1 2 3\n0.5 4 / 8\n"),
       {{0, 1, 2, 3}, {0.5f, 4, 0, 0}}, 2, 0.5f},
      {"a fifth value is ignored", record("0 1 2 3 99\n0.5 1 2 3 junk, 'x'\n"), two, 2, 0.5f},
      {"tabs and commas", record("0\t1,2 ,\t3\n0.5,1,2,3\n"), two, 2, 0.5f},
      {"exponent forms", record("0 1E0 2d0 0.3+1\n0.5 1 2 3\n"), two, 2, 0.5f},
      {"quoted headers with commas and doubled quotes",
       "'a, b'\n\"c \"\"d\"\"\"\n'it''s'\n'x / y'\n0 1 2 3\n0.5 1 2 3\n", two, 2, 0.5f},
      {"a header over two lines in quotes", "'first\nsecond'\nb\nc\nd\n0 1 2 3\n0.5 1 2 3\n", two,
       2, 0.5f},
      // "Station" and "A" are two header values; "Comp" the third, "0" the
      // fourth and the rest of its line is skipped. time(2) is never read.
      {"a header line of several words ends the header early",
       "Station A\nComp\n0 9 9 9\n0.5 1 2 3\n", {{0.5f, 1, 2, 3}}, 1, -0.5f},
      {"CR LF line ends", "s\r\nc\r\nu\r\nx\r\n0 1 2 3\r\n0.5 1 2 3\r\n", two, 2, 0.5f},
      {"a last line without a line end", record("0 1 2 3\n0.5 1 2 3"), two, 2, 0.5f},
      {"a last line without a line end, text after the values",
       record("0 1 2 3\n0.5 1 2 3, 9 x"), two, 2, 0.5f},
      // The times are stored as read; only the first two give the step.
      {"irregular later times", record("0 1 1 1\n0.5 2 2 2\n7 3 3 3\n7.1 4 4 4\n"),
       {{0, 1, 1, 1}, {0.5f, 2, 2, 2}, {7, 3, 3, 3}, {7.1f, 4, 4, 4}}, 4, 0.5f},
      {"a negative step", record("1 1 1 1\n0.5 2 2 2\n0 3 3 3\n"),
       {{1, 1, 1, 1}, {0.5f, 2, 2, 2}, {0, 3, 3, 3}}, 3, -0.5f},
      {"a step read as 0.02", record("0 1 2 3\n0.02 3 4 5\n0.04 5 6 7\n"),
       {{0, 1, 2, 3}, {0.02f, 3, 4, 5}, {0.04f, 5, 6, 7}}, 3, 0.02f},
  };
  // In the working folder: a name of 40 characters at most.
  const std::string path = "rura-record-layouts.tmp";
  static SampleArrays s;  // 1.3 MB: not on the stack
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (float* a : {s.time, s.ddy1, s.ddy2, s.ddy3}) std::fill_n(a, kCapacity, 0.0f);
    std::ofstream(path, std::ios::binary) << c.text;
    TransferNote note;
    FileUnit unit(note);
    RecordSize size{-1, 0.0f};
    ASSERT_EQ(testing::diagnostic_of([&] { size = read_record(unit, Text40::from(path), s); }),
              "");
    EXPECT_FALSE(unit.is_open());
    EXPECT_EQ(size.nn, c.nn);
    EXPECT_EQ(bits(size.dt), bits(c.dt)) << size.dt << " expected " << c.dt;
    // Every row as written, and nothing stored after the last.
    std::vector<Row> want = c.rows;
    want.push_back({0, 0, 0, 0});
    for (std::size_t k = 0; k < want.size(); ++k) {
      const Row got = {s.time[k], s.ddy1[k], s.ddy2[k], s.ddy3[k]};
      for (int col = 0; col < 4; ++col)
        EXPECT_EQ(bits(got[col]), bits(want[k][col]))
            << "entry " << k << " column " << col << ": " << got[col] << " expected "
            << want[k][col];
    }
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace rura
