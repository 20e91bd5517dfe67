#include "spectra_cli/record_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "import/delimited_columns.h"
#include "import/format_table.h"
#include "import/text_scan.h"
#include "import/units.h"
#include "os/os.h"
#include "record/sample_reads.h"
#include "textio/decimal_scan.h"
#include "textio/line_source.h"
#include "textio/list_read.h"

namespace rura::spectra_cli {
namespace {

using rura::LineSource;
using rura::ListStatus;

using import::ParseResult;

// Every byte of a file, in a buffer that doubles (from 4 MiB: most records
// fit at once), left uninitialised: only the pages a read fills are touched.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::string_view text() const { return {data.get(), size}; }
};

bool read_bytes(const std::string& name, FileBytes& bytes, std::string& error) {
  const os::Opened f = os::open_file(name.c_str(), os::OpenMode::read_only);
  if (f.error != 0) {
    error = name + ": cannot be read: " + os::error_text(f.error);
    return false;
  }
  std::size_t size = 0, capacity = std::size_t{1} << 22;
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
  os::close_file(f.file);
  bytes.data = std::move(buffer);
  bytes.size = size;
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

// The lines of a record held in memory, as MemoryLines splits them,
// keeping the first line of each read that is not blank: the sample that
// read takes begins there (a read starts on a fresh line, and values may run
// onto the lines after it). Lines stay valid as long as the memory does, so
// nothing is copied.
class SampleLines final : public LineSource {
 public:
  explicit SampleLines(std::string_view text) : text_(text) {}
  void begin_sample() { first_ = {}; }
  bool next_line(std::string_view& line) override {
    if (pos_ >= text_.size()) return false;
    line = rura::split_line(text_, pos_);
    if (first_.data() == nullptr && !import::trim(line).empty()) first_ = line;
    return true;
  }
  // The first line of the sample being read ("" before one was met).
  std::string_view first_line() const { return first_.data() ? first_ : std::string_view(); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::string_view first_;
};

// The first field of a sample's first line: the time as written.
std::string_view time_text(std::string_view first_line) {
  const std::string_view t = import::trim(first_line);
  return t.substr(0, std::min(t.find_first_of(" \t,"), std::size_t{40}));
}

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
// Where rura-spectra's samples go: arrays that grow, in double, each
// sample's values checked finite (the program's would pass infinities on).
class GrowingSink {
 public:
  GrowingSink(SampleLines& lines, std::size_t room) : lines_(lines) {
    for (auto& a : acc) a.reserve(room);
  }
  void targets(std::int32_t, float* (&to)[4]) {
    for (int c = 0; c < 4; ++c) {
      v_[c] = 0;  // as in the program's arrays, a value not read is zero
      to[c] = &v_[c];
    }
    lines_.begin_sample();
  }
  bool take(std::int32_t i) {
    if (!(std::isfinite(v_[0]) & std::isfinite(v_[1]) & std::isfinite(v_[2]) & std::isfinite(v_[3]))) {
      too_large = true;
      return false;
    }
    if (i == 1) {
      first_time = v_[0];
      first_line = lines_.first_line();
    }
    last_time = v_[0];
    last_line = lines_.first_line();
    for (int c = 0; c < 3; ++c) acc[c].push_back(v_[c + 1]);
    return true;
  }

  std::vector<double> acc[3];
  float first_time = 0, last_time = 0;
  std::string_view first_line, last_line;  // the first lines of the first and the last sample
  bool too_large = false;

 private:
  SampleLines& lines_;
  float v_[4] = {0, 0, 0, 0};
};

ParseResult parse_record_layout(std::string_view content) {
  SampleLines lines(content);
  if (read_header_values(lines) != ListStatus::ok)
    return import::parse_failure(0, "the four header lines cannot be read");
  // A sample line takes 8 characters or more: room enough, and pages that
  // stay untouched cost nothing.
  GrowingSink sink(lines, content.size() / 8 + 1);
  const rura::SampleReads read = read_sample_lines(lines, sink);
  if (read.status != ListStatus::ok)
    return import::parse_failure(0, "sample " + std::to_string(read.count + 1) + ": " + list_fault(read.status));
  if (sink.too_large)
    return import::parse_failure(0, "sample " + std::to_string(read.count) + ": a value too large for single precision");
  auto& acc = sink.acc;
  const float first_time = sink.first_time, last_time = sink.last_time;
  const std::string_view first_line = sink.first_line, last_line = sink.last_line;
  const std::size_t n = acc[0].size();
  if (n < 2) return import::parse_failure(0, "the record holds fewer than two samples");
  // The times as written, where they are the ones read; else as stored.
  double span = static_cast<double>(last_time) - first_time;
  const std::optional<double> first = import::parse_number(time_text(first_line));
  const std::optional<double> last = import::parse_number(time_text(last_line));
  if (first && last && static_cast<float>(*first) == first_time &&
      static_cast<float>(*last) == last_time)
    span = *last - *first;
  ParseResult r;
  r.ok = true;
  r.file.format = "record";
  r.file.unit = record_unit(content);
  r.file.dt = decimal::round_to_digits(span / static_cast<double>(n - 1), 12);
  for (int c = 0; c < 3; ++c) r.file.components.push_back({std::to_string(c + 1), std::move(acc[c])});
  name_components(content, r.file);
  name_event_station(content, r.file);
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
    // The record layout is read in place by the program's reader; the
    // other formats are parsed whole by the importer's.
    FileBytes bytes;
    if (!read_bytes(name, bytes, result.error)) return result;
    ParseResult r;
    std::optional<import::FrequencyBand> band;
    if (is_record_layout(bytes.text())) {
      r = parse_record_layout(bytes.text());
    } else {
      r = parse_any(bytes.text());
      band = import::stated_band(bytes.text());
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
      import::convert_all(acc, r.file.unit, import::Unit::cm_s2);
      bool finite = true;
      for (double& x : acc) {
        const float f = static_cast<float>(x);
        finite &= std::isfinite(f);
        x = f;
      }
      if (!finite) {
        std::size_t i = 0;
        while (std::isfinite(acc[i])) ++i;
        result.error = name + ": component " + c.name + ", sample " + std::to_string(i + 1) +
                       ": the value is too large for single precision";
        return result;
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
