#include "import/delimited_columns.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "import/text_scan.h"
#include "import/time_step.h"

namespace rura::import {
namespace {

constexpr std::string_view kWidthMismatch = " columns, the first line of numbers ";
constexpr std::string_view kDecimalCommaHint = " (decimal commas need --decimal-comma)";

// Splits one line into fields; false when two separators meet with no
// field between them (an empty field).
bool split_fields(std::string_view line, bool decimal_comma, std::vector<std::string_view>& fields) {
  fields.clear();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  auto hard = [&](char c) { return c == ';' || (c == ',' && !decimal_comma); };
  std::size_t i = 0;
  bool need_field = false;  // a hard separator was just passed
  while (true) {
    while (i < line.size() && blank(line[i])) ++i;
    if (i == line.size()) return true;  // a trailing separator is forgiven
    if (hard(line[i])) {
      if (need_field || fields.empty()) return false;
      need_field = true;
      ++i;
      continue;
    }
    std::size_t start = i;
    while (i < line.size() && !blank(line[i]) && !hard(line[i])) ++i;
    fields.push_back(line.substr(start, i - start));
    need_field = false;
  }
}

}  // namespace

ParseResult parse_delimited_columns(std::string_view content, const ColumnOptions& options) {
  auto lines = split_lines(content);
  const bool has_time = !(options.dt > 0);
  std::vector<std::string_view> fields, titles;
  std::vector<std::vector<double>> rows;
  std::vector<int> row_line;
  int width = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line_no = static_cast<int>(i + 1);
    if (trim(lines[i]).empty()) continue;
    if (!split_fields(lines[i], options.decimal_comma, fields))
      return parse_failure(line_no, "an empty field between two separators");
    std::vector<double> values;
    for (std::string_view field : fields) {
      auto v = parse_number(field, options.decimal_comma);
      if (!v) {
        if (rows.empty()) break;  // still in the title lines
        return parse_failure(line_no, "\"" + shown(field) + "\" is not a number" +
                                          (field.find(',') != std::string_view::npos && !options.decimal_comma
                                               ? " (decimal commas need --decimal-comma)"
                                               : ""));
      }
      values.push_back(*v);
    }
    if (values.size() != fields.size()) {
      titles = fields;
      continue;
    }
    if (width < 0) width = static_cast<int>(values.size());
    if (static_cast<int>(values.size()) != width)
      return parse_failure(line_no, "holds " + std::to_string(values.size()) + std::string(kWidthMismatch) +
                                        std::to_string(width) +
                                        (!options.decimal_comma && lines[i].find(',') != std::string_view::npos
                                             ? std::string(kDecimalCommaHint)
                                             : std::string()));
    rows.push_back(std::move(values));
    row_line.push_back(line_no);
  }
  if (rows.empty()) return parse_failure(0, lines.empty() ? "the file is empty" : "the file holds no line of numbers");

  std::vector<int> columns = options.columns;
  if (columns.empty()) {
    int first = has_time ? 2 : 1;
    for (int c = first; c <= width && c < first + 3; ++c) columns.push_back(c);
    if (columns.empty())
      return parse_failure(row_line[0], "holds only a time column; with one column of accelerations give --dt");
  }
  for (int c : columns)
    if (c < 1 || c > width || (has_time && c == 1))
      return parse_failure(row_line[0], "has no acceleration column " + std::to_string(c) + " (it has " +
                                            std::to_string(width) + " columns" + (has_time ? ", the first being time" : "") + ")");

  ParseResult r;
  ParsedFile& f = r.file;
  f.format = "columns";
  f.unit = options.unit;
  if (has_time) {
    if (rows.size() < 2) return parse_failure(row_line[0], "one line of numbers gives no step; give --dt");
    std::vector<double> times;
    times.reserve(rows.size());
    for (const auto& row : rows) times.push_back(row[0]);
    const RegularStep regular = regular_step(times);
    const double step = regular.step;
    if (!(step > 0)) return parse_failure(row_line[1], "the times do not increase");
    if (regular.stray < rows.size()) return parse_failure(row_line[regular.stray], stray_message(step));
    f.dt = step;
  } else {
    f.dt = options.dt;
  }
  const bool named = static_cast<int>(titles.size()) == width;
  for (int c : columns) {
    Component comp;
    comp.name = named ? std::string(titles[c - 1]) : "column " + std::to_string(c);
    comp.acc.reserve(rows.size());
    for (const auto& row : rows) comp.acc.push_back(row[c - 1]);
    f.components.push_back(std::move(comp));
  }
  r.ok = true;
  return r;
}

bool is_width_mismatch(const ImportError& error) {
  return error.line > 0 && error.message.rfind("holds ", 0) == 0 &&
         error.message.find(kWidthMismatch) != std::string::npos &&
         error.message.find(kDecimalCommaHint) == std::string::npos;
}

}  // namespace rura::import
