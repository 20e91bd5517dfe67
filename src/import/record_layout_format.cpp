#include "import/record_layout_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "import/record_header.h"
#include "import/text_scan.h"
#include "import/time_step.h"
#include "record/record_layout.h"
#include "textio/list_read.h"
#include "textio/text40.h"

namespace rura::import {
namespace {

using rura::LineSource;
using rura::ListStatus;
using rura::ReadMemory;
using rura::Text40;

// The record's lines (the first without a byte-order mark), keeping the first field of the first non-blank line
// of each read: the time of the sample that read takes (a read starts on a
// fresh line, and values may run onto the lines after it). Copied, since a
// line lasts only until the next one.
class SampleLines final : public LineSource {
 public:
  explicit SampleLines(LineSource& lines) : lines_(lines) {}
  void begin_sample() { time_size_ = 0; started_ = false; }
  bool next_line(std::string_view& line) override {
    const bool more = lines_.next_line(line);
    error_ = lines_.error();
    if (more) {
      unended_ = lines_.ended_inside_line();
      last_blank_ = trim(line).empty();
    }
    // A byte-order mark is no header value.
    if (more && first_line_ && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    first_line_ = false;
    if (more && !started_) {
      const std::string_view t = trim(line);
      if (!t.empty()) {
        started_ = true;
        const std::string_view field = t.substr(0, std::min(t.find_first_of(" \t,"), sizeof time_));
        time_size_ = field.size();
        std::memcpy(time_, field.data(), field.size());
      }
    }
    return more;
  }
  std::string_view time_text() const { return {time_, time_size_}; }
  // The last line of the input held a value and had no line end.
  bool cut_inside_last_line() const { return unended_ && !last_blank_; }

 private:
  bool last_blank_ = true;
  LineSource& lines_;
  bool first_line_ = true;
  bool started_ = false;
  char time_[40];
  std::size_t time_size_ = 0;
};

std::string list_fault(ListStatus s) {
  switch (s) {
    case ListStatus::invalid_number: return "a value is not a number";
    case ListStatus::bad_repetition_count: return "a bad repetition count";
    case ListStatus::exponent_field: return "a bad exponent";
    default: return "the file cannot be read";
  }
}

}  // namespace

// The record layout, read by the program's own free-format reader: the
// values are the floats the program stores. The step is the one the
// importer's delimited columns give a time column (regular_step: (last -
// first) / (n - 1) rounded to 12 significant digits, every time checked
// against it), from the times as written (in double), so that 0.005 stays
// 0.005.

ParseResult parse_record_layout(LineSource& source, std::string_view head) {
  SampleLines lines(source);
  Text40 heads[4];
  Text40* head_targets[4] = {&heads[0], &heads[1], &heads[2], &heads[3]};
  ListStatus status = read_list(lines, head_targets, 4);
  if (status != ListStatus::ok) return parse_failure(0, "the four header lines cannot be read");
  ReadMemory memory;
  std::vector<double> acc[3];
  // A sample takes 16 characters or more: room enough, and pages that stay
  // untouched cost nothing.
  for (auto& a : acc) a.reserve(std::size_t{1} << 15);
  // The times as written, where they are the ones read (else as stored):
  // the step and its regularity follow the importer's one rule.
  std::vector<double> times;
  times.reserve(std::size_t{1} << 15);
  for (;;) {
    float v[4] = {0, 0, 0, 0};
    float* targets[4] = {&v[0], &v[1], &v[2], &v[3]};
    lines.begin_sample();
    status = read_list(lines, memory, targets, 4);
    if (status == ListStatus::end_of_file) break;
    const std::size_t sample = acc[0].size() + 1;
    if (status != ListStatus::ok)
      return parse_failure(0, "sample " + std::to_string(sample) + ": " + list_fault(status));
    for (float x : v)
      if (!std::isfinite(x))
        return parse_failure(0, "sample " + std::to_string(sample) + ": a value too large for single precision");
    const std::optional<double> written = parse_number(lines.time_text());
    times.push_back(written && static_cast<float>(*written) == v[0] ? *written : static_cast<double>(v[0]));
    for (int c = 0; c < 3; ++c) acc[c].push_back(v[c + 1]);
  }
  if (lines.cut_inside_last_line())
    return parse_failure(0, "the file ends inside its last line (no line end): a number may be cut short");
  const std::size_t n = acc[0].size();
  if (n < 2) return parse_failure(0, "the record holds fewer than two samples");
  const RegularStep regular = regular_step(times);
  if (!(regular.step > 0)) return parse_failure(0, "sample 2: the times do not increase");
  if (regular.stray < n)
    return parse_failure(0, "sample " + std::to_string(regular.stray + 1) + ": " + stray_message(regular.step));
  ParseResult r;
  r.ok = true;
  r.file.format = "record";
  const RecordHeader header = read_record_header(head);
  r.file.unit = header.unit.value_or(Unit::cm_s2);
  r.file.event = header.event;
  r.file.station = header.station;
  r.file.title = header.source;
  r.file.dt = regular.step;
  // The components the header names, the absent ones left out; a header
  // that does not name three gives numbers.
  for (int c = 0; c < 3; ++c) {
    if (header.components.size() == 3) {
      const HeaderComponent& h = header.components[static_cast<std::size_t>(c)];
      if (h.present) r.file.components.push_back({h.name, std::move(acc[c]), h.orientation});
    } else {
      r.file.components.push_back({std::to_string(c + 1), std::move(acc[c]), {}});
    }
  }
  if (r.file.components.empty()) return parse_failure(0, "the header names no component present (all \"none\")");
  return r;
}

bool looks_like_record_layout(std::string_view content) { return record_layout::starts_as_record(content); }

ParseResult parse_record_layout(std::string_view content) {
  rura::MemoryLines lines(content);
  return parse_record_layout(lines, content.substr(0, std::size_t{1} << 16));
}

}  // namespace rura::import
