#include "import/record_writer.h"

#include <cerrno>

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

std::string output_failure_text(const std::string& target, const os::OutputFailure& f) {
  const std::string reason = os::error_text(f.error);
  switch (f.step) {
    case os::OutputStep::create:
      if (f.error == EISDIR) return target + " is a folder; name a file with -o";
      return "cannot create " + target + ": " + reason;
    case os::OutputStep::write: return "cannot write " + target + ": " + reason;
    case os::OutputStep::replace: return "cannot replace " + target + ": " + reason;
    case os::OutputStep::none: break;
  }
  return "";
}

Result<bool> write_replacing(const std::string& target, const std::string& text) {
  const os::OutputFailure f = os::write_outputs({os::Output{target, os::kNoFile, text}});
  if (f.step != os::OutputStep::none) return failed{input_error(output_failure_text(target, f))};
  return success(true);
}

}  // namespace rura::import
