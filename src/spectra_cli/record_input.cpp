#include "spectra_cli/record_input.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "import/delimited_columns.h"
#include "import/format_table.h"
#include "import/import_record.h"
#include "import/text_scan.h"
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
using rura::ReadMemory;
using rura::Text40;

using import::ParseResult;

bool read_whole(const std::string& name, std::string& content, std::string& error) {
  os::FileContent c = os::read_file(name.c_str());
  if (c.error != 0) {
    error = name + ": " + import::unreadable(c.error);
    return false;
  }
  content = std::move(c.bytes);
  return true;
}

// The file's first 64 KiB or less: enough for its header lines.
bool read_head(const std::string& name, std::string& head, std::string& error) {
  const os::Opened f =
      os::is_folder(name.c_str()) ? os::Opened{os::kNoFile, EISDIR} : os::open_file(name.c_str(), os::OpenMode::read_only);
  if (f.error != 0) {
    error = name + ": " + import::unreadable(f.error);
    return false;
  }
  head.resize(std::size_t{1} << 16);
  std::size_t size = 0;
  while (size < head.size()) {
    const os::Transferred t = os::read_some(f.file, head.data() + size, head.size() - size);
    if (t.error != 0) {
      os::close_file(f.file);
      error = name + ": " + import::unreadable(t.error);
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

 private:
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
  float first_time = 0, last_time = 0;
  std::string first_text, last_text;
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
    if (sample == 1) {
      first_time = v[0];
      first_text = lines.time_text();
    }
    last_time = v[0];
    last_text.assign(lines.time_text());
    for (int c = 0; c < 3; ++c) acc[c].push_back(v[c + 1]);
  }
  const std::size_t n = acc[0].size();
  if (n < 2) return import::parse_failure(0, "the record holds fewer than two samples");
  // The times as written, where they are the ones read; else as stored.
  double span = static_cast<double>(last_time) - first_time;
  const std::optional<double> first = import::parse_number(first_text);
  const std::optional<double> last = import::parse_number(last_text);
  if (first && last && static_cast<float>(*first) == first_time &&
      static_cast<float>(*last) == last_time)
    span = *last - *first;
  char text[32];
  std::snprintf(text, sizeof text, "%.12g", span / static_cast<double>(n - 1));
  ParseResult r;
  r.ok = true;
  r.file.format = "record";
  r.file.unit = record_unit(head);
  r.file.dt = std::strtod(text, nullptr);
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

LoadResult load_record(const std::vector<std::string>& files) {
  LoadResult result;
  LoadedRecord& rec = result.record;
  std::vector<std::vector<double>> comps;
  for (const std::string& name : files) {
    // The record layout streams through the program's reader; the other
    // formats are parsed whole.
    std::string head;
    if (!read_head(name, head, result.error)) return result;
    ParseResult r;
    std::optional<import::FrequencyBand> band;
    if (is_record_layout(head)) {
      const os::Opened f = os::open_file(name.c_str(), os::OpenMode::read_only);
      if (f.error != 0) {
        result.error = name + ": cannot be read: " + os::error_text(f.error);
        return result;
      }
      char storage[1 << 16];
      DescriptorLines lines(f.file, storage, os::kInputLimit);
      r = parse_record_layout(lines, head);
      if (lines.error() == EFBIG) r = import::parse_failure(0, import::unreadable(EFBIG));
      else if (lines.error() != 0) r = import::parse_failure(0, "cannot be read: " + lines.error_text());
      os::close_file(f.file);
    } else {
      std::string content;
      if (!read_whole(name, content, result.error)) return result;
      r = parse_any(content);
      band = import::stated_band(content);
    }
    if (!r.ok) {
      result.error = name + (r.error.line > 0 ? ":" + std::to_string(r.error.line) : "") + ": " +
                     r.error.message;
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
    if (&name != &files[0]) {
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
  for (auto& c : comps) c.resize(n);
  if (n < 2) {
    result.error = files[0] + ": the record holds fewer than two samples";
    return result;
  }
  if (!(rec.dt > 0) || !std::isfinite(rec.dt)) {
    result.error = files[0] + ": the time step is zero, negative or not finite";
    return result;
  }
  rec.acc = std::move(comps);
  result.ok = true;
  return result;
}

}  // namespace rura::spectra_cli
