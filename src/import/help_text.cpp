#include "import/help_text.h"

#include <algorithm>

namespace rura::import {

std::string help_option(std::string_view option, std::string_view text, std::size_t column, std::size_t width) {
  std::string out(option);
  out.resize(std::max(out.size() + 1, column), ' ');
  std::size_t line = out.size();
  bool first = true;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    if (!first && line + 1 + word.size() > width) {
      out += "\n" + std::string(column, ' ');
      line = column;
      first = true;
    }
    if (!first) {
      out += ' ';
      ++line;
    }
    out += word;
    line += word.size();
    first = false;
    at = end + 1;
  }
  return out + "\n";
}

}  // namespace rura::import
