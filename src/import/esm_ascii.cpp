#include "import/esm_ascii.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <map>
#include <string>

#include "import/stated_peak.h"
#include "import/text_scan.h"
#include "import/time_step.h"

namespace rura::import {
namespace {

// "KEY: value" -> KEY; a line of data -> nullopt. Keys are capitals,
// digits and "_/.&" as in "VS30_M/S" and "LATE/NORMAL_TRIGGERED".
std::optional<std::string_view> key_of(std::string_view line) {
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  for (char c : line.substr(0, colon))
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '/' || c == '.' || c == '^'))
      return std::nullopt;
  return line.substr(0, colon);
}

}  // namespace

bool looks_like_esm_ascii(std::string_view content) {
  auto lines = split_lines(content.substr(0, 1024));
  return lines.size() >= 2 && lines[0].rfind("EVENT_NAME:", 0) == 0 && lines[1].rfind("EVENT_ID:", 0) == 0;
}

ParseResult parse_esm_ascii(std::string_view content) {
  auto lines = split_lines(content);
  if (lines.empty()) return parse_failure(0, "the file is empty");
  std::map<std::string, std::string, std::less<>> header;
  std::map<std::string, int, std::less<>> header_line;
  std::size_t i = 0;
  for (; i < lines.size(); ++i) {
    auto key = key_of(lines[i]);
    if (!key) break;
    header[std::string(*key)] = std::string(trim(lines[i].substr(key->size() + 1)));
    header_line[std::string(*key)] = static_cast<int>(i + 1);
  }
  const int data_line = static_cast<int>(i + 1);
  if (header.empty()) return parse_failure(1, "expected the header line \"EVENT_NAME: ...\"");
  auto value = [&](std::string_view key) -> std::optional<std::string> {
    auto it = header.find(key);
    if (it == header.end()) return std::nullopt;
    return it->second;
  };
  auto line_of = [&](std::string_view key) { return header_line.find(key)->second; };
  for (const char* key : {"SAMPLING_INTERVAL_S", "NDATA", "UNITS", "DATA_TYPE", "STREAM"})
    if (!value(key)) return parse_failure(data_line, std::string("the header has no ") + key + " line");

  // The kind: corrected acceleration only.
  const std::string type = upper(*value("DATA_TYPE"));
  if (type != "ACCELERATION")
    return parse_failure(line_of("DATA_TYPE"), "the file holds " + shown(*value("DATA_TYPE")) +
                                                   " (DATA_TYPE); the importer reads acceleration only");
  const std::string baseline = upper(value("BASELINE_CORRECTION").value_or(""));
  const std::string processing = upper(value("PROCESSING").value_or(""));
  if (baseline.find("NOT REMOVED") != std::string::npos || processing == "NONE")
    return parse_failure(line_of(baseline.find("NOT REMOVED") != std::string::npos ? "BASELINE_CORRECTION" : "PROCESSING"),
                         "the file holds uncorrected acceleration (BASELINE_CORRECTION: " +
                             value("BASELINE_CORRECTION").value_or("") + ", PROCESSING: " + value("PROCESSING").value_or("") +
                             "); the importer reads the database's corrected files only");

  ParseResult r;
  ParsedFile& f = r.file;
  f.format = "ESM ASCII";
  auto unit = unit_from_text(*value("UNITS"));
  if (!unit) return parse_failure(line_of("UNITS"), "unknown unit \"" + shown(*value("UNITS")) + "\"");
  f.unit = *unit;
  auto dt = parse_number(*value("SAMPLING_INTERVAL_S"));
  if (!dt || !(*dt > 0) || *dt > 10)
    return parse_failure(line_of("SAMPLING_INTERVAL_S"), "SAMPLING_INTERVAL_S must be a positive step in seconds");
  f.dt = *dt;
  auto ndata = parse_integer(*value("NDATA"));
  if (!ndata) return parse_failure(line_of("NDATA"), count_fault("NDATA", 0.5));
  if (std::string fault = count_fault("NDATA", static_cast<double>(*ndata)); !fault.empty())
    return parse_failure(line_of("NDATA"), fault);
  // The step stated twice: DURATION_S is NDATA or NDATA - 1 steps.
  if (auto text = value("DURATION_S"); text && !text->empty()) {
    auto duration = parse_number(*text);
    const double n = static_cast<double>(*ndata);
    if (!duration || *duration < (n - 1.5) * *dt || *duration > (n + 0.5) * *dt) {
      char made[40];
      std::snprintf(made, sizeof made, "%g", n * *dt);
      const std::string message = "DURATION_S " + shown(*text) + " disagrees with NDATA " + std::to_string(*ndata) +
                                  " samples of SAMPLING_INTERVAL_S " + shown(*value("SAMPLING_INTERVAL_S")) + " (" + made + " s)";
      return parse_failure(line_of("DURATION_S"), message);
    }
  }

  const std::string name = value("EVENT_NAME").value_or(""), id = value("EVENT_ID").value_or("");
  f.event = name.empty() ? id : id.empty() ? name : name + ", " + id;
  const std::string network = value("NETWORK").value_or(""), code = value("STATION_CODE").value_or("");
  f.station = network.empty() ? code : network + "." + code;
  const std::string date = value("EVENT_DATE_YYYYMMDD").value_or(""), time = value("EVENT_TIME_HHMMSS").value_or("");
  if (date.size() == 8 && time.size() >= 6)
    f.origin = date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2) + " " + time.substr(0, 2) + ":" +
               time.substr(2, 2) + ":" + time.substr(4) + " UTC";

  // The station's name and place; the event's moment magnitude where
  // given, else its local one.
  f.metadata.station_name = value("STATION_NAME").value_or("");
  const auto number = [&](const char* key) -> std::optional<double> {
    const auto text = value(key);
    return text && !text->empty() ? parse_number(*text) : std::nullopt;
  };
  f.metadata.latitude = number("STATION_LATITUDE_DEGREE");
  f.metadata.longitude = number("STATION_LONGITUDE_DEGREE");
  if (auto mw = number("MAGNITUDE_W")) {
    f.metadata.magnitude = mw;
    f.metadata.magnitude_type = "Mw";
  } else if (auto ml = number("MAGNITUDE_L")) {
    f.metadata.magnitude = ml;
    f.metadata.magnitude_type = "ML";
  }

  Component c;
  c.name = *value("STREAM");
  c.acc.reserve(static_cast<std::size_t>(std::min<std::int64_t>(*ndata, 1000000)));
  for (; i < lines.size(); ++i) {
    auto fields = blank_fields(lines[i]);
    if (fields.empty()) continue;
    if (fields.size() > 1)
      return parse_failure(static_cast<int>(i + 1), "the line holds " + std::to_string(fields.size()) +
                                                        " values; the format has one a line");
    auto v = parse_number(fields[0]);
    if (!v) return parse_failure(static_cast<int>(i + 1), "\"" + shown(fields[0]) + "\" is not a number");
    c.acc.push_back(*v);
  }
  if (content.back() != '\n' && !c.acc.empty() && !blank_fields(lines.back()).empty())
    return parse_failure(static_cast<int>(lines.size()), "the file ends inside its last line (\"" + shown(trim(lines.back())) +
                                                             "\", no line end): a number may be cut short");
  if (static_cast<std::int64_t>(c.acc.size()) != *ndata)
    return parse_failure(0, "NDATA says " + std::to_string(*ndata) + " samples but the file holds " +
                                std::to_string(c.acc.size()) + " values");
  // The peak stated twice: PGA_CM/S^2, in cm/s2 whatever the UNITS.
  if (auto pga_text = value("PGA_CM/S^2"); pga_text && !pga_text->empty())
    if (auto pga = parse_number(*pga_text))
      if (std::string fault = peak_fault(c.acc, f.unit, StatedPeak{*pga, Unit::cm_s2}); !fault.empty())
        return parse_failure(line_of("PGA_CM/S^2"), fault);
  f.components.push_back(std::move(c));
  r.ok = true;
  return r;
}

}  // namespace rura::import
