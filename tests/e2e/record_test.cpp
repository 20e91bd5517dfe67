// Reading the acceleration record and writing Ground-Vel.csv.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "e2e/expectations.h"
#include "e2e_config.h"
#include "e2e/program_run.h"
#include "support/run_diagnostic.h"

namespace rura::e2e {
namespace {

using rura::testing::file_channel;
using rura::testing::kListIo;
using rura::testing::kNoFormat;
using rura::testing::kReading;
using rura::testing::kWriting;
using rura::testing::stop_text;

const std::string kAnswers = "rec.txt\n0.05\nout.csv\n";

void expect_files(const Outcome& o, const std::string& rec, const std::string& velocity,
                  const std::string& spectra) {
  e2e::expect_files(o, {{"rec.txt", rec}, {"Ground-Vel.csv", velocity}, {"out.csv", spectra}});
}

// A record as written, the same samples written plainly (one complete
// sample per line, for the reference), and the count line it must give.
struct ReadCase {
  const char* name;
  std::string record;
  std::string plain;
  int nn;
  std::string dt;
};

// The layouts a record may take are read in the unit tests
// (RecordLayouts.ReadAsThePlainSamples); these runs show that the samples
// read are the ones the whole program integrates and writes: the velocity
// file's time column counts steps rather than copying the times read, the
// arrays a run fills start at zero, and the count line shows a step that is
// no round number and a negative one.
TEST(Record, LayoutsThatReadAsThePlainSamples) {
  const ReadCase cases[] = {
      {"a header line of several words ends the header early",
       "Station A\nComp\n0 9 9 9\n0.5 1 2 3\n", record("0.5 1 2 3\n"), 1, "-0.5"},
      // The arrays start at zero: empty values and a slash leave zeros.
      {"irregular later times are ignored, empty values and a slash",
       record("0 1 1 1\n0.5,,,,\n7 3 / 3\n7.1 4 4 4\n"),
       record("0 1 1 1\n0.5 0 0 0\n1.0 3 0 0\n1.5 4 4 4\n"), 4, "0.5"},
      {"a step read as 0.02, CR LF line ends",
       "s\r\nc\r\nu\r\nx\r\n0 1 2 3\r\n0.02 3 4 5\r\n0.04 5 6 7\r\n",
       record("0 1 2 3\n0.02 3 4 5\n0.04 5 6 7\n"), 3, "0.0199999996"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReferenceFiles ref = reference_files(c.plain, "0.05");
    Outcome o = run({{{"rec.txt", c.record}}, kAnswers});
    EXPECT_EQ(o.out, full_transcript(c.nn, c.dt));
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
    expect_files(o, c.record, ref.velocity, ref.spectra);
  }
}

TEST(Record, HandComputedVelocities) {
  // Constant acceleration 2 at a step of 0.25 s: the velocity grows by 0.5 a row.
  std::string rec = record("");
  std::string velocity = kVelocityHeader;
  for (int i = 0; i < 8; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "%g 2 -2 0\n", i * 0.25);
    rec += line;
    std::snprintf(line, sizeof line, "%8.4f,%8.2f,%8.2f,    0.00\n", i * 0.25, i * 0.5, -i * 0.5);
    velocity += line;
  }
  Outcome o = run({{{"rec.txt", rec}}, kAnswers});
  EXPECT_EQ(o.out, full_transcript(8, "0.25"));
  expect_files(o, rec, velocity, reference_files(rec, "0.05").spectra);

  // -0.001 rounds to zero and loses its sign; row 1 is zero whatever ddy(1) is.
  rec = record("0 5 0 -0.002\n0.5 -5 0 -0.002\n");
  o = run({{{"rec.txt", rec}}, kAnswers});
  expect_files(o, rec,
               kVelocityHeader + "  0.0000,    0.00,    0.00,    0.00\n"
                                 "  0.5000,    0.00,    0.00,    0.00\n",
               reference_files(rec, "0.05").spectra);
}

TEST(Record, FewerThanTwoSamples) {
  const std::string first_row = kVelocityHeader + "  0.0000,    0.00,    0.00,    0.00\n";
  const ReadCase cases[] = {
      {"no samples", record(""), "", 0, "0."},
      {"no samples, blank lines", record("\n  \n\n"), "", 0, "0."},
      {"one sample", record("0.5 1 2 3\n"), "", 1, "-0.5"},
      // The values of a cut-short second sample stay stored: time(2) is read.
      {"one sample and a fragment", record("0.5 1 2 3\n0.75 1\n"), "", 1, "0.25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = run({{{"rec.txt", c.record}}, kAnswers});
    EXPECT_EQ(o.out, full_transcript(c.nn, c.dt));
    EXPECT_EQ(o.status, 0);
    expect_files(o, c.record, first_row, zero_spectra());
  }
}

// 33000 zero samples at 1/32 s: the time column runs past 999.9999 s, where
// it no longer fits its field.
std::string long_record(int samples, const std::string& tail) {
  std::string rec = record("");
  rec.reserve(static_cast<std::size_t>(samples) * 20);
  char line[64];
  for (int i = 0; i < samples; ++i) {
    std::snprintf(line, sizeof line, "%.5f 0 0 0\n", i / 32.0);
    rec += line;
  }
  return rec + tail;
}

// Its velocity file: zero velocities, and asterisks for times from 1000 s.
std::string long_velocity(int samples) {
  std::string velocity = kVelocityHeader;
  for (int i = 0; i < samples; ++i) {
    char line[64];
    double t = i / 32.0;
    if (t < 1000) {
      std::snprintf(line, sizeof line, "%8.4f,    0.00,    0.00,    0.00\n", t);
    } else {
      std::snprintf(line, sizeof line, "********,    0.00,    0.00,    0.00\n");
    }
    velocity += line;
  }
  return velocity;
}

TEST(Record, CapacityOf33000Samples) {
  const std::string velocity = long_velocity(33000);
  for (const std::string tail : {"", "1031.25 0\n"}) {  // a fragment after the last is no sample
    SCOPED_TRACE("tail: " + tail);
    std::string rec = long_record(33000, tail);
    Outcome o = run({{{"rec.txt", rec}}, kAnswers});
    EXPECT_EQ(o.out, full_transcript(33000, "0.03125"));
    EXPECT_EQ(o.err, "");
    expect_files(o, rec, velocity, zero_spectra());
  }
}

// A write that fails part way through a regular file (here: past a file
// size limit) ends the run with the system's text and leaves the file cut
// at exactly what was written, even where an older, longer file stood.
TEST(Record, FailedWriteKeepsWhatWasWritten) {
  if (config::windows()) GTEST_SKIP() << "a file size limit binds the Wine server too";
  const std::string rec = long_record(33000, "");
  const long long limit = 700000;  // past the first flush of the file unit, inside the second
  Outcome o = run_with_size_limit(
      {{{"rec.txt", rec}, {"Ground-Vel.csv", std::string(2000000, 'x')}}, kAnswers}, limit);
  EXPECT_EQ(o.out, kRecordPrompt + count_line(33000, "0.03125") + kDampingPrompt + kVelocityLines);
  EXPECT_EQ(o.err, stop_text("write: File too large", file_channel("Ground-Vel.csv"), kNoFormat,
                             kWriting));
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.files.size(), 2u);
  ASSERT_TRUE(o.files.count("Ground-Vel.csv"));
  const std::string& got = o.files.at("Ground-Vel.csv");
  EXPECT_EQ(got.size(), static_cast<std::size_t>(limit));
  EXPECT_TRUE(got == long_velocity(33000).substr(0, limit)) << "not the rows written";
}

// An interrupt about the time the velocity file is written leaves the
// older file untouched (not yet opened) or a file that is the start of the
// right one, cut at the end of a row: the unit hands over whole rows only,
// and nothing of the older, longer file remains.
TEST(Record, InterruptWhileWritingKeepsWholeRows) {
  const std::string rec = long_record(33000, "");
  const std::string velocity = long_velocity(33000);
  const std::string old(2000000, 'x');
  Outcome o = run_and_signal({{{"rec.txt", rec}, {"Ground-Vel.csv", old}}, "rec.txt\n0.05\n"},
                             "Check the ground velocity waveforms!\n", SIGINT);
  const std::string upto = kRecordPrompt + count_line(33000, "0.03125") + kDampingPrompt;
  EXPECT_TRUE(o.out == upto + kVelocityLines || o.out == upto + kVelocityLines + kSpectraPrompt)
      << o.out;
  EXPECT_EQ(o.err, "Interrupt\n");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.files.size(), 2u);
  ASSERT_TRUE(o.files.count("Ground-Vel.csv"));
  const std::string& got = o.files.at("Ground-Vel.csv");
  if (got == old) return;
  EXPECT_TRUE(got.empty() || got.back() == '\n') << "cut inside a row, at " << got.size();
  EXPECT_TRUE(got == velocity.substr(0, got.size())) << "not the rows written";
}

struct BadRecord {
  const char* name;
  std::string record;
  std::string first_line;
};

TEST(Record, RecordsThatStopTheRun) {
  const BadRecord cases[] = {
      {"more than 33000 samples", long_record(33001, ""), "record: more than 33000 samples"},
      {"a zero step", record("1 1 1 1\n1 1 1 1\n"), "record: time step is zero or not finite"},
      {"an infinite step", record("0 1 1 1\n1e39 1 1 1\n"), "record: time step is zero or not finite"},
      {"a header line read as a sample", "Station A\nComp X\nunits\nsource\n0 1 2 3\n",
       "invalid number: incomprehensible list input"},
      {"a word among the samples", record("0 1 2 3\n0.5 1 two 3\n"),
       "invalid number: incomprehensible list input"},
      {"a signed repeat count", record("0 -3*1\n"),
       "bad repetition count: incomprehensible list input"},
      {"an exponent without digits", record("0 1 2 3e\n"),
       "exponent field: incomprehensible list input"},
      {"a header that never ends", "'a\nb\n", "list in: end of file"},
      {"an empty record", "", "list in: end of file"},
      {"a header of three values", "a b c\n", "list in: end of file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = run({{{"rec.txt", c.record}}, kAnswers});
    EXPECT_EQ(o.out, kRecordPrompt);  // stopped before the count line
    EXPECT_EQ(o.err, stop_text(c.first_line, file_channel("rec.txt"), kListIo, kReading));
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.files.size(), 1u);  // nothing written
    EXPECT_TRUE(o.files["rec.txt"] == c.record);
  }
}

}  // namespace
}  // namespace rura::e2e
