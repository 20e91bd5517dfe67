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

}  // namespace
