#include "spectra_cli/record_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "import/delimited_columns.h"
#include "import/format_table.h"
#include "import/text_scan.h"
#include "import/time_step.h"
#include "import/units.h"
#include "os/os.h"
#include "textio/line_source.h"
#include "textio/list_read.h"
#include "textio/text40.h"

namespace rura::spectra_cli {
namespace {

using rura::LineSource;
using rura::ListStatus;
using rura::DescriptorLines;
using rura::MemoryLines;
using rura::ReadMemory;
using rura::Text40;

using import::ParseResult;

bool read_whole(const std::string& name, std::string& content, std::string& error) {
  const os::Opened f = os::open_file(name.c_str(), os::OpenMode::read_only);
  if (f.error != 0) {
    error = name + ": cannot be read: " + os::error_text(f.error);
    return false;
  }
  // Into a buffer that doubles, left uninitialised: only the pages a read
  // fills are touched.
  std::size_t size = 0, capacity = std::size_t{1} << 20;
  std::unique_ptr<char[]> buffer(new char[capacity]);
  for (;;) {
    if (size == capacity) {
      std::unique_ptr<char[]> wider(new char[2 * capacity]);
      std::memcpy(wider.get(), buffer.get(), size);
      buffer = std::move(wider);
      capacity *= 2;
    }
    const os::Transferred t = os::read_some(f.file, buffer.get() + size, capacity - size);
    if (t.error != 0) {
      os::close_file(f.file);
      error = name + ": cannot be read: " + os::error_text(t.error);
      return false;
    }
    if (t.bytes == 0) break;
    size += t.bytes;
  }
  content.assign(buffer.get(), size);
  os::close_file(f.file);
  return true;
}

// The file's first 64 KiB or less: enough for its header lines.
bool read_head(const std::string& name, std::string& head, std::string& error) {
  const os::Opened f = os::open_file(name.c_str(), os::OpenMode::read_only);
  if (f.error != 0) {
    error = name + ": cannot be read: " + os::error_text(f.error);
    return false;
  }
  head.resize(std::size_t{1} << 16);
  std::size_t size = 0;
  while (size < head.size()) {
    const os::Transferred t = os::read_some(f.file, head.data() + size, head.size() - size);
    if (t.error != 0) {
      os::close_file(f.file);
      error = name + ": cannot be read: " + os::error_text(t.error);
      return false;
    }
    if (t.bytes == 0) break;
    size += t.bytes;
  }
  os::close_file(f.file);
  head.resize(size);
  return true;
}

// The first `count` lines of the content, without splitting all of it.
std::vector<std::string_view> head_lines(std::string_view content, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t k = 0; k < count && end < content.size(); ++k) {
    const std::size_t lf = content.find('\n', end);
    end = lf == std::string_view::npos ? content.size() : lf + 1;
  }
  return import::split_lines(content.substr(0, end));
}

// The record layout: four quoted header lines, then time and three
// accelerations per line. Its samples are delimited columns after titles;
// the unit is the one its fourth line names, as rura-import writes it
// ("unit: g"), else cm/s2.
bool is_record_layout(std::string_view content) {
  const auto lines = head_lines(content, 1);
  return !lines.empty() && !import::trim(lines[0]).empty() && import::trim(lines[0])[0] == '"';
}

import::Unit record_unit(std::string_view content) {
  const auto lines = head_lines(content, 4);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view t = import::trim(lines[i]);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    for (std::string_view key : {std::string_view("unit:"), std::string_view("units:")})
      if (t.substr(0, key.size()) == key)
        if (auto u = import::unit_from_text(import::trim(t.substr(key.size())))) return *u;
  }
  return import::Unit::cm_s2;
}

// The names a header line "components: H1, H2, UP" gives, when there are
// as many as the record has components.
void name_components(std::string_view content, import::ParsedFile& file) {
  const auto lines = head_lines(content, 4);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view t = import::trim(lines[i]);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    constexpr std::string_view kKey = "components:";
    if (t.substr(0, kKey.size()) != kKey) continue;
    std::vector<std::string> names;
    for (std::string_view rest = t.substr(kKey.size());;) {
      const std::size_t comma = rest.find(',');
      names.emplace_back(import::trim(rest.substr(0, comma)));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    if (names.size() == file.components.size())
      for (std::size_t c = 0; c < names.size(); ++c) file.components[c].name = names[c];
  }
}

// The event and station of a header line "event: E; station: S" (either
// part may be missing), as rura-import writes them.
void name_event_station(std::string_view content, import::ParsedFile& file) {
  for (std::string_view line : head_lines(content, 4)) {
    std::string_view t = import::trim(line);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    for (std::string_view part = t;;) {
      const std::size_t semi = part.find("; ");
      const std::string_view item = part.substr(0, semi);
      if (item.substr(0, 7) == "event: ") file.event = item.substr(7);
      else if (item.substr(0, 9) == "station: ") file.station = item.substr(9);
      else break;
      if (semi == std::string_view::npos) break;
      part.remove_prefix(semi + 2);
    }
  }
}

// The record's lines, keeping the first field of the first non-blank line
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
      last_blank_ = import::trim(line).empty();
    }
    if (more && !started_) {
      const std::string_view t = import::trim(line);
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

// The record layout, read by the program's own free-format reader: the
// values are the floats the program stores. The step is the one the
// importer's delimited columns give a time column, (last - first) / (n - 1)
// rounded to 12 significant digits, from the times as written (in double),
// so that 0.005 stays 0.005.
ParseResult parse_record_layout(LineSource& source, std::string_view head) {
  SampleLines lines(source);
  Text40 heads[4];
  Text40* head_targets[4] = {&heads[0], &heads[1], &heads[2], &heads[3]};
  ListStatus status = read_list(lines, head_targets, 4);
  if (status != ListStatus::ok) return import::parse_failure(0, "the four header lines cannot be read");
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
      return import::parse_failure(0, "sample " + std::to_string(sample) + ": " + list_fault(status));
    for (float x : v)
      if (!std::isfinite(x))
        return import::parse_failure(0, "sample " + std::to_string(sample) +
                                            ": a value too large for single precision");
    const std::optional<double> written = import::parse_number(lines.time_text());
    times.push_back(written && static_cast<float>(*written) == v[0] ? *written : static_cast<double>(v[0]));
    for (int c = 0; c < 3; ++c) acc[c].push_back(v[c + 1]);
  }
  if (lines.cut_inside_last_line())
    return import::parse_failure(0, "the file ends inside its last line (no line end): a number may be cut short");
  const std::size_t n = acc[0].size();
  if (n < 2) return import::parse_failure(0, "the record holds fewer than two samples");
  const import::RegularStep regular = import::regular_step(times);
  if (!(regular.step > 0)) return import::parse_failure(0, "sample 2: the times do not increase");
  if (regular.stray < n)
    return import::parse_failure(0, "sample " + std::to_string(regular.stray + 1) + ": " +
                                        import::stray_message(regular.step));
  ParseResult r;
  r.ok = true;
  r.file.format = "record";
  r.file.unit = record_unit(head);
  r.file.dt = regular.step;
  for (int c = 0; c < 3; ++c) r.file.components.push_back({std::to_string(c + 1), std::move(acc[c])});
  name_components(head, r.file);
  name_event_station(head, r.file);
  return r;
}

// A file the importer's table recognises goes to that format's parser;
// anything else is read as delimited columns, as rura-import reads it.
ParseResult parse_any(std::string_view content) {
  if (const import::FileFormat* format = import::recognise(content)) return format->parse(content);
  return import::parse_delimited_columns(content, import::ColumnOptions{});
}

}  // namespace

namespace {

// The files' components joined: each file once, one format and one step
// within the bounds, in cm/s2 as floats, cut to the shortest (with a note).
LoadResult join_files(const std::vector<std::string>& files,
                      bool (*same)(const std::string& a, const std::string& b),
                      const std::function<bool(std::size_t, ParseResult&, std::optional<import::FrequencyBand>&,
                                               std::string&)>& parse_file) {
  LoadResult result;
  LoadedRecord& rec = result.record;
  std::vector<std::vector<double>> comps;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const std::string& name = files[k];
    for (std::size_t j = 0; j < k; ++j)
      if (same(files[j], name)) {
        result.error = name + ": the same file as " + files[j] + "; name each record file once";
        return result;
      }
    ParseResult r;
    std::optional<import::FrequencyBand> band;
    if (!parse_file(k, r, band, result.error)) return result;
    if (!r.ok) {
      result.error = name + (r.error.line > 0 ? ":" + std::to_string(r.error.line) : "") + ": " +
                     r.error.message;
      return result;
    }
    if (const std::string fault = import::step_fault(r.file.dt); !fault.empty()) {
      result.error = name + ": " + fault;
      return result;
    }
    if (rec.format.empty()) {
      rec.format = r.file.format;
      rec.dt = r.file.dt;
      rec.event = r.file.event;
      rec.station = r.file.station;
      rec.band = band;
    } else if (r.file.format != rec.format) {
      result.error = name + ": a " + r.file.format + " file, but " + files[0] + " is a " +
                     rec.format + " file; read files of one format together";
      return result;
    } else if (std::fabs(r.file.dt - rec.dt) > 1e-9 * rec.dt) {
      result.error = name + ": its step differs from that of " + files[0] +
                     "; the components must share one step";
      return result;
    }
    // Usable where every file's band is: the narrowest, and none unless each states one.
    if (k > 0) {
      if (!band || !rec.band) rec.band.reset();
      else rec.band = import::FrequencyBand{std::max(rec.band->low_hz, band->low_hz),
                                            std::min(rec.band->high_hz, band->high_hz)};
      if (rec.band && !(rec.band->high_hz > rec.band->low_hz)) rec.band.reset();
    }
    for (auto& c : r.file.components) {
      std::vector<double>& acc = c.acc;  // converted in place
      for (std::size_t i = 0; i < c.acc.size(); ++i) {
        const float f = static_cast<float>(import::convert(c.acc[i], r.file.unit, import::Unit::cm_s2));
        if (!std::isfinite(f)) {
          result.error = name + ": component " + c.name + ", sample " + std::to_string(i + 1) +
                         ": the value is too large for single precision";
          return result;
        }
        acc[i] = f;
      }
      rec.names.push_back(c.name);
      comps.push_back(std::move(acc));
    }
  }
  std::size_t n = comps.empty() ? 0 : comps[0].size();
  for (const auto& c : comps) n = std::min(n, c.size());
  // As rura-import joins them: cut to the shortest, and said.
  bool uneven = false;
  for (const auto& c : comps) uneven |= c.size() != n;
  if (uneven) {
    std::string note = "the components have";
    for (std::size_t k = 0; k < comps.size(); ++k) note += (k ? ", " : " ") + std::to_string(comps[k].size());
    result.notes.push_back(note + " samples; all are cut to the shortest, " + std::to_string(n));
  }
  for (auto& c : comps) c.resize(n);
  if (n < 2) {
    result.error = files[0] + ": the record holds fewer than two samples";
    return result;
  }
  rec.acc = std::move(comps);
  result.ok = true;
  return result;
}

// A file's content, whole or as its head, before any parser sees it.
bool shape_fault(const std::string& name, std::string_view head, std::string& error) {
  if (const std::string fault = import::line_end_fault(head); !fault.empty()) {
    error = name + ": " + fault;
    return true;
  }
  return false;
}

}  // namespace

LoadResult load_record(const std::vector<std::string>& files) {
  auto parse_file = [&](std::size_t k, ParseResult& r, std::optional<import::FrequencyBand>& band,
                        std::string& error) {
    const std::string& name = files[k];
    // The record layout streams through the program's reader; the other
    // formats are parsed whole.
    std::string head;
    if (!read_head(name, head, error) || shape_fault(name, head, error)) return false;
    if (is_record_layout(head)) {
      const os::Opened f = os::open_file(name.c_str(), os::OpenMode::read_only);
      if (f.error != 0) {
        error = name + ": cannot be read: " + os::error_text(f.error);
        return false;
      }
      char storage[1 << 16];
      DescriptorLines lines(f.file, storage);
      r = parse_record_layout(lines, head);
      if (lines.error() != 0) r = import::parse_failure(0, "cannot be read: " + os::error_text(lines.error()));
      os::close_file(f.file);
    } else {
      std::string content;
      if (!read_whole(name, content, error)) return false;
      r = parse_any(content);
      band = import::stated_band(content);
    }
    return true;
  };
  return join_files(files, [](const std::string& a, const std::string& b) { return os::same_file(a.c_str(), b.c_str()); },
                    parse_file);
}

LoadResult load_record_texts(const std::vector<RecordText>& texts) {
  std::vector<std::string> files;
  for (const auto& t : texts) files.push_back(t.name);
  auto parse_file = [&](std::size_t k, ParseResult& r, std::optional<import::FrequencyBand>& band,
                        std::string& error) {
    const std::string_view content = texts[k].content;
    if (shape_fault(texts[k].name, content, error)) return false;
    if (is_record_layout(content)) {
      MemoryLines lines(content);
      r = parse_record_layout(lines, content.substr(0, std::size_t{1} << 16));
    } else {
      r = parse_any(content);
      band = import::stated_band(content);
    }
    return true;
  };
  return join_files(files, [](const std::string& a, const std::string& b) { return a == b; }, parse_file);
}

}  // namespace rura::spectra_cli
