#include "import/cosmos_v2.h"

#include <string>

#include "import/text_scan.h"

namespace rura::import {
namespace {

// A Fortran repeat-count edit descriptor: "(10I8)" -> 10 fields of 8;
// "(5F15.6)", "(1E15.6)", "(8E10.4)". Only the first descriptor is used:
// the format describes full lines of equal fields.
struct FieldLayout {
  int per_line = 0;
  int width = 0;
};

std::optional<FieldLayout> fortran_layout(std::string_view line) {
  std::size_t open = line.rfind('(');
  if (open == std::string_view::npos) return std::nullopt;
  std::size_t i = open + 1, j = i;
  while (j < line.size() && line[j] >= '0' && line[j] <= '9') ++j;
  int per_line = 1;
  if (j > i) per_line = static_cast<int>(parse_integer(line.substr(i, j - i)).value_or(0));
  if (j >= line.size() || std::string_view("IEFGDiefgd").find(line[j]) == std::string_view::npos)
    return std::nullopt;
  i = ++j;
  while (j < line.size() && line[j] >= '0' && line[j] <= '9') ++j;
  if (j == i) return std::nullopt;
  int width = static_cast<int>(parse_integer(line.substr(i, j - i)).value_or(0));
  if (per_line < 1 || per_line > 100 || width < 1 || width > 100) return std::nullopt;
  return FieldLayout{per_line, width};
}

class Reader {
 public:
  explicit Reader(std::string_view content) : lines_(split_lines(content)) {}
  bool at_end() const { return next_ >= lines_.size(); }
  int line_number() const { return static_cast<int>(next_); }  // of the line last taken
  std::string_view take() { return lines_[next_++]; }
  std::string_view peek() const { return lines_[next_]; }

  // `count` values in fixed-width fields, `layout.per_line` to a line.
  // On error, `error` holds the message and line.
  bool values(long count, FieldLayout layout, std::vector<double>& out, ImportError& error) {
    out.clear();
    while (static_cast<long>(out.size()) < count) {
      if (at_end()) {
        error = {0, "the file ends after " + std::to_string(out.size()) + " of " +
                        std::to_string(count) + " values"};
        return false;
      }
      std::string_view line = take();
      if (line.rfind("End-of-data", 0) == 0) {
        error = {line_number(), "the channel's data end after " + std::to_string(out.size()) + " of " +
                                    std::to_string(count) + " values"};
        return false;
      }
      for (int k = 0; k < layout.per_line && static_cast<long>(out.size()) < count; ++k) {
        std::size_t from = static_cast<std::size_t>(k) * layout.width;
        if (from >= line.size()) break;
        std::string_view field = trim(line.substr(from, layout.width));
        if (field.empty()) break;
        auto v = parse_number(field);
        if (!v) {
          error = {line_number(), "\"" + shown(field) + "\" is not a number"};
          return false;
        }
        out.push_back(*v);
      }
    }
    return true;
  }

 private:
  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
};

// The leading count of a line such as " 100 Integer-header values follow".
std::optional<long> leading_count(std::string_view line) {
  auto fields = blank_fields(line);
  if (fields.empty()) return std::nullopt;
  auto n = parse_integer(fields[0]);
  if (!n || *n < 0 || *n > 100000000) return std::nullopt;
  return static_cast<long>(*n);
}

std::string after(std::string_view line, std::string_view key) {
  std::size_t at = line.find(key);
  if (at == std::string_view::npos) return "";
  return std::string(trim(line.substr(at + key.size())));
}

}  // namespace

bool looks_like_cosmos_v2(std::string_view content) {
  auto lines = split_lines(content.substr(0, 4096));
  return !lines.empty() && lines[0].find("(Format v") != std::string_view::npos;
}

ParseResult parse_cosmos_v2(std::string_view content) {
  Reader in(content);
  if (in.at_end()) return parse_failure(0, "the file is empty");
  ParseResult r;
  ParsedFile& f = r.file;
  f.format = "COSMOS V2";
  bool first = true;
  while (!in.at_end()) {
    std::string_view title = in.take();
    if (trim(title).empty()) continue;
    const int title_line = in.line_number();
    if (title.find("(Format v") == std::string_view::npos)
      return parse_failure(title_line, "expected a channel header such as \"Corrected acceleration (Format v01.20 with 13 text lines)\"");
    const std::string with_text = after(title, " with ");
    auto with = blank_fields(with_text);
    std::optional<std::int64_t> text_lines = with.empty() ? std::nullopt : parse_integer(with[0]);
    if (!text_lines || *text_lines < 9 || *text_lines > 1000)
      return parse_failure(title_line, "expected the number of text lines, as \"with 13 text lines\"");
    std::vector<std::string_view> text{title};
    for (int k = 1; k < *text_lines; ++k) {
      if (in.at_end()) return parse_failure(0, "the file ends inside the text header");
      text.push_back(in.take());
    }
    if (first) {
      std::string event(trim(text[1]));
      if (event.rfind("Record of ", 0) == 0) event = event.substr(10);
      f.event = event;
      const std::string code_text = after(text[4], "Code:");
      auto code = blank_fields(code_text);
      f.station = code.empty() ? std::string(trim(text[4])) : std::string(code[0]);
    }
    Component c;
    {
      std::string chan = after(text[8], "Sta Chan");
      std::size_t colon = chan.find(':'), paren = chan.find('(');
      std::string orient = colon == std::string::npos ? chan : chan.substr(colon + 1, paren == std::string::npos ? std::string::npos : paren - colon - 1);
      c.name = std::string(trim(orient));
      if (c.name.empty()) c.name = "channel " + std::to_string(f.components.size() + 1);
    }

    ImportError error;
    std::vector<double> ints, reals;
    for (int part = 0; part < 2; ++part) {
      if (in.at_end()) return parse_failure(0, "the file ends before the integer and real headers");
      std::string_view head = in.take();
      const int head_line = in.line_number();
      const char* what = part == 0 ? "Integer-header" : "Real-header";
      auto n = leading_count(head);
      auto layout = fortran_layout(head);
      if (head.find(what) == std::string_view::npos || !n || !layout)
        return parse_failure(head_line, std::string("expected \"n ") + what + " values follow on m lines, Format= (...)\"");
      if (!in.values(*n, *layout, part == 0 ? ints : reals, error)) return parse_failure(error.line, error.message);
    }
    if (reals.size() < 62 || !(reals[61] > 0))
      return parse_failure(0, "real header value 62 (sampling interval in ms) is missing or not positive");
    const double dt = reals[61] / 1000.0;
    if (first) {
      f.dt = dt;
    } else if (dt != f.dt) {
      return parse_failure(in.line_number(), "this channel's step differs from the first channel's");
    }

    // Comment lines, then the acceleration data line.
    if (in.at_end()) return parse_failure(0, "the file ends before the comment lines");
    std::string_view comments = in.take();
    auto ncomments = leading_count(comments);
    if (!ncomments || comments.find("Comment") == std::string_view::npos)
      return parse_failure(in.line_number(), "expected \"n Comment line(s) follow\"");
    for (long k = 0; k < *ncomments; ++k) {
      if (in.at_end()) return parse_failure(0, "the file ends inside the comment lines");
      in.take();
    }
    if (in.at_end()) return parse_failure(0, "the file ends before the acceleration data");
    std::string_view data_head = in.take();
    const int data_line = in.line_number();
    auto npts = leading_count(data_head);
    auto layout = fortran_layout(data_head);
    if (!npts || !layout || data_head.find("acceleration") == std::string_view::npos)
      return parse_failure(data_line, "expected \"n acceleration pts, ... units=..., Format=(...)\"");
    std::string units = after(data_head, "units=");
    units = units.substr(0, units.find_first_of("(,"));
    auto unit = unit_from_text(units);
    if (!unit) return parse_failure(data_line, "unknown unit \"" + shown(units) + "\"");
    if (first) {
      f.unit = *unit;
    } else if (*unit != f.unit) {
      return parse_failure(data_line, "this channel's unit differs from the first channel's");
    }
    if (*npts == 0) return parse_failure(data_line, "the channel holds no samples");
    if (!in.values(*npts, *layout, c.acc, error)) return parse_failure(error.line, error.message);
    f.components.push_back(std::move(c));
    first = false;

    // Velocity and displacement follow; skip to the end of the channel.
    while (!in.at_end() && in.peek().rfind("End-of-data", 0) != 0) in.take();
    if (!in.at_end()) in.take();  // a missing last End-of-data line is forgiven
  }
  if (f.components.empty()) return parse_failure(0, "the file holds no channel header, only blank lines");
  r.ok = true;
  return r;
}

}  // namespace rura::import
