// Free-format reading: one table of input -> values, where the next read
// starts, and what went wrong.
#include "textio/list_read.h"

#include "support/two_readers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <random>
#include <limits>
#include <string>
#include <vector>

namespace rura {
namespace {

constexpr float U = -12345.0f;  // a target's contents before the read: "unchanged"
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::size_t kEnd = std::string::npos;  // the next read starts at the end

struct NumberCase {
  std::string input;
  std::vector<float> expected;  // one per target
  ListStatus status;
  std::size_t next = kEnd;  // offset where the next read starts
};

void verify(const NumberCase& c) {
  std::vector<float> values(c.expected.size(), U);
  std::vector<float*> targets;
  for (float& v : values) targets.push_back(&v);
  MemoryLines src(c.input);
  ReadMemory memory;
  ListStatus status = read_list(src, memory, targets.data(), targets.size());
  SCOPED_TRACE("input: \"" + c.input + "\"");
  EXPECT_EQ(status, c.status);
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(std::bit_cast<std::uint32_t>(values[i]), std::bit_cast<std::uint32_t>(c.expected[i]))
        << "target " << i << ": " << values[i] << " expected " << c.expected[i];
  if (status == ListStatus::ok) {
    EXPECT_EQ(src.offset(), c.next == kEnd ? c.input.size() : c.next);
  }
}

using S = ListStatus;

TEST(ListRead, SeparatorsEmptyValuesAndSlash) {
  const NumberCase cases[] = {
      {"1 2 3 4\n", {1, 2, 3, 4}, S::ok},
      {"1,2,3,4\n", {1, 2, 3, 4}, S::ok},
      {"1\t2 ,3 , 4\n", {1, 2, 3, 4}, S::ok},
      {"1, 2,, 4\n", {1, 2, U, 4}, S::ok},
      {",5\n", {U, 5}, S::ok},
      {"1,,\n", {1, U}, S::ok},
      {"1 2 / 9\n", {1, 2, U, U}, S::ok},
      {"/ 1 2\nnext\n", {U, U}, S::ok, 6},
      {"1 2/\n", {1, 2, U}, S::ok},
      {"\n\n   \n  3\n", {3}, S::ok},
      {"1\n\n2\n3 4\n", {1, 2, 3, 4}, S::ok},       // a sample over several lines
      {"1 2 3 4 5 junk\nnext\n", {1, 2, 3, 4}, S::ok, 15},  // rest of the line ignored
      {"1\r\n2\r\n", {1, 2}, S::ok},                // CR LF is a line end
      {"1 2 3 4", {1, 2, 3, 4}, S::ok},             // last line without a line end
      {"7,\n", {7}, S::ok},
  };
  for (const auto& c : cases) verify(c);
}

TEST(ListRead, RepeatCounts) {
  const NumberCase cases[] = {
      {"2*7 8\n9\n", {7, 7, 8, 9}, S::ok},
      {"3*1.5\n", {1.5f, 1.5f, 1.5f}, S::ok},
      {"2* 8\n", {U, U, 8}, S::ok},
      {"2*,5\n", {U, U, 5}, S::ok},
      {"3*\n", {U, U, U}, S::ok},
      {"2*/ 4\n", {U, U, U}, S::ok},
      {"1 5*2\nnext\n", {1, 2, 2}, S::ok, 6},  // a repeat outlasting the read is dropped
      {"99999999*1.0\n", {1, 1, 1, 1}, S::ok},
      {"99999999999999999999*1\n", {1, 1, 1, 1}, S::ok},  // saturates, no overflow
      {"*5\n", {U}, S::bad_repetition_count},
      {"-2*5\n", {U}, S::bad_repetition_count},
      {"+2*5\n", {U}, S::bad_repetition_count},
      {"0*5\n", {U}, S::bad_repetition_count},
      {"2*x\n", {U, U}, S::invalid_number},
  };
  for (const auto& c : cases) verify(c);
}

TEST(ListRead, NumberForms) {
  const NumberCase cases[] = {
      {"1.5E3 1.5d3 1.5+3 1.5D+3 1.5e+003\n", {1500, 1500, 1500, 1500, 1500}, S::ok},
      {".5 5. -.5 +5\n", {0.5f, 5, -0.5f, 5}, S::ok},
      {"1.5-3\n", {0.0015f}, S::ok},
      {"-0\n", {-0.0f}, S::ok},
      {"0.1\n", {0.1f}, S::ok},
      // Nearest double first, then float: this text lies just above the
      // float halfway point 1 + 2^-24, but its nearest double is that point
      // itself, which then rounds to even. Rounding straight to float would
      // give 1.00000012f.
      {"1.0000000596046447753906250000000001\n", {1.0f}, S::ok},
      {"1.00000006\n", {1.00000012f}, S::ok},
      {"1e39 -1e39\n", {kInf, -kInf}, S::ok},
      {"1e38\n", {1e38f}, S::ok},
      {"1e-45 1e-50\n", {1e-45f, 0.0f}, S::ok},
      {"1e99999999 1e-99999999\n", {kInf, 0.0f}, S::ok},
      {"12abc\n", {12}, S::ok},                    // the rest of the line is ignored
      {"12abc\n", {12, U}, S::invalid_number},
      {"1.2.3\n", {1.2f, 0.3f}, S::ok},            // a number ends where it stops
      {"abc\n", {U}, S::invalid_number},
      {".\n", {U}, S::invalid_number},
      {"+\n", {U}, S::invalid_number},
      {"'1'\n", {U}, S::invalid_number},
      {"1.5e\n", {U}, S::exponent_field},
      {"1.5e+\n", {U}, S::exponent_field},
      {"1.5-\n", {U}, S::exponent_field},
      {"1e100000000\n", {U}, S::exponent_field},
      {"1e000000000099999999\n", {kInf}, S::ok},  // leading zeros do not count
  };
  for (const auto& c : cases) verify(c);
}

TEST(ListRead, EndOfInput) {
  const NumberCase cases[] = {
      {"", {U}, S::end_of_file},
      {"\n\n  \n", {U}, S::end_of_file},
      {"1 2\n", {1, 2, U, U}, S::end_of_file},  // values read so far stay stored
      {"1 2,", {1, 2, U}, S::end_of_file},
  };
  for (const auto& c : cases) verify(c);
}

TEST(ListRead, ReadErrorIsReported) {
  MemoryLines src("1 2 3 4\n");
  src.fail_with(5);
  float v = U;
  float* t = &v;
  ReadMemory memory;
  EXPECT_EQ(read_list(src, memory, &t, 1), ListStatus::read_error);
  EXPECT_EQ(src.error(), 5);
}

TEST(ListRead, SuccessiveReadsStartOnTheNextLine) {
  MemoryLines src("1 2 3 4 5\n6 7 8 9\n");
  float a[4], b[4];
  float* ta[] = {&a[0], &a[1], &a[2], &a[3]};
  float* tb[] = {&b[0], &b[1], &b[2], &b[3]};
  ReadMemory memory;
  ASSERT_EQ(read_list(src, memory, ta, 4), ListStatus::ok);
  ASSERT_EQ(read_list(src, memory, tb, 4), ListStatus::ok);
  EXPECT_EQ(b[0], 6);
  float c = U;
  float* tc = &c;
  EXPECT_EQ(read_list(src, memory, &tc, 1), ListStatus::end_of_file);
  EXPECT_EQ(read_list(src, memory, &tc, 1), ListStatus::end_of_file);  // and stays there
}

struct TextCase {
  std::string input;
  std::vector<std::string> expected;  // trimmed values; "U" for unchanged
  ListStatus status;
  std::size_t next = kEnd;
};

void verify(const TextCase& c) {
  std::vector<Text40> values(c.expected.size(), Text40::from("U"));
  std::vector<Text40*> targets;
  for (Text40& v : values) targets.push_back(&v);
  MemoryLines src(c.input);
  ListStatus status = read_list(src, targets.data(), targets.size());
  SCOPED_TRACE("input: \"" + c.input + "\"");
  EXPECT_EQ(status, c.status);
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(values[i].trimmed(), c.expected[i]) << "target " << i;
  if (status == ListStatus::ok) {
    EXPECT_EQ(src.offset(), c.next == kEnd ? c.input.size() : c.next);
  }
}

TEST(ListRead, Words) {
  const std::string fifty(50, 'w');
  const TextCase cases[] = {
      {"a b c d\nnext\n", {"a", "b", "c", "d"}, S::ok, 8},
      {"station\ncomp\nunits\nsource\n1 2 3 4\n", {"station", "comp", "units", "source"}, S::ok, 26},
      {"'it''s' \"x, y\"\n", {"it's", "x, y"}, S::ok},
      {"'multi\nline' z\n", {"multiline", "z"}, S::ok},
      {"\"a 'b' c\"\n", {"a 'b' c"}, S::ok},
      {"2*ab c\n", {"ab", "ab", "c"}, S::ok},
      {"12abc *x* -3*y\n", {"12abc", "*x*", "-3*y"}, S::ok},
      {"1 2\n", {"1", "2"}, S::ok},
      {fifty + "\n", {std::string(40, 'w')}, S::ok},
      {"'" + fifty + "'\n", {std::string(40, 'w')}, S::ok},
      {"'never closes\n\n", {"U"}, S::end_of_file},
      {"a,,c\n", {"a", "U", "c"}, S::ok},
      {"0*a\n", {"U"}, S::bad_repetition_count},
  };
  for (const auto& c : cases) verify(c);
}

}  // namespace
}  // namespace rura

namespace rura {
namespace {

// The quick conversion must round exactly like the slow one: decimal text to
// the nearest double, then to float. Random digit strings of every length,
// point position and exponent, compared with strtod on the same text. A
// sample of what fuzz/number_fuzzer.cpp searches at length.
TEST(ScanNumber, AgreesWithStrtodOnRandomDecimals) {
  std::mt19937_64 gen(2024);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    if (gen() % 3 == 0) text += '-';
    const int digits = 1 + static_cast<int>(gen() % 24);
    const int point = static_cast<int>(gen() % (digits + 2)) - 1;  // -1: no point
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + gen() % 10);
    }
    if (gen() % 2) text += "e" + std::to_string(static_cast<int>(gen() % 90) - 45);
    NumberScan n = scan_number(text);
    ASSERT_EQ(n.status, TextStatus::ok) << text;
    ASSERT_EQ(n.ptr, text.data() + text.size()) << text;
    const float want = static_cast<float>(std::strtod(text.c_str(), nullptr));
    ASSERT_EQ(std::bit_cast<std::uint32_t>(n.value), std::bit_cast<std::uint32_t>(want)) << text;
  }
}

}  // namespace
}  // namespace rura

namespace rura {
namespace {

// read_list() takes a shortcut for lines of plain numbers; on every input it
// must do exactly what the general reader does: the same status, the same
// contents of every target, bit for bit, and the same place to go on from.
// A sample of what fuzz/plain_line_fuzzer.cpp searches at length.
TEST(ListRead, ShortcutAgreesWithTheGeneralReader) {
  const char* tokens[] = {"1",  "-2.5", "3e2", "1.5-3", "2*7", "3*", "*",   ",",   ", ",
                          " ",  "\t",   "/",   "x",     "'q'", "1e", ".",   "12a", "4.",
                          "\n", "\r\n", "0",   "+.5",   "9d1", "1.2.3", "-", "1e39",
                          // as records write them, and the limits of the quick shapes
                          "0.0050", "1.505700E+00", "-5.848600E+00", "-3.370000E-04", "+6.E2",
                          "12345678.5", "123456789.5", "1.23456789", "1234567.12345678",
                          "1234567890123456", "1e-22", "1e-23", "9E+22", "9E+23", "7E+",
                          "1E+0000000005", "1E+00000005", "1.5D-3", "2d+1", "0E9", "-0.0",
                          // E notation with one digit before the point, and near misses
                          "1.5E+30", "-2.25e-30", "9.999999E+22", "1.000000E-23", "+1.0D+01",
                          "1.5E+5", "1.5E+123", "1.50000E+00x", "12.5E+00", "1.5E+0,",
                          "-0.000001E-16", "1.2345678E+00", "1.E+00", ".5E+00", "1.5E+0x",
                          "2.5E-:1", "1.50000:E+00", "1.500000E+0:", "0.00:0", "1:5"};
  std::mt19937 gen(7);
  for (int round = 0; round < 30000; ++round) {
    std::string text;
    const int n = 1 + static_cast<int>(gen() % 20);  // lines past 63 characters too
    for (int t = 0; t < n; ++t) {
      text += tokens[gen() % std::size(tokens)];
      if (gen() % 2) text += ' ';
    }
    const std::size_t count = 1 + gen() % 4;
    testing::TwoReaders readers(text);
    ASSERT_EQ(readers.disagreement(count), "") << '"' << text << '"';
    ASSERT_EQ(readers.disagreement(count), "") << "the read after " << '"' << text << '"';
  }
}


// A line is read in the shape of the line above where it can be; every
// near miss of that shape must still read as the general reader reads it.
TEST(ListRead, ShapeOfTheLineAboveIsOnlyAGuess) {
  // One near miss a line, the other values as above, so that the values
  // before it are read in the shape and the near miss reaches its check.
  const char* above = "0.0050 1.505700E+00 -5.848600E+00 -1.251800E+01";
  const char* below[] = {
      "0.0100 -2.222300E+00 3.015700E+00 1.564200E+00",  // the same shapes
      "0.01:0 1.505700E+00 -5.848600E+00 -1.251800E+01",
      "0.0100 1.505700E+0x -5.848600E+00 -1.251800E+01",
      "0.0100 1.505700E+x0 -5.848600E+00 -1.251800E+01",
      "0.0100 1.505700E+0: -5.848600E+00 -1.251800E+01",  // ':' is '0' + 10
      "0.0100 1.505700E-:1 -5.848600E+00 -1.251800E+01",
      "0.0100 1.50570:E+01 -5.848600E+00 -1.251800E+01",
      "0.0100 1:505700E+01 -5.848600E+00 -1.251800E+01",
      "0.0100 1.505700F+00 -5.848600E+00 -1.251800E+01",
      "0.0100 1.505700E*00 -5.848600E+00 -1.251800E+01",
      "0.0100 1.505700E+30 -5.848600E-30 -1.251800D+01",
      "0.0100 1.505700E+005 -5.848600E+00 -1.251800E+01",
      "0.0100 1.505700E+0 -5.848600E+00 -1.251800E+01",
      "0.0100 1.5057000E+00 -5.848600E+00 -1.251800E+01",
      "0.0100 1.505700E+00x -5.848600E+00 -1.251800E+01",
      "0.0100 1.505700E+00/ -5.848600E+00 -1.251800E+01",
      "0.0100 1.505700E+00,,-5.848600E+00 -1.251800E+01",
      "0.0100 -5.848600E+00 -1.251800E+01",
      "0.0100 1.505700E+00 -5.848600E+00 -1.251800E+0",
      "10.0100 1.505700E+00 -5.848600E+00 -1.251800E+01",
  };
  for (const char* line_below : below) {
    testing::TwoReaders readers(std::string(above) + "\n" + line_below + "\n");
    ASSERT_EQ(readers.disagreement(4), "") << above;
    ASSERT_EQ(readers.disagreement(4), "") << line_below;
  }
}
}  // namespace
}  // namespace rura
