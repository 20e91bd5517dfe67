#include "import/peer_at2.h"

#include <algorithm>
#include <string>

#include "import/text_scan.h"
#include "import/time_step.h"

namespace rura::import {
namespace {

// The first number after `key` in the upper-cased line: "NPTS=  15306," -> 15306.
std::optional<double> number_after(const std::string& line, const std::string& key) {
  std::size_t at = line.find(key);
  if (at == std::string::npos) return std::nullopt;
  std::size_t i = at + key.size();
  while (i < line.size() && (line[i] == ' ' || line[i] == '=' || line[i] == '\t')) ++i;
  std::size_t j = i;
  while (j < line.size() && line[j] != ' ' && line[j] != ',' && line[j] != '\t') ++j;
  return parse_number(std::string_view(line).substr(i, j - i));
}

struct CountAndStep {
  bool ok = false;
  double npts = 0;
  double dt = 0;
};

CountAndStep read_count_line(std::string_view raw) {
  std::string line = upper(raw);
  CountAndStep r;
  if (line.find("NPTS=") != std::string::npos || line.find("NPTS =") != std::string::npos) {
    auto n = number_after(line, "NPTS");
    auto d = number_after(line, "DT");
    if (n && d) r = {true, *n, *d};
    return r;
  }
  // Older form: the two numbers first, then the words "NPTS, DT".
  if (line.find("NPTS") == std::string::npos) return r;
  auto fields = blank_fields(line);
  if (fields.size() < 2) return r;
  auto n = parse_number(fields[0]);
  auto d = parse_number(fields[1]);
  if (n && d) r = {true, *n, *d};
  return r;
}

}  // namespace

bool looks_like_peer_at2(std::string_view content) {
  auto lines = split_lines(content.substr(0, 4096));
  if (lines.empty()) return false;
  if (upper(lines[0]).find("PEER") != std::string::npos) return true;
  return lines.size() >= 4 && read_count_line(lines[3]).ok;
}

ParseResult parse_peer_at2(std::string_view content) {
  auto lines = split_lines(content);
  if (lines.empty()) return parse_failure(0, "the file is empty");
  if (lines.size() < 4) return parse_failure(static_cast<int>(lines.size()), "the header ends before its fourth line (NPTS and DT)");
  CountAndStep cs = read_count_line(lines[3]);
  if (!cs.ok) return parse_failure(4, "expected \"NPTS= n, DT= step SEC\" (or \"n step NPTS, DT\")");
  if (std::string fault = count_fault("NPTS", cs.npts); !fault.empty()) return parse_failure(4, fault);
  if (!(cs.dt > 0)) return parse_failure(4, "DT must be a positive step in seconds");

  ParseResult r;
  ParsedFile& f = r.file;
  f.format = "PEER NGA AT2";
  f.dt = cs.dt;
  std::string units = upper(lines[2]);
  std::size_t of = units.find("UNITS OF");
  if (of != std::string::npos) {
    auto u = unit_from_text(trim(std::string_view(units).substr(of + 8)));
    if (!u) return parse_failure(3, "unknown unit \"" + std::string(trim(lines[2].substr(of + 8))) + "\"");
    f.unit = *u;
  } else {
    f.unit = Unit::g;  // the database's unit
  }
  // Line 2: "event, date, station, component".
  std::vector<std::string> parts;
  std::string_view rest = lines[1];
  while (true) {
    std::size_t comma = rest.find(',');
    parts.emplace_back(trim(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  Component c;
  if (parts.size() >= 4) {
    f.event = parts[0] + ", " + parts[1];
    f.station = parts[2];
    f.metadata.station_name = f.station;  // the title names the station by its code
    c.name = parts[3];
    // The title's last field is the component: an azimuth ("230"), "UP",
    // "DWN", or a channel code ("BH100": BH1, location 00).
    if (auto az = parse_integer(c.name); az && *az >= 0 && *az <= 360 && c.name.find_first_not_of("0123456789") == std::string::npos) {
      c.orientation.direction = Direction::horizontal;
      c.orientation.azimuth = normal_azimuth(static_cast<double>(*az));
    }
  } else {
    f.event = std::string(trim(lines[1]));
    c.name = "component";
  }
  const long npts = static_cast<long>(cs.npts);
  c.acc.reserve(static_cast<std::size_t>(std::min(npts, 1000000L)));
  for (std::size_t i = 4; i < lines.size(); ++i) {
    for (std::string_view field : blank_fields(lines[i])) {
      auto v = parse_number(field);
      if (!v) return parse_failure(static_cast<int>(i + 1), "\"" + shown(field) + "\" is not a number");
      c.acc.push_back(*v);
    }
  }
  if (static_cast<long>(c.acc.size()) != npts)
    return parse_failure(0, "NPTS says " + std::to_string(npts) + " samples but the file holds " +
                                std::to_string(c.acc.size()) + " values");
  f.components.push_back(std::move(c));
  r.ok = true;
  return r;
}

}  // namespace rura::import
