#include "e2e/expectations.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace rura::e2e {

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
