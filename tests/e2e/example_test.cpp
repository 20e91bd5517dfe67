// The whole program on the bundled example record, against the files the
// independent reference wrote for it (tests/e2e/expected/).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e/expectations.h"
#include "e2e/program_run.h"

namespace rura::e2e {
namespace {

const std::string kSource = RURA_SOURCE_DIR;

TEST(Example, SyntheticRecordAtFivePercentDamping) {
  const std::string rec = read_file(kSource + "/examples/synthetic-record.txt");
  const std::string dir = kSource + "/tests/e2e/expected/synthetic-h0.05/";
  ASSERT_FALSE(rec.empty());
  Outcome o = run({{{"record.txt", rec}}, "record.txt\n0.05\nspectra.csv\n"});
  EXPECT_EQ(o.out, full_transcript(3000, "0.00999999978"));
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);
  ASSERT_EQ(o.files.size(), 3u);
  EXPECT_TRUE(o.files["Ground-Vel.csv"] == read_file(dir + "Ground-Vel.csv"));
  // Row by row, so that a difference names its period.
  std::istringstream got(o.files["spectra.csv"]), want(read_file(dir + "spectra.csv"));
  std::string g, w;
  int line = 0;
  while (std::getline(want, w)) {
    ++line;
    ASSERT_TRUE(std::getline(got, g)) << "spectra file ends at line " << line;
    EXPECT_EQ(g, w) << "line " << line;
  }
  EXPECT_FALSE(std::getline(got, g)) << "spectra file has more than " << line << " lines";
  EXPECT_EQ(line, 301);
}

}  // namespace
}  // namespace rura::e2e
