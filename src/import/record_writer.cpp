#include "import/record_writer.h"

#include <fstream>
#include <system_error>

#include "import/float_text.h"

namespace rura::import {

std::string quoted(const std::string& text) {
  std::string q = "\"";
  for (char c : text) {
    if (c == '"') {
      q += "\"\"";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      q += ' ';
    } else {
      q += c;
    }
  }
  return q + "\"";
}

std::string record_text(const OutputRecord& record) {
  std::string text;
  for (const auto& h : record.header) text += quoted(h) + "\n";
  const std::size_t n = record.acc[0].size();
  text.reserve(text.size() + n * 48);
  for (std::size_t i = 0; i < n; ++i) {
    text += float_text(static_cast<float>(static_cast<double>(i) * record.dt));
    for (const auto& component : record.acc) {
      text += ' ';
      text += float_text(component[i]);
    }
    text += '\n';
  }
  return text;
}

bool write_replacing(const std::filesystem::path& target, const std::string& text, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code probe;
  if (fs::is_directory(target, probe)) {
    error = target.string() + " is a folder; name a file with -o";
    return false;
  }
  fs::path temporary = target;
  temporary += ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot create " + temporary.string();
      return false;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      error = "cannot write " + temporary.string() + " (disk full?)";
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (ec) {
    // Some systems refuse to rename over an existing file.
    std::error_code ignored;
    fs::remove(target, ignored);
    ec.clear();
    fs::rename(temporary, target, ec);
  }
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    error = "cannot rename " + temporary.string() + " to " + target.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace rura::import
