#include "import/stated_peak.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "import/text_scan.h"

namespace rura::import {

std::optional<StatedPeak> stated_peak(std::string_view line, std::string_view key) {
  const std::size_t at = line.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  const auto fields = blank_fields(line.substr(at + key.size()));
  if (fields.size() < 2) return std::nullopt;
  const auto value = parse_number(fields[0]);
  const auto unit = unit_from_text(fields[1]);
  if (!value || !unit) return std::nullopt;
  return StatedPeak{*value, *unit};
}

std::string peak_fault(std::span<const double> values, Unit unit, StatedPeak stated) {
  double peak = 0;
  for (double v : values) peak = std::max(peak, std::fabs(v));
  // Both in the stated peak's unit, where its decimals count.
  const double samples = convert(peak, unit, stated.unit);
  const double magnitude = std::fabs(stated.value);
  if (std::fabs(samples - magnitude) <= 0.001 + 1e-3 * magnitude) return "";
  char message[200];
  const std::string name = unit_name(stated.unit);
  std::snprintf(message, sizeof message,
                "the samples peak at %.3f %s but the header states %.3f %s: a scale factor, unit or value is damaged",
                samples, name.c_str(), magnitude, name.c_str());
  return message;
}

}  // namespace rura::import
