#include "spectra_cli/record_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "import/cosmos_v2.h"
#include "import/delimited_columns.h"
#include "import/knet_ascii.h"
#include "import/peer_at2.h"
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
  char buffer[1 << 16];
  for (;;) {
    const os::Transferred t = os::read_some(f.file, buffer, sizeof buffer);
    if (t.error != 0) {
      os::close_file(f.file);
      error = name + ": cannot be read: " + os::error_text(t.error);
      return false;
    }
    if (t.bytes == 0) break;
    content.append(buffer, t.bytes);
  }
  os::close_file(f.file);
  return true;
}

// The record layout: four quoted header lines, then time and three
// accelerations per line. Its samples are delimited columns after titles;
// the unit is the one its fourth line names, as rura-import writes it
// ("unit: g"), else cm/s2.
bool is_record_layout(std::string_view content) {
  const auto lines = import::split_lines(content);
  return !lines.empty() && !import::trim(lines[0]).empty() && import::trim(lines[0])[0] == '"';
}

import::Unit record_unit(std::string_view content) {
  const auto lines = import::split_lines(content);
  for (std::size_t i = 0; i < std::min<std::size_t>(4, lines.size()); ++i) {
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
  const auto lines = import::split_lines(content);
  for (std::size_t i = 0; i < std::min<std::size_t>(4, lines.size()); ++i) {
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

// The record's lines, remembering the last one handed out: where the
// sample just read stands.
class SampleLines final : public LineSource {
 public:
  explicit SampleLines(std::string_view text) : lines_(text) {}
  bool next_line(std::string_view& line) override {
    const bool more = lines_.next_line(line);
    if (more) last_ = line;
    error_ = lines_.error();
    return more;
  }
  std::string_view last() const { return last_; }

 private:
  MemoryLines lines_;
  std::string_view last_;
};

// The time written at the start of a sample's line, in double.
std::optional<double> line_time(std::string_view line) {
  line = import::trim(line);
  return import::parse_number(line.substr(0, line.find_first_of(" \t,")));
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
ParseResult parse_record_layout(std::string_view content) {
  SampleLines lines(content);
  Text40 heads[4];
  Text40* head_targets[4] = {&heads[0], &heads[1], &heads[2], &heads[3]};
  ListStatus status = read_list(lines, head_targets, 4);
  if (status != ListStatus::ok) return import::parse_failure(0, "the four header lines cannot be read");
  ReadMemory memory;
  std::vector<float> time;
  std::vector<double> acc[3];
  std::optional<double> first_time, last_time;
  for (;;) {
    float v[4] = {0, 0, 0, 0};
    float* targets[4] = {&v[0], &v[1], &v[2], &v[3]};
    status = read_list(lines, memory, targets, 4);
    if (status == ListStatus::end_of_file) break;
    const int sample = static_cast<int>(time.size()) + 1;
    if (status != ListStatus::ok)
      return import::parse_failure(0, "sample " + std::to_string(sample) + ": " + list_fault(status));
    for (float x : v)
      if (!std::isfinite(x))
        return import::parse_failure(0, "sample " + std::to_string(sample) +
                                            ": a value too large for single precision");
    if (time.empty()) first_time = line_time(lines.last());
    last_time = line_time(lines.last());
    time.push_back(v[0]);
    for (int c = 0; c < 3; ++c) acc[c].push_back(v[c + 1]);
  }
  if (time.size() < 2) return import::parse_failure(0, "the record holds fewer than two samples");
  double span = static_cast<double>(time.back()) - time.front();
  if (first_time && last_time) span = *last_time - *first_time;
  char text[32];
  std::snprintf(text, sizeof text, "%.12g", span / static_cast<double>(time.size() - 1));
  ParseResult r;
  r.ok = true;
  r.file.format = "record";
  r.file.unit = record_unit(content);
  r.file.dt = std::strtod(text, nullptr);
  for (int c = 0; c < 3; ++c) r.file.components.push_back({std::to_string(c + 1), std::move(acc[c])});
  name_components(content, r.file);
  return r;
}

ParseResult parse_any(std::string_view content, bool& record) {
  record = is_record_layout(content);
  if (record) return parse_record_layout(content);
  if (import::looks_like_knet_ascii(content)) return import::parse_knet_ascii(content);
  if (import::looks_like_cosmos_v2(content)) return import::parse_cosmos_v2(content);
  if (import::looks_like_peer_at2(content)) return import::parse_peer_at2(content);
  return import::parse_delimited_columns(content, import::ColumnOptions{});
}

}  // namespace

LoadResult load_record(const std::vector<std::string>& files) {
  LoadResult result;
  LoadedRecord& rec = result.record;
  std::vector<std::vector<double>> comps;
  for (const std::string& name : files) {
    std::string content;
    if (!read_whole(name, content, result.error)) return result;
    bool record = false;
    ParseResult r = parse_any(content, record);
    if (!r.ok) {
      result.error = name + (r.error.line > 0 ? ":" + std::to_string(r.error.line) : "") + ": " +
                     r.error.message;
      return result;
    }
    if (rec.format.empty()) {
      rec.format = r.file.format;
      rec.dt = r.file.dt;
    } else if (r.file.format != rec.format) {
      result.error = name + ": a " + r.file.format + " file, but " + files[0] + " is a " +
                     rec.format + " file; read files of one format together";
      return result;
    } else if (std::fabs(r.file.dt - rec.dt) > 1e-9 * rec.dt) {
      result.error = name + ": its step differs from that of " + files[0] +
                     "; the components must share one step";
      return result;
    }
    for (auto& c : r.file.components) {
      std::vector<double> acc(c.acc.size());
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
