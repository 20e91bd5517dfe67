#include "import/knet_ascii.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "import/text_scan.h"

namespace rura::import {
namespace {

constexpr int kHeaderLines = 17;
constexpr std::size_t kLabelWidth = 18;

// The labels as they begin; NIED's own files spell some of them in two ways
// ("Long." and "Lon.", "Max. Acc." and "Max Acc."), so only the stem is checked.
const char* const kLabels[kHeaderLines] = {
    "Origin Time", "Lat.", "Lon", "Depth", "Mag", "Station Code", "Station Lat", "Station Lon",
    "Station Height", "Record Time", "Sampling Freq", "Duration Time", "Dir", "Scale Factor",
    "Max", "Last Correction", "Memo"};

std::string_view value_of(std::string_view line) {
  return line.size() > kLabelWidth ? trim(line.substr(kLabelWidth)) : std::string_view();
}

// "N-S" -> "NS"; KiK-net "1" -> "NS1" ... "6" -> "UD2".
std::optional<std::string> channel_name(std::string_view dir) {
  if (dir == "N-S" || dir == "NS") return "NS";
  if (dir == "E-W" || dir == "EW") return "EW";
  if (dir == "U-D" || dir == "UD") return "UD";
  static const char* const kik[6] = {"NS1", "EW1", "UD1", "NS2", "EW2", "UD2"};
  if (dir.size() == 1 && dir[0] >= '1' && dir[0] <= '6') return kik[dir[0] - '1'];
  return std::nullopt;
}

}  // namespace

bool looks_like_knet_ascii(std::string_view content) {
  auto lines = split_lines(content.substr(0, 2048));
  return !lines.empty() && lines[0].substr(0, 11) == "Origin Time";
}

ParseResult parse_knet_ascii(std::string_view content) {
  auto lines = split_lines(content);
  if (lines.empty()) return parse_failure(0, "the file is empty");
  for (int i = 0; i < kHeaderLines; ++i) {
    if (i >= static_cast<int>(lines.size()))
      return parse_failure(i, "the header ends before its line " + std::to_string(i + 1) + " (\"" +
                                  kLabels[i] + "\")");
    if (lines[i].substr(0, std::string_view(kLabels[i]).size()) != kLabels[i])
      return parse_failure(i + 1, std::string("expected the header line \"") + kLabels[i] + "\"");
  }
  ParseResult r;
  ParsedFile& f = r.file;
  f.format = "K-NET ASCII";
  f.unit = Unit::cm_s2;
  f.event = "origin " + std::string(value_of(lines[0])) + " M" + std::string(value_of(lines[4]));
  f.station = std::string(value_of(lines[5]));
  f.origin = std::string(value_of(lines[0])) + " JST";  // NIED gives Japan Standard Time
  // The station is known by its code alone; its coordinates and the
  // event's magnitude (JMA's, unnamed in the file) as stated.
  f.metadata.station_name = f.station;
  f.metadata.latitude = parse_number(value_of(lines[6]));
  f.metadata.longitude = parse_number(value_of(lines[7]));
  f.metadata.magnitude = parse_number(value_of(lines[4]));

  std::string_view freq = value_of(lines[10]);  // "100Hz"
  if (freq.size() > 2 && (freq.substr(freq.size() - 2) == "Hz" || freq.substr(freq.size() - 2) == "HZ"))
    freq.remove_suffix(2);
  auto hz = parse_number(trim(freq));
  if (!hz || !(*hz > 0)) return parse_failure(11, "the sampling frequency must be a positive number of Hz, as \"100Hz\"");
  f.dt = 1.0 / *hz;
  // The step stated twice: the duration times the frequency is the sample count.
  auto duration = parse_number(value_of(lines[11]));
  if (!duration || !(*duration > 0)) return parse_failure(12, "the duration must be a positive number of seconds");
  const double samples = *duration * *hz;
  const double whole = std::round(samples);
  if (std::fabs(samples - whole) > 1e-6 * whole || whole < 1 || whole > 1e9)
    return parse_failure(12, "the duration " + std::string(value_of(lines[11])) + " s at " + std::string(value_of(lines[10])) +
                                 " is not a whole number of samples: the sampling frequency and duration disagree");

  auto name = channel_name(value_of(lines[12]));
  if (!name) return parse_failure(13, "unknown direction \"" + shown(value_of(lines[12])) + "\" (N-S, E-W, U-D or 1-6)");

  std::string_view scale = value_of(lines[13]);  // "3920(gal)/6182761"
  std::size_t open = scale.find("(gal)/");
  std::optional<double> num, den;
  if (open != std::string_view::npos) {
    num = parse_number(trim(scale.substr(0, open)));
    den = parse_number(trim(scale.substr(open + 6)));
  }
  if (!num || !den || *den == 0) return parse_failure(14, "expected the scale factor as \"3920(gal)/6182761\"");
  const double factor = *num / *den;

  Component c;
  c.name = *name;
  c.orientation = orientation_of_code(*name);
  // KiK-net: 1 to 3 the borehole sensor, 4 to 6 the surface one.
  if (name->size() == 3) c.orientation.sensor = name->back() == '1' ? Sensor::borehole : Sensor::surface;
  for (std::size_t i = kHeaderLines; i < lines.size(); ++i) {
    for (std::string_view field : blank_fields(lines[i])) {
      auto count = parse_integer(field);
      if (!count) return parse_failure(static_cast<int>(i + 1), "\"" + shown(field) + "\" is not a whole count");
      c.acc.push_back(static_cast<double>(*count) * factor);
    }
  }
  if (c.acc.empty()) return parse_failure(0, "the file holds no samples after its header");
  // Each count fills a field of eight and a blank; a file cut inside its
  // last number ends, without a line end, where no field does.
  if (content.back() != '\n') {
    std::string_view last = lines.back();
    while (!last.empty() && (last.back() == ' ' || last.back() == '\r')) last.remove_suffix(1);
    if (last.size() % 9 != 8) {
      auto fields = blank_fields(last);
      return parse_failure(static_cast<int>(lines.size()), "the file ends inside the number \"" +
                                                              shown(fields.empty() ? last : fields.back()) +
                                                              "\": its last line is cut short");
    }
  }
  if (static_cast<double>(c.acc.size()) != whole)
    return parse_failure(0, "the duration " + std::string(value_of(lines[11])) + " s at " + std::string(value_of(lines[10])) +
                                " makes " + std::to_string(static_cast<long>(whole)) + " samples, but the file holds " +
                                std::to_string(c.acc.size()) + ": a file cut short, or damaged");
  double sum = 0;
  for (double v : c.acc) sum += v;
  const double mean = sum / static_cast<double>(c.acc.size());
  for (double& v : c.acc) v -= mean;
  // The peak stated twice: `Max. Acc. (gal)` is the largest magnitude of
  // the scaled counts less their mean, to three decimals. A scale factor or
  // counts that disagree with it are damage.
  auto stated = parse_number(value_of(lines[14]));
  if (!stated || !(*stated >= 0)) return parse_failure(15, "expected the peak acceleration in gal, as \"3.500\"");
  double peak = 0;
  for (double v : c.acc) peak = std::max(peak, std::fabs(v));
  if (std::fabs(peak - *stated) > 0.001 + 1e-3 * *stated) {
    char message[200];
    std::snprintf(message, sizeof message,
                  "the samples (counts times the scale factor, less their mean) peak at %.3f gal but "
                  "the header states %s: the scale factor or the counts are damaged",
                  peak, std::string(value_of(lines[14])).c_str());
    return parse_failure(15, message);
  }
  f.components.push_back(std::move(c));
  r.ok = true;
  return r;
}

}  // namespace rura::import
