// The rura-import command as a whole: options, messages, exit statuses and
// the files it leaves, each case in a fresh folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "import/import_run.h"
#include "os/os.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#define RURA_HAS_FORK 1
#endif

namespace rura::import {
namespace {

namespace fs = std::filesystem;

const std::string kPeerHead =
    "PEER NGA STRONG MOTION DATABASE RECORD\n"
    "Test, 01/02/2003, STA, H1\n"
    "ACCELERATION TIME HISTORY IN UNITS OF G\n";
// The same header for the second horizontal direction.
const std::string kPeerHeadH2 =
    "PEER NGA STRONG MOTION DATABASE RECORD\n"
    "Test, 01/02/2003, STA, H2\n"
    "ACCELERATION TIME HISTORY IN UNITS OF G\n";

// `head` with its component title `from` made `to`.
std::string edited_title(std::string head, const std::string& from, const std::string& to) {
  head.replace(head.find(", " + from + "\n"), from.size() + 3, ", " + to + "\n");
  return head;
}

class ImportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("rura-import-test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            // Runs of other builds may share the folder for temporary files.
            "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // Runs with the arguments, file names taken as names in the folder.
  int run(std::vector<std::string> args) {
    std::ostringstream out, err;
    int status = run_import(args, out, err);
    out_ = out.str();
    err_ = err.str();
    return status;
  }

  // Every file in the folder: name -> contents.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::directory_iterator(dir_)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      m[e.path().filename().string()] = s.str();
    }
    return m;
  }

  fs::path dir_;
  std::string out_, err_;
};

TEST_F(ImportRun, MalformedInputsWriteNothing) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> options;
    std::string message;  // after "rura-import: <path>"
  };
  const Case cases[] = {
      {"empty.csv", "", {}, ": the file is empty; if this is a PEER, K-NET, COSMOS, ESM, GeoNet, CSMIP or SMC file, name its format with --format"},
      {"truncated.AT2", kPeerHead + "NPTS= 4, DT= 0.01 SEC\n1 2 3\n", {}, ": NPTS says 4 samples but the file holds 3 values"},
      {"no-npts.AT2", kPeerHead + "DT= 0.01 SEC\n1 2 3\n", {"--format", "peer"},
       ":4: expected \"NPTS= n, DT= step SEC\" (or \"n step NPTS, DT\")"},
      {"word.csv", "0 1\n0.01 one\n", {}, ":2: \"one\" is not a number"},
      // A format no row reads: the column parser's finding, then that no
      // format recognised the file; named as columns, the finding alone.
      {"unknown.V9", "Strong motion, format 9\n  16  3  4\n 1.5 2.5\n", {},
       ":3: holds 2 columns, the first line of numbers 3; this file is in none of the formats read (PEER, K-NET, "
       "COSMOS, ESM, GeoNet, CSMIP or SMC) and does not read as delimited columns"},
      {"named.V9", "Strong motion, format 9\n  16  3  4\n 1.5 2.5\n", {"--format", "columns"},
       ":3: holds 2 columns, the first line of numbers 3"},
      {"knet.NS", "Origin Time       2000/01/01 00:00:00\nLat.              1\n", {},
       ":2: the header ends before its line 3 (\"Lon\")"},
      {"huge.csv", "0 1e39\n0.01 0\n", {}, ""},
      // Steps and counts a strong-motion record cannot have: refused before
      // a time or value leaves single precision.
      {"dt-huge.AT2", kPeerHead + "NPTS= 3, DT= 1e300 SEC\n1 2 3\n", {},
       ": the step 1e+300 s is outside the steps of a strong-motion record (0.0001 s to 1 s)"},
      {"dt-tiny.AT2", kPeerHead + "NPTS= 3, DT= 1e-300 SEC\n1 2 3\n", {},
       ": the step 1e-300 s is outside the steps of a strong-motion record (0.0001 s to 1 s)"},
      {"npts.AT2", kPeerHead + "NPTS= 1e12, DT= 0.01 SEC\n1 2 3\n", {},
       ":4: NPTS says 1e+12 samples, more than a record holds (at most 100000000)"},
      {"times.csv", "0 1\n1e-300 2\n2e-300 3\n", {},
       ": the step 1e-300 s is outside the steps of a strong-motion record (0.0001 s to 1 s)"},
      // One time mistyped: the step from first and last would be a tenth.
      {"typo.csv", "0 1\n0.01 2\n0.02 3\n0.3 4\n", {},
       ":2: the time strays from the regular step 0.1 s; the program needs equally spaced samples"},
      // The record layout cut inside its last number, and CR-only line ends.
      {"cut.txt", "\"a\"\n\"b\"\n\"c\"\n\"unit: cm/s2\"\n0 1 2 3\n0.01 4.7369", {},
       ": the file ends inside its last line (no line end): a number may be cut short"},
      {"cr.csv", "0 1\r0.01 2\r0.02 3\r", {},
       ": the lines end in CR alone (old Mac text), which is not read; save the file with LF or CR LF line ends"},
      // The scale factor contradicted by the peak the same header states.
      {"scale.NS",
       "Origin Time       2000/01/01 00:00:00\nLat.              36.000\nLon.              140.000\n"
       "Depth. (km)       10\nMag.              5.0\nStation Code      ABC001\nStation Lat.      36.1000\n"
       "Station Lon.      140.1000\nStation Height(m) 10\nRecord Time       2000/01/01 00:00:15\n"
       "Sampling Freq(Hz) 100Hz\nDuration Time(s)  0.02\nDir.              N-S\nScale Factor      6(gal)/4\n"
       "Max. Acc. (gal)   0.500\nLast Correction   2000/01/01 00:00:00\nMemo.             \n"
       "       1        3 \n",
       {},
       ":15: the samples (counts times the scale factor, less their mean) peak at 1.500 gal but the header "
       "states 0.500: the scale factor or the counts are damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, c.content);
    std::vector<std::string> args = c.options;
    args.push_back(path(c.name));
    args.push_back("-o");
    args.push_back(path("out.txt"));
    EXPECT_EQ(run(args), kBadInput);
    if (std::string(c.name) == "huge.csv") {
      EXPECT_EQ(err_, "rura-import: component column 2, sample 1: the value is too large for single precision\n");
    } else {
      EXPECT_EQ(err_, "rura-import: " + path(c.name) + c.message + "\n");
    }
    EXPECT_EQ(out_, "");
    EXPECT_EQ(files().count("out.txt"), 0u);
    EXPECT_EQ(files().count("out.txt.partial"), 0u);
  }
}

TEST_F(ImportRun, BadUsage) {
  write("a.csv", "0 1\n0.01 2\n");
  const std::string a = path("a.csv");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{}, "no input file named"},
      {{a, "--bogus"}, "unknown option --bogus"},
      {{a, "-o"}, "option -o needs a file name"},
      {{a, "--unit", "furlong"}, "unknown unit \"furlong\" (cm/s2, m/s2, mm/s2 or g)"},
      {{a, "--format", "sac"}, "unknown format \"sac\" (peer, knet, cosmos, esm, geonet, csmip, smc, record or columns)"},
      {{a, "--dt", "0"}, "--dt must be a positive number of seconds, not \"0\""},
      {{a, "--dt", "1e300"}, "--dt: the step 1e+300 s is outside the steps of a strong-motion record (0.0001 s to 1 s)"},
      {{a, "--dt", "1e-300"}, "--dt: the step 1e-300 s is outside the steps of a strong-motion record (0.0001 s to 1 s)"},
      {{a, "--columns", "2,x"}, "--columns takes column numbers from 1, as 2,3,4; not \"2,x\""},
      {{a, "--columns", "2,3,4,5"}, "--columns takes one to three column numbers"},
      {{a, "--start", "5", "--end", "2"}, "--end must come after --start"},
      {{a, "--window", "weak"}, "--window takes only \"strong\""},
      {{a, "-o", a}, "the output " + a + " is an input file; name another with -o"},
      {{a, a, a, a}, "4 files named; the program takes three components: name one to three files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(run(c.args), kBadUsage);
    const bool short_form = c.message.find("is an input file") != std::string::npos ||
                            c.message.find("files named") != std::string::npos;
    EXPECT_EQ(err_, "rura-import: " + c.message + (short_form ? "\n" : "\nTry 'rura-import --help'.\n"));
    EXPECT_EQ(files().size(), 1u);
  }
  EXPECT_EQ(run({"--help"}), kDone);
  EXPECT_NE(out_.find("Usage: rura-import [options] FILE..."), std::string::npos);
  EXPECT_EQ(run({"--version"}), kDone);
  // RURA_VERSION is the VERSION file, as the build reads it.
  EXPECT_EQ(out_, "rura-import " RURA_VERSION "\n");
}

TEST_F(ImportRun, WritesTheRecordLayout) {
  write("H1.AT2", kPeerHead + "NPTS= 3, DT= 0.02 SEC\n 1.0E-03 -2.0E-03  5.0E-01\n");
  write("H2.AT2", kPeerHeadH2 + "NPTS= 4, DT= 0.02 SEC\n 1.0E-03 -2.0E-03  5.0E-01 1\n");
  write("out.txt", "an older record, replaced\n");
  ASSERT_EQ(run({path("H1.AT2"), path("H2.AT2"), "-o", path("out.txt"), "--unit", "g"}), kDone);
  // A peak of 0.5 g reads 0.50 in the program's two decimals.
  EXPECT_EQ(err_,
            "rura-import: note: the components have 3, 4 samples; all are cut to the shortest, 3\n"
            "rura-import: note: the peak acceleration is 0.5 g (H1); the program writes velocities and spectra "
            "with two decimals, which keep fewer than three significant digits of it: with --unit m/s2 it "
            "reads 4.9 m/s2\n");
  EXPECT_EQ(out_, "rura-import: wrote " + path("out.txt") + ": 3 samples at dt = 0.02 s, 2 components, in g\n");
  EXPECT_EQ(files().at("out.txt"),
            "\"PEER NGA AT2: H1.AT2, H2.AT2\"\n"
            "\"event: Test, 01/02/2003; station: STA\"\n"
            "\"components: H1 (horizontal), H2 (horizontal), none (zeros)\"\n"
            "\"unit: g\"\n"
            "0 0.001 0.001 0\n"
            "0.02 -0.002 -0.002 0\n"
            "0.04 0.5 0.5 0\n");
  EXPECT_EQ(files().size(), 3u);  // no temporary file left
}

// Beside older outputs and leftover temporary names: the record replaces
// the older one whole, a leftover out.txt.partial (even an input of that
// name) is neither used nor removed, and a failed import replaces nothing.
TEST_F(ImportRun, OlderOutputsAndLeftoverTemporaryNames) {
  const std::string older(500, 'o');
  const std::string columns = "0 1\n0.01 2\n0.02 3\n";
  const std::string record =
      "\"columns: in.partial\"\n\"event and station not given\"\n\"components: column 2, none (zeros), none (zeros)\"\n"
      "\"unit: cm/s2\"\n0 1 0 0\n0.01 2 0 0\n0.02 3 0 0\n";
  struct Case {
    const char* what;
    std::map<std::string, std::string> before;
    std::vector<std::string> args;
    int status;
    std::map<std::string, std::string> after;
  };
  const Case cases[] = {
      {"an older, longer record and a leftover out.txt.partial",
       {{"in.partial", columns}, {"out.txt", older}, {"out.txt.partial", older}},
       {"in.partial", "-o", "out.txt"}, kDone,
       {{"in.partial", columns}, {"out.txt", record}, {"out.txt.partial", older}}},
      {"an input named in.partial, output in", {{"in.partial", columns}, {"in", older}},
       {"in.partial", "-o", "in"}, kDone, {{"in.partial", columns}, {"in", record}}},
      {"a failed import beside an older record", {{"in.partial", "0 1\n0.01 x\n"}, {"out.txt", older}},
       {"in.partial", "-o", "out.txt"}, kBadInput, {{"in.partial", "0 1\n0.01 x\n"}, {"out.txt", older}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& [name, text] : c.before) write(name, text);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(a == "-o" ? a : path(a));
    EXPECT_EQ(run(args), c.status) << err_;
    EXPECT_EQ(files(), c.after);
  }
}

// --describe: the record the files make, as JSON, by the import's own
// steps; nothing written, and an import's messages and exit statuses.
TEST_F(ImportRun, DescribesTheRecordTheFilesMake) {
  write("H1.AT2", kPeerHead + "NPTS= 3, DT= 0.02 SEC\n 1.0E-03 -2.0E-03  5.0E-01\n");
  write("UP.AT2", edited_title(kPeerHead, "H1", "UP") + "NPTS= 3, DT= 0.02 SEC\n 1 2 3\n");
  write("H2.AT2", kPeerHeadH2 + "NPTS= 3, DT= 0.02 SEC\n 1.0E-03 -2.0E-03  5.0E-01\n");
  ASSERT_EQ(run({"--describe", path("H1.AT2"), path("UP.AT2"), path("H2.AT2"), "--unit", "g"}), kDone);
  EXPECT_EQ(err_, "");
  // A path in JSON: on Windows its backslashes are doubled.
  const auto json_path = [&](const std::string& name) {
    std::string p;
    for (char c : path(name)) p += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return p;
  };
  EXPECT_EQ(out_,
            "{\"format\":\"PEER NGA AT2\",\"files\":[\"" + json_path("H1.AT2") + "\",\"" + json_path("UP.AT2") +
                "\",\"" + json_path("H2.AT2") +
                "\"],\"event\":\"Test, 01/02/2003\",\"station\":\"STA\",\"origin\":\"\",\"title\":\"\","
                "\"station_name\":\"STA\",\"latitude\":null,\"longitude\":null,\"magnitude\":null,"
                "\"magnitude_type\":\"\",\"dt\":0.02,"
                "\"samples\":3,\"duration\":0.04,\"unit\":\"g\",\n"
                " \"components\":[\n"
                "  {\"number\":1,\"name\":\"H1\",\"direction\":\"horizontal\",\"azimuth\":null,\"present\":true},\n"
                "  {\"number\":2,\"name\":\"UP\",\"direction\":\"vertical\",\"azimuth\":null,\"present\":true},\n"
                "  {\"number\":3,\"name\":\"H2\",\"direction\":\"horizontal\",\"azimuth\":null,\"present\":true}],\n"
                " \"horizontals\":[1,3]}\n");
  EXPECT_EQ(files().size(), 3u);  // nothing written
  // One component: the other two absent, no pair.
  ASSERT_EQ(run({"--describe", path("UP.AT2")}), kDone);
  EXPECT_NE(out_.find("{\"number\":2,\"name\":\"\",\"direction\":\"unknown\",\"azimuth\":null,\"present\":false}"),
            std::string::npos);
  EXPECT_NE(out_.find("\"horizontals\":null}"), std::string::npos);
  // What an import refuses, refused the same way.
  for (std::vector<std::string> args : {std::vector<std::string>{path("H1.AT2"), path("H1.AT2")},
                                        std::vector<std::string>{path("H1.AT2"), path("missing.AT2")},
                                        std::vector<std::string>{path("H1.AT2"), "--input-unit", "g", "--format", "peer"},
                                        std::vector<std::string>{"--format", "sac", path("H1.AT2")}}) {
    std::vector<std::string> import_args = args;
    import_args.insert(import_args.end(), {"-o", path("out.txt")});
    const int status = run(import_args);
    const std::string message = err_;
    args.insert(args.begin(), "--describe");
    EXPECT_EQ(run(args), status);
    EXPECT_NE(status, kDone);
    EXPECT_EQ(err_, message);
    EXPECT_EQ(out_, "");
  }
  EXPECT_EQ(files().size(), 3u);
}

// --columns picks and orders the components of every format; the options
// that shape delimited columns are refused, by one rule, for the formats
// that state what they set.
TEST_F(ImportRun, ColumnsOrderEveryFormatAndColumnOptionsStayWithColumns) {
  write("H1.AT2", kPeerHead + "NPTS= 2, DT= 0.02 SEC\n 1.0E-03 2.0E-03\n");
  write("UP.AT2", edited_title(kPeerHead, "H1", "UP") + "NPTS= 2, DT= 0.02 SEC\n 3.0E-03 4.0E-03\n");
  write("H2.AT2", kPeerHeadH2 + "NPTS= 2, DT= 0.02 SEC\n 5.0E-03 6.0E-03\n");
  const std::vector<std::string> three{path("H1.AT2"), path("UP.AT2"), path("H2.AT2")};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = three;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  ASSERT_EQ(run(with({"--columns", "1,3,2", "--unit", "g", "-o", path("out.txt")})), kDone);
  EXPECT_EQ(files().at("out.txt"),
            "\"PEER NGA AT2: H1.AT2, UP.AT2, H2.AT2\"\n\"event: Test, 01/02/2003; station: STA\"\n"
            "\"components: H1 (horizontal), H2 (horizontal), UP (vertical)\"\n\"unit: g\"\n"
            "0 0.001 0.005 0.003\n0.02 0.002 0.006 0.004\n");
  // The record in the program's layout is a format like the others.
  ASSERT_EQ(run({path("out.txt"), "--columns", "3", "-o", path("up.txt")}), kDone);
  EXPECT_EQ(files().at("up.txt"),
            "\"record: out.txt\"\n\"event: Test, 01/02/2003; station: STA\"\n"
            "\"components: UP (vertical), none (zeros), none (zeros)\"\n\"unit: cm/s2\"\n"
            "0 2.9419951 0 0\n0.02 3.92266 0 0\n");  // float(float(0.003) * 980.665)
  fs::remove(dir_ / "up.txt");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {with({"--columns", "4"}), "--columns 4: the files hold 3 components (1 = H1, 2 = UP, 3 = H2)"},
      {with({"--columns", "1,1"}), "--columns names component 1 twice"},
      {with({"--dt", "0.01"}), three[0] + ": --dt is for delimited columns; this PEER NGA AT2 file states its step"},
      {with({"--decimal-comma"}),
       three[0] + ": --decimal-comma is for delimited columns; this PEER NGA AT2 file states its numbers"},
      {with({"--input-unit", "g"}),
       three[0] + ": --input-unit is for delimited columns; this PEER NGA AT2 file states its unit"},
      {with({"--format", "peer", "--dt", "0.01"}), "--dt is for delimited columns; the other formats state their step"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", path("new.txt")});
    EXPECT_EQ(run(args), kBadUsage);
    EXPECT_EQ(err_, "rura-import: " + c.message + "\n");
    args.insert(args.begin(), "--describe");
    args.resize(args.size() - 2);
    EXPECT_EQ(run(args), kBadUsage);
    EXPECT_EQ(err_, "rura-import: " + c.message + "\n");
  }
  EXPECT_EQ(files().size(), 4u);  // the three inputs and out.txt
}

TEST_F(ImportRun, RefusedOutputs) {
  write("a.csv", "0 1\n0.01 2\n0.02 3\n");
  fs::create_directories(dir_ / "folder");
  EXPECT_EQ(run({path("a.csv"), "-o", path("folder")}), kBadInput);
  EXPECT_EQ(err_, "rura-import: " + path("folder") + " is a folder; name a file with -o\n");
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  // A window of one sample gives the program no step.
  EXPECT_EQ(run({path("a.csv"), "--start", "0.01", "--end", "0.015", "-o", path("out.txt")}), kBadInput);
  EXPECT_EQ(err_, "rura-import: the record holds 1 sample; the program finds its step from the first two\n");
  EXPECT_EQ(files().size(), 2u);
}

// A folder named as an input once ended the process with an uncaught
// exception; it is an input that cannot be read.
TEST_F(ImportRun, AFolderIsNoInput) {
  fs::create_directories(dir_ / "folder");
  EXPECT_EQ(run({path("folder"), "-o", path("out.txt")}), kBadInput);
  EXPECT_EQ(err_, "rura-import: " + path("folder") + ": is a folder, not a file\n");
  EXPECT_EQ(out_, "");
  EXPECT_EQ(files().size(), 1u);
#ifdef RURA_HAS_FORK
  // An endless device stops at the size limit, with no memory taken beyond it.
  EXPECT_EQ(run({"/dev/zero", "-o", path("out.txt")}), kBadInput);
  EXPECT_EQ(err_, "rura-import: /dev/zero: holds more than 64 MiB, the most an input may hold\n");
  EXPECT_EQ(files().size(), 1u);
#endif
}

TEST_F(ImportRun, ComponentsMustShareOneStep) {
  write("H1.AT2", kPeerHead + "NPTS= 2, DT= 0.02 SEC\n 1 2\n");
  write("H2.AT2", kPeerHead + "NPTS= 2, DT= 0.01 SEC\n 1 2\n");
  EXPECT_EQ(run({path("H1.AT2"), path("H2.AT2"), "-o", path("out.txt")}), kBadInput);
  EXPECT_EQ(err_, "rura-import: " + path("H2.AT2") + " has a step of 0.01 s but " + path("H1.AT2") +
                      " 0.02 s; the components must share one step (never resampled)\n");
  EXPECT_EQ(files().count("out.txt"), 0u);
}

// Column titles need not be directions: the same title twice is no
// direction repeated.
TEST_F(ImportRun, ColumnsMayRepeatATitle) {
  write("units.csv", "t,cm/s2,cm/s2\n0,1,2\n0.01,3,4\n");
  ASSERT_EQ(run({path("units.csv"), "-o", path("out.txt")}), kDone) << err_;
  EXPECT_EQ(files().at("out.txt"),
            "\"columns: units.csv\"\n\"event and station not given\"\n\"components: cm/s2, cm/s2, none (zeros)\"\n"
            "\"unit: cm/s2\"\n0 1 2 0\n0.01 3 4 0\n");
}

TEST_F(ImportRun, DefaultOutputNameBesideTheWorkingFolder) {
  write("quake.csv", "t a\n0 1\n0.01 2\n");
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  int status = run({"quake.csv"});
  fs::current_path(before);
  ASSERT_EQ(status, kDone) << err_;
  EXPECT_EQ(files().at("quake-record.txt"),
            "\"columns: quake.csv\"\n\"event and station not given\"\n\"components: a, none (zeros), none (zeros)\"\n"
            "\"unit: cm/s2\"\n0 1 0 0\n0.01 2 0 0\n");
}

// The name the command chooses: at most the 40 characters the program
// takes, printed, and never over a file that exists unless --force.
TEST_F(ImportRun, DefaultOutputNameFitsAndReplacesNothing) {
  const std::string record = "\"columns: RSN10590_ComalTX11-10-20_IU.CCM.BH1.00.csv\"\n\"event and station not given\"\n"
                             "\"components: a, none (zeros), none (zeros)\"\n\"unit: cm/s2\"\n0 1 0 0\n0.01 2 0 0\n";
  write("RSN10590_ComalTX11-10-20_IU.CCM.BH1.00.csv", "t a\n0 1\n0.01 2\n");
  // Cut after 29 characters, a separator left at the cut is dropped.
  const std::string separated = "abcdefghijklmnopqrstuvwxyz12_3456.csv";
  write(separated, "t a\n0 1\n0.01 2\n");
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  const int first = run({"RSN10590_ComalTX11-10-20_IU.CCM.BH1.00.csv"});
  const std::string first_out = out_;
  write("RSN10590_ComalTX11-10-20_IU.C-record.txt", "kept\n");
  const int again = run({"RSN10590_ComalTX11-10-20_IU.CCM.BH1.00.csv"});
  const std::string again_err = err_;
  const std::string kept = files().at("RSN10590_ComalTX11-10-20_IU.C-record.txt");
  const int forced = run({"RSN10590_ComalTX11-10-20_IU.CCM.BH1.00.csv", "--force"});
  const int cut = run({separated});
  const std::string cut_out = out_;
  fs::current_path(before);

  const std::string name = "RSN10590_ComalTX11-10-20_IU.C-record.txt";
  ASSERT_EQ(name.size(), 40u);
  EXPECT_EQ(first, kDone);
  EXPECT_EQ(first_out, "rura-import: wrote " + name + ": 2 samples at dt = 0.01 s, 1 component, in cm/s2\n");
  EXPECT_EQ(again, kBadUsage);
  EXPECT_EQ(again_err, "rura-import: " + name + " exists; name the record with -o, or replace it with --force\n");
  EXPECT_EQ(kept, "kept\n");
  EXPECT_EQ(forced, kDone);
  EXPECT_EQ(files().at(name), record);
  const std::string cut_name = "abcdefghijklmnopqrstuvwxyz12-record.txt";
  EXPECT_EQ(cut, kDone);
  EXPECT_EQ(cut_out, "rura-import: wrote " + cut_name + ": 2 samples at dt = 0.01 s, 1 component, in cm/s2\n");
  EXPECT_EQ(files().count(cut_name), 1u);
  EXPECT_EQ(files().size(), 4u);  // two inputs, two records
}

// 33001 samples at 0.01 s; sample energy 1 at samples 1000-1999 (from 0)
// or 32001-33000, 0 elsewhere.
std::string long_record(std::size_t from, std::size_t to) {
  std::string s;
  for (std::size_t i = 0; i <= 33000; ++i) s += (i >= from && i <= to) ? "1\n" : "0\n";
  return s;
}

TEST_F(ImportRun, LongRecordsAreRefusedWithTheirAriasInterval) {
  write("long.txt", long_record(1000, 1999));
  EXPECT_EQ(run({path("long.txt"), "--dt", "0.01", "-o", path("out.txt")}), kBadInput);
  // 5 % of 1000 units is reached at sample 1049, 95 % at 1949.
  EXPECT_EQ(err_,
            "rura-import: the record holds 33001 samples, more than the 33000 the program reads (329.99 s at this step).\n"
            "The 5-95 % Arias intensity interval runs from 10.49 s to 19.49 s.\n"
            "Cut a window with --start and --end (seconds), or keep the strongest part with --window strong.\n");
  EXPECT_EQ(files().count("out.txt"), 0u);
  // A window of 10 s to 20 s: samples 1000 to 2000.
  ASSERT_EQ(run({path("long.txt"), "--dt", "0.01", "--start", "10", "--end", "20", "-o", path("out.txt")}), kDone);
  EXPECT_NE(out_.find(": 1001 samples at dt = 0.01 s"), std::string::npos) << out_;
  EXPECT_EQ(files().at("out.txt").substr(0, 40), "\"columns: long.txt from 10 s\"\n\"event and");
}

// The program holds 33000 samples: a record of exactly that many is written
// whole; one more is refused (above).
TEST_F(ImportRun, ARecordOfTheProgramsCapacity) {
  std::string s;
  for (int i = 0; i < 33000; ++i) s += i == 32999 ? "7\n" : "0\n";
  write("full.txt", s);
  ASSERT_EQ(run({path("full.txt"), "--dt", "0.01", "-o", path("out.txt")}), kDone) << err_;
  EXPECT_EQ(out_, "rura-import: wrote " + path("out.txt") + ": 33000 samples at dt = 0.01 s, 1 component, in cm/s2\n");
  const std::string rec = files().at("out.txt");
  EXPECT_EQ(rec.substr(rec.size() - 14), "\n329.99 7 0 0\n");
}

// Times far beyond the record: the window's ends are the record's (no
// conversion of a huge sample index to an integer), or no sample is left.
TEST_F(ImportRun, WindowEndsFarBeyondTheRecord) {
  write("a.csv", "0 1\n0.01 2\n0.02 3\n");
  struct Case {
    std::vector<std::string> window;
    int status;
    std::string err;
  };
  const std::string none = "rura-import: the window from ";
  const Case cases[] = {
      {{"--start", "9.3e17"}, kBadInput, none + "9.3e+17 s holds no sample (the record lasts 0.02 s)\n"},
      {{"--start", "1e18"}, kBadInput, none + "1e+18 s holds no sample (the record lasts 0.02 s)\n"},
      {{"--start", "1e300"}, kBadInput, none + "1e+300 s holds no sample (the record lasts 0.02 s)\n"},
      {{"--end", "1e300"}, kDone, ""},
      {{"--end", "9.3e17"}, kDone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window[0] + " " + c.window[1]);
    std::vector<std::string> args = {path("a.csv"), "-o", path("out.txt")};
    args.insert(args.end(), c.window.begin(), c.window.end());
    EXPECT_EQ(run(args), c.status);
    EXPECT_EQ(err_, c.err);
    if (c.status == kDone) {
      EXPECT_EQ(files().at("out.txt").substr(files().at("out.txt").find("\n0 ")), "\n0 1 0 0\n0.01 2 0 0\n0.02 3 0 0\n");
      fs::remove(path("out.txt"));
    }
    EXPECT_EQ(files().size(), 1u);
  }
}

// A stem that ends in a separator keeps it when it needs no cut; a cut
// drops the separators it leaves at the end, but never the whole name.
TEST_F(ImportRun, DefaultNameOfAStemEndingInASeparator) {
  const std::pair<std::string, std::string> cases[] = {
      {"quake_.csv", "quake_-record.txt"},
      {"a-.csv", "a--record.txt"},
      {"b..csv", "b.-record.txt"},
      {std::string(40, '_') + ".csv", "_-record.txt"},
      {"abcdefghijklmnopqrstuvwxyz12-_.-3456.csv", "abcdefghijklmnopqrstuvwxyz12-record.txt"},
  };
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  for (const auto& [input, record] : cases) {
    SCOPED_TRACE(input);
    write(input, "t a\n0 1\n0.01 2\n");
    EXPECT_EQ(run({input}), kDone) << err_;
    EXPECT_EQ(out_, "rura-import: wrote " + record + ": 2 samples at dt = 0.01 s, 1 component, in cm/s2\n");
    EXPECT_EQ(files().count(record), 1u);
    fs::remove(dir_ / record);
    fs::remove(dir_ / input);
  }
  fs::current_path(before);
}

TEST_F(ImportRun, RecogniseNamesEachFilesFormat) {
  write("a.AT2", kPeerHead + "NPTS= 2, DT= 0.02 SEC\n 1 2\n");
  write("b.csv", "0 1\n0.01 2\n");
  write("r.txt", "\"PEER NGA AT2: a.AT2\"\n\"e\"\n\"c\"\n\"u\"\n0 1 0 0\n0.02 2 0 0\n");
  EXPECT_EQ(run({"--recognise", path("a.AT2"), path("b.csv"), path("r.txt")}), kDone);
  EXPECT_EQ(out_, "peer\ncolumns\nrecord\n");
  EXPECT_EQ(err_, "");
  EXPECT_EQ(run({"--recognise", path("missing.AT2")}), kBadInput);
  EXPECT_EQ(err_, "rura-import: " + path("missing.AT2") + ": cannot be read: No such file or directory\n");
  EXPECT_EQ(files().size(), 3u);
}

#ifdef RURA_HAS_FORK
// A write that fails part way (here: the file size limit, in a child
// process whose SIGXFSZ is left as it comes) leaves an older record as it
// was, and no temporary file.
TEST_F(ImportRun, AFailedWriteKeepsTheOlderRecord) {
  std::string s;
  for (int i = 0; i < 3000; ++i) s += std::to_string(i % 7) + ".25\n";
  write("long.txt", s);  // some 50 kB as a record
  write("out.txt", "an older record\n");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    os::remove_temporaries_on_stop();  // as main() does: the write fails with EFBIG
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::ostringstream out, err;
    const int status = run_import({path("long.txt"), "--dt", "0.01", "-o", path("out.txt")}, out, err);
    const bool said = err.str() == "rura-import: cannot write " + path("out.txt") + ": File too large\n";
    _exit(status == kBadInput && said && out.str().empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's status or message differs";
  EXPECT_EQ(files().at("out.txt"), "an older record\n");
  EXPECT_EQ(files().size(), 2u);
}
#endif

TEST_F(ImportRun, StrongestWindowOfALongRecord) {
  write("late.txt", long_record(32001, 33000));
  ASSERT_EQ(run({path("late.txt"), "--dt", "0.01", "--window", "strong", "-o", path("out.txt")}), kDone) << err_;
  EXPECT_NE(out_.find(": 33000 samples"), std::string::npos);
  const std::string rec = files().at("out.txt");
  EXPECT_EQ(rec.substr(0, 32), "\"columns: late.txt from 0.01 s\"\n");
  // The last sample of the window is the last of the record, time 32999 * 0.01.
  EXPECT_EQ(rec.substr(rec.size() - 14), "\n329.99 1 0 0\n");
}

}  // namespace
}  // namespace rura::import
