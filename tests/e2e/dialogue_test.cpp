// The console dialogue, its failures and the files a run leaves behind.
#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>

#include "e2e/expectations.h"
#include "e2e_config.h"
#include "e2e/program_run.h"
#include "support/run_diagnostic.h"

namespace rura::e2e {
namespace {

using rura::testing::console_stop;
using rura::testing::file_channel;
using rura::testing::kConsoleChannel;
using rura::testing::kListIo;
using rura::testing::kNameLine;
using rura::testing::kNoFormat;
using rura::testing::kReading;
using rura::testing::kWriting;
using rura::testing::stop_text;

// Four samples at a step of 0.5 s whose velocities are exact in binary:
// dy(i) = dy(i-1) + (ddy(i-1) + ddy(i)) * 0.25.
const std::string kRecord = record(
    "0.0 2 -4 0\n"
    "0.5 2 -4 1\n"
    "1.0 2 -4 2\n"
    "1.5 2 -4 3\n");
const std::string kVelocity = kVelocityHeader +
                              "  0.0000,    0.00,    0.00,    0.00\n"
                              "  0.5000,    1.00,   -2.00,    0.25\n"
                              "  1.0000,    2.00,   -4.00,    1.00\n"
                              "  1.5000,    3.00,   -6.00,    2.25\n";
const std::string kTranscript = full_transcript(4, "0.5");

const std::string& spectra_for(const std::string& damping) {
  static std::map<std::string, std::string> cache;
  auto it = cache.find(damping);
  if (it == cache.end()) it = cache.emplace(damping, reference_files(kRecord, damping).spectra).first;
  return it->second;
}

TEST(Dialogue, ReferenceAgreesWithTheHandComputedVelocities) {
  EXPECT_EQ(reference_files(kRecord, "0.05").velocity, kVelocity);
}

struct GoodRun {
  const char* name;
  std::string input;
  std::string out_file;  // where the spectra land
};

TEST(Dialogue, CompleteRuns) {
  const std::string forty(40, 'a');
  const GoodRun cases[] = {
      {"plain", "rec.txt\n0.05\nout.csv\n", "out.csv"},
      {"trailing blanks in names", "rec.txt   \n0.05\nout.csv  \n", "out.csv"},
      {"blank lines before the damping", "rec.txt\n\n  \n0.05\nout.csv\n", "out.csv"},
      {"text after the damping", "rec.txt\n0.05 is five percent\nout.csv\n", "out.csv"},
      {"CR LF answers", "rec.txt\r\n0.05\r\nout.csv\r\n", "out.csv"},
      {"last answer without a line end", "rec.txt\n0.05\nout.csv", "out.csv"},
      {"name of 40 characters", "rec.txt\n0.05\n" + forty + "\n", forty},
      {"name of 40 characters and blanks", "rec.txt\n0.05\n" + forty + "          \n", forty},
      {"name of 40 characters and CR LF", "rec.txt\n0.05\n" + forty + "\r\n", forty},
      {"damping in exponent form", "rec.txt\n5E-2\nout.csv\n", "out.csv"},
      // A comma after a number written with a point separates values.
      {"decimal point then a comma", "rec.txt\n0.05,0,5\nout.csv\n", "out.csv"},
      {"decimal point, blank, comma", "rec.txt\n0.05 ,1\nout.csv\n", "out.csv"},
      {"no digit before the point, then a comma", "rec.txt\n.05,5\nout.csv\n", "out.csv"},
      {"exponent form then a comma", "rec.txt\n5E-2,5\nout.csv\n", "out.csv"},
      {"spectra name with a comma", "rec.txt\n0.05\n0,5.csv\n", "0,5.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = run({{{"rec.txt", kRecord}}, c.input});
    expect_outcome(o, kTranscript, "", 0,
                   {{"rec.txt", kRecord}, {"Ground-Vel.csv", kVelocity},
                    {c.out_file, spectra_for("0.05")}});
  }
}

// A kernel name the build does not have is reported on standard error and
// left out; the run and its files are those of any other kernel.
TEST(Dialogue, UnknownKernelOverrideIsReportedAndChangesNoResult) {
  Outcome o = run_with_environment({{{"rec.txt", kRecord}}, "rec.txt\n0.05\nout.csv\n"},
                                   {"RURA_SWEEP_KERNEL=avx9"});
  // Which kernels a build has, and which it then uses, depends on the
  // machine: the line names them between these two pieces.
  const std::string head = "RURA_SWEEP_KERNEL: no sweep kernel \"avx9\" in this build (resp";
  EXPECT_EQ(o.err.substr(0, head.size()), head);
  EXPECT_NE(o.err.find("); using "), std::string::npos) << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  o.err.clear();
  expect_outcome(o, kTranscript, "", 0,
                 {{"rec.txt", kRecord}, {"Ground-Vel.csv", kVelocity}, {"out.csv", spectra_for("0.05")}});
}

TEST(Dialogue, ZeroDampingAlsoTypedWithASign) {
  for (const char* zero : {"0", "-0", "-0.0E0", "+0"}) {
    SCOPED_TRACE(zero);
    Outcome o = run({{{"rec.txt", kRecord}}, "rec.txt\n" + std::string(zero) + "\nout.csv\n"});
    expect_outcome(o, kTranscript, "", 0,
                   {{"rec.txt", kRecord}, {"Ground-Vel.csv", kVelocity},
                    {"out.csv", spectra_for("0")}});
  }
}

// A name line longer than 40 characters stops the run before any file is
// opened: cut to 40 it would name another file, which would be read,
// created or overwritten.
TEST(Dialogue, NamesLongerThanFortyCharactersStopTheRun) {
  const std::string forty(40, 'a');
  const std::string kept = "kept as it was\n";
  const std::string stop =
      stop_text("file name: more than 40 characters", kConsoleChannel, kNameLine, kReading);
  const struct {
    const char* name;
    std::string input;
    std::string out;
    std::map<std::string, std::string> files;  // besides rec.txt and the 40-character file
  } cases[] = {
      {"record name naming an existing file in its first 40", forty + ".txt\n", kRecordPrompt, {}},
      {"record name of 41 characters", forty + "b\n", kRecordPrompt, {}},
      {"record name with a blank inside the tail", forty + "  x\n", kRecordPrompt, {}},
      {"record name with a tab after the 40th", forty + "\t\n", kRecordPrompt, {}},
      {"record name of 40000 characters", std::string(40000, 'r') + "\n", kRecordPrompt, {}},
      {"record name without a line end", forty + "b", kRecordPrompt, {}},
      {"spectra name would overwrite another file", "rec.txt\n0.05\n" + forty + ".csv\n",
       kTranscript, {{"Ground-Vel.csv", kVelocity}}},
      {"spectra name in another folder", "rec.txt\n0.05\n" + forty + "/out.csv\n", kTranscript,
       {{"Ground-Vel.csv", kVelocity}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = run({{{"rec.txt", kRecord}, {forty, kept}}, c.input});
    auto files = c.files;
    files["rec.txt"] = kRecord;
    files[forty] = kept;
    expect_outcome(o, c.out, stop, 2, files);
  }
}

TEST(Dialogue, OutputFilesReplaceOlderLongerOnes) {
  const std::string old_lines(200000, 'x');
  Outcome o = run({{{"rec.txt", kRecord}, {"Ground-Vel.csv", old_lines}, {"out.csv", old_lines}},
                   "rec.txt\n0.05\nout.csv\n"});
  expect_outcome(o, kTranscript, "", 0,
                 {{"rec.txt", kRecord}, {"Ground-Vel.csv", kVelocity},
                  {"out.csv", spectra_for("0.05")}});
}

TEST(Dialogue, SpectraNameMayReplaceEarlierFiles) {
  // The record has been read and closed, the velocity file written and closed.
  Outcome o = run({{{"rec.txt", kRecord}}, "rec.txt\n0.05\nrec.txt\n"});
  expect_outcome(o, kTranscript, "", 0,
                 {{"rec.txt", spectra_for("0.05")}, {"Ground-Vel.csv", kVelocity}});
  o = run({{{"rec.txt", kRecord}}, "rec.txt\n0.05\nGround-Vel.csv\n"});
  expect_outcome(o, kTranscript, "", 0,
                 {{"rec.txt", kRecord}, {"Ground-Vel.csv", spectra_for("0.05")}});
}

TEST(Dialogue, SpectraToStandardOutput) {
  if (config::windows()) GTEST_SKIP() << "/dev/stdout names no device on Windows";
  Outcome o = run({{{"rec.txt", kRecord}}, "rec.txt\n0.05\n/dev/stdout\n"});
  expect_outcome(o, kTranscript + spectra_for("0.05"), "", 0,
                 {{"rec.txt", kRecord}, {"Ground-Vel.csv", kVelocity}});
}

struct FailedRun {
  const char* name;
  std::string input;
  std::string out;  // the transcript up to the failure
  std::string err;
  std::map<std::string, std::string> files;  // besides rec.txt
};

const std::string kMagnitude = "damping factor: magnitude must be less than 1 (5 % is 0.05)";

TEST(Dialogue, FailuresEndWithTheRunDiagnostic) {
  const std::string upto_damping = kRecordPrompt + count_line(4, "0.5") + kDampingPrompt;
  const std::map<std::string, std::string> velocity = {{"Ground-Vel.csv", kVelocity}};
  const FailedRun cases[] = {
      {"no console input", "", kRecordPrompt,
       stop_text("fmt: end of file", kConsoleChannel, kNameLine, kReading), {}},
      {"console ends at the damping", "rec.txt\n", upto_damping,
       console_stop("list in: end of file"), {}},
      {"console ends after blank lines", "rec.txt\n\n\n", upto_damping,
       console_stop("list in: end of file"), {}},
      {"damping is a word", "rec.txt\nabc\n", upto_damping,
       console_stop("invalid number: incomprehensible list input"), {}},
      {"damping with an empty repeat count", "rec.txt\n*5\n", upto_damping,
       console_stop("bad repetition count: incomprehensible list input"), {}},
      {"damping with a signed repeat count", "rec.txt\n-2*0.05\n", upto_damping,
       console_stop("bad repetition count: incomprehensible list input"), {}},
      {"damping exponent without digits", "rec.txt\n5e\n", upto_damping,
       console_stop("exponent field: incomprehensible list input"), {}},
      {"damping exponent too large", "rec.txt\n5e100000000\n", upto_damping,
       console_stop("exponent field: incomprehensible list input"), {}},
      {"damping is a slash", "rec.txt\n/\n", upto_damping,
       console_stop("damping factor: no value given"), {}},
      {"damping after a comma", "rec.txt\n,0.05\n", upto_damping,
       console_stop("damping factor: no value given"), {}},
      {"damping is a bare repeat", "rec.txt\n3*\n", upto_damping,
       console_stop("damping factor: no value given"), {}},
      {"negative damping", "rec.txt\n-0.05\n", upto_damping,
       console_stop("damping factor: must not be negative"), {}},
      {"smallest negative damping", "rec.txt\n-1e-45\n", upto_damping,
       console_stop("damping factor: must not be negative"), {}},
      {"largest negative damping", "rec.txt\n-0.99999994\n", upto_damping,
       console_stop("damping factor: must not be negative"), {}},
      {"damping of minus one", "rec.txt\n-1\n", upto_damping,
       console_stop(kMagnitude), {}},
      {"damping below minus one", "rec.txt\n-1.5\n", upto_damping,
       console_stop(kMagnitude), {}},
      {"negative damping beyond float range", "rec.txt\n-1e39\n", upto_damping,
       console_stop(kMagnitude), {}},
      {"damping of one", "rec.txt\n1\n", upto_damping,
       console_stop(kMagnitude), {}},
      {"damping above one", "rec.txt\n1.5\n", upto_damping,
       console_stop(kMagnitude), {}},
      {"damping beyond float range", "rec.txt\n1e39\n", upto_damping,
       console_stop(kMagnitude), {}},
      // Below 1 as typed, 1.0f once rounded (beyond 1 - 2^-25), either sign.
      {"damping that rounds to one", "rec.txt\n0.99999998\n", upto_damping,
       console_stop(kMagnitude), {}},
      {"damping that rounds to minus one", "rec.txt\n-0.99999998\n", upto_damping,
       console_stop(kMagnitude), {}},
      {"console ends at the spectra name", "rec.txt\n0.05\n", kTranscript,
       stop_text("fmt: end of file", kConsoleChannel, kNameLine, kReading), velocity},
      {"empty record name", "\n", kRecordPrompt,
       stop_text("open: null file name", file_channel(""), kNoFormat, kReading), {}},
      {"blank record name", "     \n", kRecordPrompt,
       stop_text("open: null file name", file_channel(""), kNoFormat, kReading), {}},
      {"empty spectra name", "rec.txt\n0.05\n\n", kTranscript,
       stop_text("open: null file name", file_channel(""), kNoFormat, kReading), velocity},
      {"record in a missing folder", "nodir/rec.txt\n", kRecordPrompt,
       stop_text("open: No such file or directory", file_channel("nodir/rec.txt"), kNoFormat,
                 kReading),
       {}},
      {"spectra in a missing folder", "rec.txt\n0.05\nnodir/out.csv\n", kTranscript,
       stop_text("open: No such file or directory", file_channel("nodir/out.csv"), kNoFormat,
                 kReading),
       velocity},
      {"misspelt record name leaves an empty file", "rex.txt\n", kRecordPrompt,
       stop_text("list in: end of file", file_channel("rex.txt"), kListIo, kReading),
       {{"rex.txt", ""}}},
      {"leading blank names another file", " rec.txt\n", kRecordPrompt,
       stop_text("list in: end of file", file_channel(" rec.txt"), kListIo, kReading),
       {{" rec.txt", ""}}},
      {"spectra to a full device", "rec.txt\n0.05\n/dev/full\n", kTranscript,
       stop_text("write: No space left on device", file_channel("/dev/full"), kNoFormat,
                 kWriting),
       velocity},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = run({{{"rec.txt", kRecord}}, c.input});
    auto files = c.files;
    files["rec.txt"] = kRecord;
    expect_outcome(o, c.out, c.err, 2, files);
  }
}

// A comma separates values, so "0,05" would read as 0 and the rest of the
// line would be ignored: an undamped run from an engineer who wrote 5 %
// with a decimal comma. An answer that begins with such a number stops the
// run before any file is written, whatever its value would have been.
TEST(Dialogue, DampingWithADecimalCommaStopsTheRun) {
  const std::string upto_damping = kRecordPrompt + count_line(4, "0.5") + kDampingPrompt;
  const std::string stop = console_stop("damping factor: decimal comma: type 0.05 for 5 %");
  const struct {
    const char* name;
    std::string answer;
  } cases[] = {
      {"five percent", "0,05\n"},
      {"fifty percent", "0,5\n"},
      {"one", "1,0\n"},
      {"negative", "-0,05\n"},
      {"with a plus sign", "+0,05\n"},
      {"two leading zeros", "00,5\n"},
      {"after blanks and a tab", "   \t0,05\n"},
      {"after blank lines", "\n  \n0,05\n"},
      {"followed by text", "0,05 is five percent\n"},
      {"followed by another value", "0,05,0.05\n"},
      {"CR LF", "0,05\r\n"},
      {"without a line end", "0,05"},
      {"before the spectra name", "0,05\nout.csv\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = run({{{"rec.txt", kRecord}}, "rec.txt\n" + c.answer});
    expect_outcome(o, upto_damping, stop, 2, {{"rec.txt", kRecord}});
  }
}

// Anything else after a leading number keeps its meaning: a value or a
// comma that is not followed by a digit.
TEST(Dialogue, CommasThatAreNotDecimalCommasKeepTheirMeaning) {
  const struct {
    const char* name;
    const char* answer;
    const char* damping;
  } cases[] = {
      {"zero and a comma", "0,\n", "0"},
      {"zero, comma, blank, digit", "0, 05\n", "0"},
      {"zero, comma, letter", "0,x\n", "0"},
      {"zero and a slash", "0/5\n", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = run({{{"rec.txt", kRecord}}, "rec.txt\n" + std::string(c.answer) + "out.csv\n"});
    expect_outcome(o, kTranscript, "", 0,
                   {{"rec.txt", kRecord}, {"Ground-Vel.csv", kVelocity},
                    {"out.csv", spectra_for(c.damping)}});
  }
}

TEST(Dialogue, FoldersInPlaceOfFiles) {
  // A record that is a folder opens (for reading) but cannot be read; on
  // Windows a folder cannot be opened as a file at all.
  Outcome o = run({{{"dir", kFolder}}, "dir\n"});
  expect_outcome(o, kRecordPrompt,
                 config::windows()
                     ? stop_text("open: Permission denied", file_channel("dir"), kNoFormat,
                                 kReading)
                     : stop_text("list in: Is a directory", file_channel("dir"), kListIo, kReading),
                 2, {{"dir", kFolder}});
  // An output file is never opened read-only, so a folder fails at once.
  const std::string refused = config::windows() ? "open: Permission denied" : "open: Is a directory";
  o = run({{{"rec.txt", kRecord}, {"dir", kFolder}}, "rec.txt\n0.05\ndir\n"});
  expect_outcome(o, kTranscript, stop_text(refused, file_channel("dir"), kNoFormat, kReading),
                 2, {{"rec.txt", kRecord}, {"Ground-Vel.csv", kVelocity}, {"dir", kFolder}});
  // The velocity file's open follows a list line on the console.
  o = run({{{"rec.txt", kRecord}, {"Ground-Vel.csv", kFolder}}, "rec.txt\n0.05\nout.csv\n"});
  expect_outcome(o, kRecordPrompt + count_line(4, "0.5") + kDampingPrompt + kVelocityLines,
                 stop_text(refused, file_channel("Ground-Vel.csv"), kListIo, kWriting), 2,
                 {{"rec.txt", kRecord}, {"Ground-Vel.csv", kFolder}});
}

// An endless record (/dev/zero: no line end ever) ends with a message once
// a line passes 1 MiB, instead of taking memory until the process dies.
TEST(Dialogue, AnEndlessRecordIsRefused) {
  if (config::windows()) GTEST_SKIP() << "no /dev/zero on Windows";
  Outcome o = run({{}, "/dev/zero\n"});
  expect_outcome(o, kRecordPrompt,
                 stop_text("list in: a line longer than 1 MiB", file_channel("/dev/zero"), kListIo,
                           kReading),
                 2, {});
}

struct Signalled {
  const char* name;
  int signal;
  std::string input;
  std::string wait_for;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;
};

TEST(Dialogue, InterruptAndTerminationAtAPrompt) {
  const std::string upto_damping = kRecordPrompt + count_line(4, "0.5") + kDampingPrompt;
  const Signalled cases[] = {
      {"interrupt at the record prompt", SIGINT, "", kRecordPrompt, kRecordPrompt, "Interrupt\n",
       {{"rec.txt", kRecord}}},
      {"interrupt at the damping prompt", SIGINT, "rec.txt\n", upto_damping, upto_damping,
       "Interrupt\n", {{"rec.txt", kRecord}}},
      {"termination at the damping prompt", SIGTERM, "rec.txt\n", upto_damping, upto_damping,
       "Killed\n", {{"rec.txt", kRecord}}},
      {"termination at the spectra prompt", SIGTERM, "rec.txt\n0.05\n", kTranscript, kTranscript,
       "Killed\n", {{"rec.txt", kRecord}, {"Ground-Vel.csv", kVelocity}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Wine ends a program on SIGTERM without a console control event.
    if (config::windows() && c.signal == SIGTERM) continue;
    Outcome o = run_and_signal({{{"rec.txt", kRecord}}, c.input}, c.wait_for, c.signal);
    expect_outcome(o, c.out, c.err, 1, c.files);
  }
}

}  // namespace
}  // namespace rura::e2e
