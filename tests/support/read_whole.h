// The bytes of a file as they are on disk.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace rura::testing {

// Empty when the file cannot be opened.
inline std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace rura::testing
