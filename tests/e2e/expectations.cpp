#include "e2e/expectations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace rura::e2e {

void expect_files(const Outcome& got, const std::map<std::string, std::string>& files) {
  EXPECT_EQ(got.files.size(), files.size());
  for (const auto& [name, text] : files) {
    auto it = got.files.find(name);
    if (it == got.files.end()) {
      ADD_FAILURE() << "missing file " << name;
    } else {
      EXPECT_TRUE(it->second == text) << "file " << name << " differs; got:\n"
                                      << it->second.substr(0, 400);
    }
  }
  for (const auto& [name, text] : got.files)
    if (!files.count(name)) ADD_FAILURE() << "unexpected file " << name;
}

void expect_outcome(const Outcome& got, const std::string& out, const std::string& err, int status,
                    const std::map<std::string, std::string>& files) {
  EXPECT_EQ(got.out, out);
  EXPECT_EQ(got.err, err);
  EXPECT_EQ(got.status, status);
  expect_files(got, files);
}

ReferenceFiles reference_files(const std::string& plain_record, const std::string& damping) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "rura-ref-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  fs::path dir = tmpl;
  std::ofstream(dir / "record.txt", std::ios::binary) << plain_record;
  std::string cmd = std::string("python3 ") + RURA_SOURCE_DIR + "/tools/reference_outputs.py " +
                    (dir / "record.txt").string() + " " + damping + " " + dir.string();
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("reference failed: " + cmd);
  ReferenceFiles r{read_file((dir / "Ground-Vel.csv").string()),
                   read_file((dir / "spectra.csv").string())};
  fs::remove_all(dir);
  return r;
}

}  // namespace rura::e2e
