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
#include "record/sample_reads.h"
#include "record/record_layout.h"
#include "textio/list_read.h"
#include "textio/text40.h"

namespace rura::import {
namespace {

using rura::LineSource;
using rura::ListStatus;

// The text up to the first blank, tab or comma. (A loop: find_first_of
// searches the set once for every character.)
std::string_view first_field(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] != ' ' && t[i] != '\t' && t[i] != ',') ++i;
  return t.substr(0, i);
}

// The record's lines (the first without a byte-order mark), keeping the
// first field of the first non-blank line of each read: the time of the
// sample that read takes (a read starts on a fresh line, and values may run
// onto the lines after it). Copied, since a line lasts only until the next
// one.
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
        const std::string_view field = first_field(t).substr(0, sizeof time_);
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

// The same for a record held whole in memory, split as MemoryLines splits
// it: the lines stay valid, so the first line of each sample is kept as it
// is and nothing is copied.
class MemorySampleLines final : public LineSource {
 public:
  explicit MemorySampleLines(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte-order mark is no header value
  }
  void begin_sample() { first_ = {}; }
  bool next_line(std::string_view& line) override {
    if (pos_ >= text_.size()) return false;
    line = rura::split_line(text_, pos_);
    unended_ = text_.back() != '\n' && pos_ == text_.size();
    last_blank_ = trim(line).empty();
    if (first_.data() == nullptr && !last_blank_) first_ = line;
    return true;
  }
  std::string_view time_text() const {
    return first_field(trim(first_)).substr(0, 40);
  }
  bool cut_inside_last_line() const { return unended_ && !last_blank_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::string_view first_;
  bool last_blank_ = true;
};

// Where the samples go: arrays that grow, in double, each sample's values
// checked finite (the program's arrays would take infinities), and the
// times as written where they are the ones read (else as stored), for the
// importer's one rule of a regular step.
template <class Lines>
class GrowingSink {
 public:
  explicit GrowingSink(Lines& lines, std::size_t room) : lines_(lines) {
    for (auto& a : acc) a.reserve(room);
    times.reserve(room);
  }
  void targets(std::int32_t, float* (&to)[4]) {
    for (int c = 0; c < 4; ++c) {
      v_[c] = 0;  // as in the program's arrays, a value not read is zero
      to[c] = &v_[c];
    }
    lines_.begin_sample();
  }
  bool take(std::int32_t) {
    if (!(std::isfinite(v_[0]) & std::isfinite(v_[1]) & std::isfinite(v_[2]) & std::isfinite(v_[3]))) {
      too_large = true;
      return false;
    }
    const std::optional<double> written = parse_number(lines_.time_text());
    times.push_back(written && static_cast<float>(*written) == v_[0] ? *written : static_cast<double>(v_[0]));
    for (int c = 0; c < 3; ++c) acc[c].push_back(v_[c + 1]);
    return true;
  }

  std::vector<double> acc[3];
  std::vector<double> times;
  bool too_large = false;

 private:
  Lines& lines_;
  float v_[4] = {0, 0, 0, 0};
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

namespace {

template <class Lines>
ParseResult parse_samples(Lines& lines, std::string_view head, std::size_t room) {
  if (read_header_values(lines) != ListStatus::ok) return parse_failure(0, "the four header lines cannot be read");
  GrowingSink<Lines> sink(lines, room);
  const rura::SampleReads read = read_sample_lines(lines, sink);
  if (read.status != ListStatus::ok)
    return parse_failure(0, "sample " + std::to_string(read.count + 1) + ": " + list_fault(read.status));
  if (sink.too_large)
    return parse_failure(0, "sample " + std::to_string(read.count) + ": a value too large for single precision");
  auto& acc = sink.acc;
  const std::vector<double>& times = sink.times;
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

}  // namespace

// A sample takes 16 characters or more: room enough for a streamed record of
// the usual size; a record in memory says its size. Pages that stay
// untouched cost nothing.
ParseResult parse_record_layout(LineSource& source, std::string_view head) {
  SampleLines lines(source);
  return parse_samples(lines, head, std::size_t{1} << 15);
}

bool looks_like_record_layout(std::string_view content) { return record_layout::starts_as_record(content); }

ParseResult parse_record_layout(std::string_view content) {
  MemorySampleLines lines(content);
  return parse_samples(lines, content.substr(0, std::size_t{1} << 16), content.size() / 8 + 1);
}

}  // namespace rura::import
