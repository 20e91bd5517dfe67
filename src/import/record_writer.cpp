#include "import/record_writer.h"

#include "import/float_text.h"
#include "os/os.h"
#include "record/record_layout.h"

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

std::string record_text(const ImportedRecord& record) {
  std::string text;
  for (const auto& h : record.header) text += quoted(h) + "\n";
  const std::size_t n = record.components.empty() ? 0 : record.components[0].size();
  text.reserve(text.size() + n * 48);
  const std::string zero = float_text(0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    text += float_text(static_cast<float>(static_cast<double>(i) * record.dt));
    for (std::size_t k = 0; k < static_cast<std::size_t>(record_layout::kComponents); ++k) {
      text += ' ';
      text += k < record.components.size() ? float_text(record.components[k][i]) : zero;
    }
    text += '\n';
  }
  return text;
}

Result<bool> write_replacing(const std::string& target, const std::string& text) {
  if (os::is_folder(target.c_str())) return failed{input_error(target + " is a folder; name a file with -o")};
  const std::string temporary = target + ".partial";
  if (os::Written w = os::write_file(temporary.c_str(), text); w.error != 0) {
    if (!w.created) return failed{input_error("cannot create " + temporary)};
    (void)os::remove_file(temporary.c_str());
    return failed{input_error("cannot write " + temporary + " (disk full?)")};
  }
  if (int e = os::rename_file(temporary.c_str(), target.c_str()); e != 0) {
    (void)os::remove_file(temporary.c_str());
    return failed{input_error("cannot rename " + temporary + " to " + target + ": " + os::error_text(e))};
  }
  return success(true);
}

}  // namespace rura::import
