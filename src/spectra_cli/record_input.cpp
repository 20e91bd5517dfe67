#include "spectra_cli/record_input.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "import/cosmos_v2.h"
#include "import/delimited_columns.h"
#include "import/knet_ascii.h"
#include "import/peer_at2.h"
#include "import/text_scan.h"
#include "import/units.h"
#include "os/os.h"

namespace rura::spectra_cli {
namespace {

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

ParseResult parse_any(std::string_view content, bool& record) {
  record = is_record_layout(content);
  if (record) {
    import::ColumnOptions o;
    o.unit = record_unit(content);
    ParseResult r = import::parse_delimited_columns(content, o);
    if (r.ok) r.file.format = "record";
    return r;
  }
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
