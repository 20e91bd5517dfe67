// End to end: each format's fixture imported by rura-import, then run
// through rura-vUv, gives the same console output, velocity file and
// spectra, byte for byte, as the same motion written directly in the record
// layout (fixtures/direct-*.txt, written from the motion by
// make_fixtures.py, not by the importer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string fixture(const std::string& name) { return std::string(RURA_IMPORT_FIXTURES) + "/" + name; }

fs::path fresh_folder(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("rura-import-e2e-" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

int shell(const std::string& command) { return std::system(command.c_str()); }

struct ProgramRun {
  int status = -1;
  std::string out, err, velocity, spectra;
};

// The program in `folder` on `record`, damping 0.05.
ProgramRun run_program(const fs::path& folder, const fs::path& record) {
  fs::copy_file(record, folder / "rec.txt", fs::copy_options::overwrite_existing);
  std::ofstream(folder / "answers") << "rec.txt\n0.05\nspectra.csv\n";
  ProgramRun r;
  r.status = shell("cd '" + folder.string() + "' && '" RURA_PROGRAM "' < answers > stdout 2> stderr");
  r.out = read(folder / "stdout");
  r.err = read(folder / "stderr");
  r.velocity = read(folder / "Ground-Vel.csv");
  r.spectra = read(folder / "spectra.csv");
  return r;
}

struct Case {
  const char* name;
  std::vector<std::string> files;    // fixtures
  std::vector<std::string> options;
  const char* direct;             // the same motion in the record layout
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ImportThenRun : public ::testing::TestWithParam<Case> {};

TEST_P(ImportThenRun, SameSpectraAsTheMotionWrittenDirectly) {
  const Case& c = GetParam();
  fs::path folder = fresh_folder(c.name);
  std::string command = "'" RURA_IMPORT "'";
  for (const auto& f : c.files) command += " '" + fixture(f) + "'";
  for (const auto& o : c.options) command += " '" + o + "'";
  command += " -o '" + (folder / "imported.txt").string() + "' > '" + (folder / "import-out").string() + "' 2> '" +
             (folder / "import-err").string() + "'";
  ASSERT_EQ(shell(command), 0) << read(folder / "import-err");
  EXPECT_EQ(read(folder / "import-err"), "");

  fs::create_directories(folder / "imported");
  fs::create_directories(folder / "direct");
  ProgramRun imported = run_program(folder / "imported", folder / "imported.txt");
  ProgramRun direct = run_program(folder / "direct", fixture(c.direct));
  EXPECT_EQ(direct.status, 0) << direct.err;
  EXPECT_EQ(imported.status, direct.status);
  EXPECT_EQ(imported.out, direct.out);
  EXPECT_EQ(imported.err, direct.err);
  EXPECT_FALSE(direct.velocity.empty());
  EXPECT_TRUE(imported.velocity == direct.velocity) << "Ground-Vel.csv differs";
  EXPECT_FALSE(direct.spectra.empty());
  EXPECT_TRUE(imported.spectra == direct.spectra) << "spectra differ";
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ImportThenRun,
    ::testing::Values(
        Case{"peer", {"FIX-H1.AT2", "FIX-H2.AT2", "FIX-UP.AT2"}, {}, "direct-peer-cm.txt"},
        Case{"peer_two_files", {"FIX-H1.AT2", "FIX-H2.AT2"}, {}, "direct-peer-two.txt"},
        Case{"knet", {"FIX0010001010000.NS", "FIX0010001010000.EW", "FIX0010001010000.UD"}, {}, "direct-cm.txt"},
        Case{"kiknet", {"FIXH010001010000.NS2", "FIXH010001010000.EW2", "FIXH010001010000.UD2"}, {}, "direct-cm.txt"},
        Case{"cosmos", {"FIX.V2c"}, {}, "direct-cm.txt"},
        Case{"esm",
             {"XX.FIX..HNN.D.20000101.000000.C.ACC.ASC", "XX.FIX..HNE.D.20000101.000000.C.ACC.ASC",
              "XX.FIX..HNZ.D.20000101.000000.C.ACC.ASC"},
             {},
             "direct-cm.txt"},
        Case{"geonet", {"20000101_000000_FIX_20.V2A"}, {}, "direct-cm.txt"},
        Case{"csmip", {"FIX.V2"}, {}, "direct-cm.txt"},
        Case{"smc", {"FIX0A.smc", "FIX0B.smc", "FIX0C.smc"}, {}, "direct-cm.txt"},
        Case{"spreadsheet", {"spreadsheet.csv"}, {}, "direct-cm.txt"},
        Case{"semicolons", {"semicolons.csv"}, {"--decimal-comma"}, "direct-cm.txt"},
        Case{"no_time_column", {"no-time.txt"}, {"--dt", "0.01"}, "direct-cm.txt"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Without -o, a long input name gives a record name the program opens.
TEST(ImportThenRun, DefaultNameOfALongInputOpensInTheProgram) {
  fs::path folder = fresh_folder("default-name");
  const std::string input = "RSN10590_ComalTX11-10-20_IU.CCM.BH1.00.AT2";
  fs::copy_file(fixture("FIX-H1.AT2"), folder / input);
  ASSERT_EQ(shell("cd '" + folder.string() + "' && '" RURA_IMPORT "' '" + input + "' > import-out 2> import-err"), 0)
      << read(folder / "import-err");
  const std::string name = "RSN10590_ComalTX11-10-20_IU.C-record.txt";  // 40 characters
  EXPECT_EQ(read(folder / "import-out"),
            "rura-import: wrote " + name + ": 16 samples at dt = 0.01 s, 1 component, in cm/s2\n");
  std::ofstream(folder / "answers") << name << "\n0.05\nspectra.csv\n";
  EXPECT_EQ(shell("cd '" + folder.string() + "' && '" RURA_PROGRAM "' < answers > stdout 2> stderr"), 0)
      << read(folder / "stdout") << read(folder / "stderr");
  EXPECT_EQ(read(folder / "stderr"), "");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Ground-Vel.csv", name, input, "answers", "import-err", "import-out",
                                            "spectra.csv", "stderr", "stdout"}));
  EXPECT_FALSE(read(folder / "spectra.csv").empty());
  fs::remove_all(folder);
}

// What each format states of its station and event, as --describe gives it
// (the values as the fixtures' headers write them), and the shared records'
// own headers where they are there.
struct Facts {
  const char* name;
  std::vector<std::string> files;
  const char* facts;  // the --describe keys from "station_name" to "magnitude_type"
};

// In a folder of its own for each `tag` (the tests run side by side).
std::string described_facts(const std::string& tag, const std::vector<std::string>& files,
                            const std::vector<std::string>& options = {}) {
  fs::path folder = fresh_folder("describe-" + tag);
  std::string command = "'" RURA_IMPORT "' --describe";
  for (const auto& f : files) command += " '" + f + "'";
  for (const auto& o : options) command += " " + o;
  EXPECT_EQ(shell(command + " > '" + (folder / "out").string() + "' 2> '" + (folder / "err").string() + "'"), 0)
      << read(folder / "err");
  const std::string out = read(folder / "out");
  fs::remove_all(folder);
  const std::size_t from = out.find("\"station_name\":"), to = out.find(",\"dt\":");
  return from == std::string::npos || to == std::string::npos || to < from ? out : out.substr(from, to - from);
}

TEST(DescribeFacts, EachFormatStatesItsStationAndEvent) {
  const Facts table[] = {
      {"K-NET", {"FIX0010001010000.NS", "FIX0010001010000.EW", "FIX0010001010000.UD"},
       R"("station_name":"FIX001","latitude":36.1,"longitude":140.1,"magnitude":5,"magnitude_type":"")"},
      {"KiK-net", {"FIXH010001010000.NS2", "FIXH010001010000.EW2"},
       R"("station_name":"FIX001","latitude":36.1,"longitude":140.1,"magnitude":5,"magnitude_type":"")"},
      {"ESM", {"XX.FIX..HNE.D.20000101.000000.C.ACC.ASC", "XX.FIX..HNN.D.20000101.000000.C.ACC.ASC"},
       R"("station_name":"Fixture Station","latitude":36.1,"longitude":140.1,"magnitude":5,"magnitude_type":"ML")"},
      {"GeoNet", {"20000101_000000_FIX_20.V2A"},  // 36 06 00S
       R"("station_name":"Fixture Station","latitude":-36.1,"longitude":140.1,"magnitude":5,"magnitude_type":"M")"},
      {"COSMOS", {"FIX.V2c"},
       R"("station_name":"Fixture Station","latitude":36.1,"longitude":140.1,"magnitude":5,"magnitude_type":"M")"},
      {"CSMIP", {"FIX.V2"},
       R"("station_name":"Fixture Station","latitude":36.1,"longitude":140.1,"magnitude":5,"magnitude_type":"ML")"},
      {"SMC", {"FIX0A.smc", "FIX0B.smc", "FIX0C.smc"},
       R"("station_name":"Fixture Station","latitude":36.1,"longitude":140.1,"magnitude":5,"magnitude_type":"Mw")"},
      {"PEER", {"FIX-H1.AT2"},  // the title names the station; no coordinates, no magnitude
       R"("station_name":"FIX","latitude":null,"longitude":null,"magnitude":null,"magnitude_type":"")"},
      {"columns", {"spreadsheet.csv"},
       R"("station_name":"","latitude":null,"longitude":null,"magnitude":null,"magnitude_type":"")"},
  };
  for (const Facts& f : table) {
    SCOPED_TRACE(f.name);
    std::vector<std::string> paths;
    for (const auto& n : f.files) paths.push_back(fixture(n));
    EXPECT_EQ(described_facts(std::string("fixture-") + f.name, paths), f.facts);
  }
}

// The same on the shared records of each format, as their providers wrote
// them: a "shared" folder beside the project (or beside a folder above it,
// for a worktree); skipped where there is none.
TEST(DescribeFacts, TheSharedRecordsOfEachFormat) {
  fs::path shared;
  for (fs::path up = fs::absolute(RURA_IMPORT_FIXTURES); up.has_relative_path(); up = up.parent_path())
    if (fs::is_directory(up / "shared" / "records" / "formats")) {
      shared = up / "shared" / "records" / "formats";
      break;
    }
  if (shared.empty()) GTEST_SKIP() << "../shared/records/formats is absent; the real files are not checked";
  const Facts table[] = {
      {"knet", {"AOM0011801241951.NS", "AOM0011801241951.EW", "AOM0011801241951.UD"},
       R"("station_name":"AOM001","latitude":41.5267,"longitude":140.9244,"magnitude":6.2,"magnitude_type":"")"},
      {"esm", {"HI.ARS1..HNE.D.20190728.160908.C.ACC.ASC", "HI.ARS1..HNN.D.20190728.160908.C.ACC.ASC"},
       R"("station_name":"Town Hall,Argos,Argolis,Peloponnese","latitude":37.6349,"longitude":22.7293,)"
       R"("magnitude":4.6,"magnitude_type":"ML")"},
      {"geonet", {"20180212_211557_WPWS_20.V2A"},  // 39 56 38S 176 35 04E
       R"("station_name":"Waipawa District Council","latitude":-39.9438888889,"longitude":176.584444444,)"
       R"("magnitude":4.17,"magnitude_type":"M")"},
      {"cosmos", {"us1000hyfh_akbmrp_AKBMR--n.1000hyfh.BNZ.--.acc.V2c"},
       R"("station_name":"Bremner River, AK, USA","latitude":60.9677,"longitude":-144.6051,"magnitude":7,)"
       R"("magnitude_type":"Mw")"},
      {"dmg", {"CE58667.V2"},  // "ML:  To be determined."
       R"("station_name":"Concord - Clayton & Ellis","latitude":37.973,"longitude":-122.038,"magnitude":null,)"
       R"("magnitude_type":"")"},
      {"smc", {"0111a.smc", "0111b.smc", "0111c.smc"},
       R"("station_name":"San Francisco, 1295 Shafter, F","latitude":37.728,"longitude":-122.385,"magnitude":7.1,)"
       R"("magnitude_type":"Mw")"},
      {"peer", {"RSN10590_ComalTX11-10-20_IU.CCM.BH1.00.AT2"},
       R"("station_name":"CCM","latitude":null,"longitude":null,"magnitude":null,"magnitude_type":"")"},
  };
  for (const Facts& f : table) {
    SCOPED_TRACE(f.name);
    std::vector<std::string> paths;
    for (const auto& n : f.files) paths.push_back((shared / f.name / n).string());
    EXPECT_EQ(described_facts(std::string("shared-") + f.name, paths, {"--window", "strong"}), f.facts);
  }
}

}  // namespace
