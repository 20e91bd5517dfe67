#include "import/fixed_fields.h"

#include <algorithm>
#include <string>

#include "import/text_scan.h"

namespace rura::import {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t right_end(std::string_view line) {
  std::size_t n = line.size();
  while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t' || line[n - 1] == '\r')) --n;
  return n;
}

FieldBlock failure(std::size_t line_index, std::string message) {
  FieldBlock b;
  b.error = {static_cast<int>(line_index + 1), std::move(message)};
  return b;
}

}  // namespace

std::optional<FieldLayout> fortran_layout(std::string_view text) {
  std::size_t open = text.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  std::size_t i = open + 1, j = i;
  while (j < text.size() && is_digit(text[j])) ++j;
  int per_line = 1;
  if (j > i) {
    if (j - i > 3) return std::nullopt;
    per_line = static_cast<int>(*parse_integer(text.substr(i, j - i)));
  }
  if (j >= text.size() || std::string_view("IEFGDiefgd").find(text[j]) == std::string_view::npos)
    return std::nullopt;
  i = ++j;
  while (j < text.size() && is_digit(text[j])) ++j;
  if (j == i || j - i > 3) return std::nullopt;
  int width = static_cast<int>(*parse_integer(text.substr(i, j - i)));
  if (per_line < 1 || per_line > 100 || width < 1 || width > 100) return std::nullopt;
  return FieldLayout{per_line, width};
}

std::optional<long> whole_number(double value) {
  if (!(value >= -2e9 && value <= 2e9) || value != static_cast<double>(static_cast<long>(value))) return std::nullopt;
  return static_cast<long>(value);
}

long lines_for(long count, FieldLayout layout) {
  return count <= 0 ? 0 : (count + layout.per_line - 1) / layout.per_line;
}

FieldBlock read_fields(const std::vector<std::string_view>& lines, std::size_t first, long count,
                       FieldLayout layout, std::vector<double>& out, std::string_view what) {
  const std::string noun(what.empty() ? std::string_view("values") : what);
  long read = 0;
  std::size_t i = first;
  while (read < count) {
    if (i >= lines.size()) {
      FieldBlock b;
      b.error = {0, "the file ends after " + std::to_string(read) + " of the " + std::to_string(count) + " " +
                        noun + " its header announces"};
      return b;
    }
    std::string_view line = lines[i];
    const std::string_view start = trim(line);
    if (!start.empty() && !is_digit(start[0]) && std::string_view("+-.").find(start[0]) == std::string_view::npos)
      return failure(i, "the data end after " + std::to_string(read) + " of the " + std::to_string(count) + " " +
                            noun + " the header announces");
    const long here = std::min<long>(layout.per_line, count - read);
    const std::size_t width = static_cast<std::size_t>(layout.width);
    const std::size_t end = right_end(line);
    for (long k = 0; k < here; ++k) {
      const std::size_t from = static_cast<std::size_t>(k) * width;
      if (end <= from) {
        return failure(i, "the line holds " + std::to_string(k) + " of the " + std::to_string(here) +
                              " values it should (" + std::to_string(count) + " " + noun + ", " +
                              std::to_string(layout.per_line) + " to a line): a line cut short, or a count that disagrees with the data");
      }
      if (end < from + width) {
        return failure(i, "the line ends inside its value " + std::to_string(k + 1) + " (\"" +
                              shown(trim(line.substr(from))) + "\"): a number cut short");
      }
      const std::string_view field = trim(line.substr(from, width));
      if (field.empty()) return failure(i, "value " + std::to_string(k + 1) + " of the line is blank");
      auto v = parse_number(field);
      if (!v) return failure(i, "\"" + shown(field) + "\" is not a number");
      out.push_back(*v);
    }
    read += here;
    if (end > static_cast<std::size_t>(here) * width)
      return failure(i, "the line holds more than the " + std::to_string(here) +
                            " values the count leaves for it: the count (" + std::to_string(count) + " " + noun +
                            ") disagrees with the data");
    ++i;
  }
  FieldBlock b;
  b.ok = true;
  b.next = i;
  return b;
}

}  // namespace rura::import
