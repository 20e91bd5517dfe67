// The record and console readers against hostile input: repeat counts far
// beyond any read, very long lines, NUL bytes and other control characters,
// values at the ends of the float range, quotes that never close and records
// at the capacity. Every input either reads completely, with exact results,
// or ends the run with its diagnostic.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "record/record_reader.h"
#include "support/run_diagnostic.h"
#include "support/stop_of.h"
#include "textio/console.h"
#include "textio/line_source.h"
#include "textio/list_read.h"

namespace rura {
namespace {

using namespace std::string_literals;
using Row = std::array<float, 4>;  // time, ddy1, ddy2, ddy3

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kTiny = std::numeric_limits<float>::denorm_min();  // 1e-45 rounds to it
const float k1e38 = std::bit_cast<float>(std::uint32_t{0x7e967699});  // nearest float to 1e38

const std::string kHeader = "a\nb\nc\nd\n";

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The sample arrays of one run: zero at the start, as in the program.
SampleArrays& fresh_arrays() {
  static SampleArrays s;  // 1.3 MB: not on the stack
  for (float* a : {s.time, s.ddy1, s.ddy2, s.ddy3}) std::fill_n(a, kCapacity, 0.0f);
  return s;
}

std::string zeros(std::size_t n) { return std::string(n, '0'); }

// `count` samples "i 1 2 3" (time i), one per line, after the header.
std::string numbered_samples(std::int32_t count) {
  std::string text = kHeader;
  for (std::int32_t i = 0; i < count; ++i) text += std::to_string(i) + " 1 2 3\n";
  return text;
}

// Reads `text` as a record the way a run does: the samples, then the step.
struct RecordOutcome {
  std::int32_t nn = -1;
  float dt = 0.0f;
  std::string stop;  // first line of the diagnostic; empty for a complete read
};
RecordOutcome read_text_record(const std::string& text, SampleArrays& s) {
  MemoryLines lines(text);
  RecordOutcome out;
  TransferNote note;
  out.stop = rura::testing::stop_of([&] {
    out.nn = read_samples(lines, note, s);
    out.dt = record_step(note, s, out.nn);
  });
  return out;
}

struct CompleteRecord {
  std::string what;
  std::string text;
  std::int32_t nn;
  float dt;
  std::vector<std::pair<std::int32_t, Row>> rows;  // entry index and its values
};

TEST(Robustness, HostileRecordsThatReadCompletely) {
  const std::string long_one = "1" + zeros(39992) + "e-39992";  // 40000 characters, exactly 1
  const CompleteRecord cases[] = {
      {"repeat count far beyond the targets",
       kHeader + "99999999*1.0\n2 3*0.5\n", 2, 1.0f, {{0, {1, 1, 1, 1}}, {1, {2, 0.5f, 0.5f, 0.5f}}}},
      {"repeat count beyond 32 bits",
       kHeader + "99999999999999999999*1\n0.5 1 2 3\n", 2, -0.5f, {{0, {1, 1, 1, 1}}, {1, {0.5f, 1, 2, 3}}}},
      {"repeat count of 2^32", kHeader + "4294967296*7\n", 1, -7.0f, {{0, {7, 7, 7, 7}}}},
      {"repeat count beyond 32 bits in the header",
       "99999999999999999999*h\n0.25 1 2 3\n", 1, -0.25f, {{0, {0.25f, 1, 2, 3}}}},
      {"40000-character header line", std::string(40000, 'x') + "\nb\nc\nd\n0 1 2 3\n0.01 4 5 6\n",
       2, 0.01f, {{0, {0, 1, 2, 3}}, {1, {0.01f, 4, 5, 6}}}},
      {"40000-character header line of words",
       [] { std::string t; for (int i = 0; i < 20000; ++i) t += "w "; return t; }() + "\n0.5 1 2 3\n",
       1, -0.5f, {{0, {0.5f, 1, 2, 3}}}},
      {"40000-digit sample value", kHeader + "0 1" + zeros(39999) + " 2 3\n", 1, 0.0f,
       {{0, {0, kInf, 2, 3}}}},
      {"40000-character sample value equal to one", kHeader + "0 " + long_one + " 2 3\n", 1, 0.0f,
       {{0, {0, 1, 2, 3}}}},
      {"40000-character sample value below the float range",
       kHeader + "0 0." + zeros(39997) + "1 2 3\n", 1, 0.0f, {{0, {0, 0, 2, 3}}}},
      {"NUL bytes and control characters in the header",
       "a\0b\nc\x01\nd\x7f\x1b[0m\n\x0c\n0.5 1 2 3\n"s, 1, -0.5f, {{0, {0.5f, 1, 2, 3}}}},
      {"NUL bytes and control characters after the fourth value",
       kHeader + "0 1 2 3\0junk\n0.01 4 5 6\x01\x0c\r\n"s, 2, 0.01f,
       {{0, {0, 1, 2, 3}}, {1, {0.01f, 4, 5, 6}}}},
      {"extreme values", kHeader + "1e38 1e39 1e-45 1e-50\n-1e38 -1e39 -1e-45 -1e-50\n", 2,
       -2.0f * k1e38, {{0, {k1e38, kInf, kTiny, 0.0f}}, {1, {-k1e38, -kInf, -kTiny, -0.0f}}}},
      {"33000 samples and a partial one", numbered_samples(kCapacity) + "33000 9\n", kCapacity,
       1.0f, {{0, {0, 1, 2, 3}}, {kCapacity - 1, {kCapacity - 1, 1, 2, 3}}}},
      {"header and line ends only", kHeader + "\n \n\t\r\n", 0, 0.0f, {{0, {0, 0, 0, 0}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SampleArrays& s = fresh_arrays();
    RecordOutcome out = read_text_record(c.text, s);
    ASSERT_EQ(out.stop, "");
    EXPECT_EQ(out.nn, c.nn);
    EXPECT_EQ(bits(out.dt), bits(c.dt)) << out.dt << " expected " << c.dt;
    for (const auto& [k, row] : c.rows) {
      const Row got = {s.time[k], s.ddy1[k], s.ddy2[k], s.ddy3[k]};
      for (int col = 0; col < 4; ++col)
        EXPECT_EQ(bits(got[col]), bits(row[col]))
            << "entry " << k << " column " << col << ": " << got[col] << " expected " << row[col];
    }
  }
}

TEST(Robustness, HostileRecordsThatStopTheRun) {
  const struct {
    std::string what;
    std::string text;
    std::string stop;
  } cases[] = {
      {"empty file", "", "list in: end of file"},
      {"only blanks and line ends", "  \n\n\t\n \r\n   \n\n", "list in: end of file"},
      {"quote that never closes", "'never closed\n0 1 2 3\n0.01 4 5 6\n", "list in: end of file"},
      {"fourth quote that never closes", "\"a\" \"b\" \"c\" \"d\n0 1 2 3\n", "list in: end of file"},
      {"doubled quote at the end of a quote", "'a' 'b' 'c' 'it''\n", "list in: end of file"},
      {"NUL byte where a value is due", kHeader + "0 \0 2 3\n"s, "invalid number: incomprehensible list input"},
      {"form feed between values", kHeader + "0 1\x0c" "2 3\n", "invalid number: incomprehensible list input"},
      {"lone CR between values", kHeader + "0 1\r2 3\n", "invalid number: incomprehensible list input"},
      {"40000-character word as a sample value", kHeader + std::string(40000, 'x') + "\n",
       "invalid number: incomprehensible list input"},
      {"huge repeat count of a word", kHeader + "99999999999999999999*x\n",
       "invalid number: incomprehensible list input"},
      {"40000-digit exponent", kHeader + "1e" + std::string(39998, '9') + "\n",
       "exponent field: incomprehensible list input"},
      {"infinite time", kHeader + "1e39 0 0 0\n0 0 0 0\n", "record: time step is zero or not finite"},
      {"33001 complete samples", numbered_samples(kCapacity + 1), "record: more than 33000 samples"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read_text_record(c.text, fresh_arrays()).stop, c.stop);
  }
}

// The free-format read itself on a header of text targets: a repeat count
// beyond 32 bits fills every target, and a word longer than 40 characters
// keeps its first 40.
TEST(Robustness, HeaderWordsOfAnyLength) {
  Text40 head[4];
  Text40* targets[] = {&head[0], &head[1], &head[2], &head[3]};
  const std::string long_word = std::string(39990, 'y') + "0123456789";
  const std::string text = "99999999999999999999*" + long_word + "\n";
  MemoryLines src(text);
  ASSERT_EQ(read_list(src, targets, 4), ListStatus::ok);
  for (const Text40& h : head) EXPECT_EQ(h, Text40::from(std::string(40, 'y')));
}

struct NameCase {
  std::string what;
  std::string text;
  std::vector<std::string> names;  // the name lines read, in order; "" for all blanks
  std::string stop;                // first line of the diagnostic of the next read
};

TEST(Robustness, ConsoleNameLines) {
  const std::string forty(40, 'n');
  const std::string too_long = "file name: more than 40 characters";
  const NameCase cases[] = {
      {"NUL bytes and control characters", "a\0b\x01\x7f\x1b\nc\td\n"s, {"a\0b\x01\x7f\x1b"s, "c\td"}, "fmt: end of file"},
      {"NUL bytes only, no line end", "\0\0\0"s, {"\0\0\0"s}, "fmt: end of file"},
      {"CR LF and a lone CR", "\r\nx\ry\r\n", {"", "x\ry"}, "fmt: end of file"},
      {"40 characters, then blanks", forty + "   \n" + forty + std::string(40000, ' '), {forty, forty}, "fmt: end of file"},
      {"41 characters", forty + "x\n", {}, too_long},
      {"a tab after the 40th", "ok\n" + forty + "\t\n", {"ok"}, too_long},
      {"a CR after the 40th, then LF", forty + "\r\r\n", {}, too_long},
      {"a NUL byte after the 40th", forty + "\0"s, {}, too_long},
      {"40000-character line", std::string(40000, 'n') + "\nnext\n", {}, too_long},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryLines lines(c.text);
    TransferNote note;
    Console console(lines, note);
    for (const std::string& name : c.names) EXPECT_EQ(console.read_name(), Text40::from(name));
    EXPECT_EQ(rura::testing::diagnostic_of([&] { console.read_name(); }),
              testing::stop_text(c.stop, testing::kConsoleChannel, testing::kNameLine,
                                 testing::kReading));
  }
}

TEST(Robustness, ConsoleNumbers) {
  const float U = -12345.0f;  // no value: the read left its target
  const struct {
    std::string what;
    std::string text;
    float value;
    std::string stop;  // first line of the diagnostic; empty for a complete read
  } cases[] = {
      {"repeat count far beyond the target", "99999999*1.0\n", 1.0f, ""},
      {"repeat count beyond 32 bits", "99999999999999999999*1\n", 1.0f, ""},
      {"empty repeat beyond 32 bits", "99999999999999999999* 5\n", U, ""},
      {"1e38", "1e38\n", k1e38, ""},
      {"1e39", "1e39\n", kInf, ""},
      {"1e-45", "1e-45\n", kTiny, ""},
      {"1e-50", "1e-50\n", 0.0f, ""},
      {"-1e-50", "-1e-50\n", -0.0f, ""},
      {"40000-character number", zeros(39996) + "0.05\n", std::bit_cast<float>(std::uint32_t{0x3d4ccccd}), ""},
      {"40000-digit number", std::string(40000, '9') + "\n", kInf, ""},
      {"NUL bytes and control characters after the number", "0.5\0\x01junk\n"s, 0.5f, ""},
      {"NUL byte before the number", "\0 0.05\n"s, U, "invalid number: incomprehensible list input"},
      {"control character only", "\x01\n", U, "invalid number: incomprehensible list input"},
      {"40000-character word", std::string(40000, 'h') + "\n", U, "invalid number: incomprehensible list input"},
      {"blanks and line ends only", " \n\t\n\r\n", U, "list in: end of file"},
      {"signed repeat count", "-99999999999999999999*1\n", U, "bad repetition count: incomprehensible list input"},
      {"exponent beyond 99999999", "1e100000000\n", U, "exponent field: incomprehensible list input"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryLines lines(c.text);
    TransferNote note;
    Console console(lines, note);
    // A float, not an optional: GCC 12.2 (-O2 and up) drops the empty state of
    // an optional whose assignment from a call is cut short by an exception.
    float value = U;
    EXPECT_EQ(rura::testing::stop_of([&] { value = console.read_number().value_or(U); }),
              c.stop);
    EXPECT_EQ(bits(value), bits(c.value)) << value << " expected " << c.value;
  }
}

}  // namespace
}  // namespace rura
