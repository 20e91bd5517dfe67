#include "spectra_cli/period_lists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/portable_math.h"
#include "import/text_scan.h"
#include "spectra_cli/number_text.h"

namespace rura::spectra_cli {
namespace {

// The periods (s) of the pseudo-spectral accelerations in the NGA-West2
// flatfile.
constexpr double kNgaWest2[] = {
    0.01,  0.02,  0.022, 0.025, 0.029, 0.03,  0.032, 0.035, 0.036, 0.04,  0.042, 0.044, 0.045,
    0.046, 0.048, 0.05,  0.055, 0.06,  0.065, 0.067, 0.07,  0.075, 0.08,  0.085, 0.09,  0.095,
    0.1,   0.11,  0.12,  0.13,  0.133, 0.14,  0.15,  0.16,  0.17,  0.18,  0.19,  0.2,   0.22,
    0.24,  0.25,  0.26,  0.28,  0.29,  0.3,   0.32,  0.34,  0.35,  0.36,  0.38,  0.4,   0.42,
    0.44,  0.45,  0.46,  0.48,  0.5,   0.55,  0.6,   0.65,  0.667, 0.7,   0.75,  0.8,   0.85,
    0.9,   0.95,  1,     1.1,   1.2,   1.3,   1.4,   1.5,   1.6,   1.7,   1.8,   1.9,   2,
    2.2,   2.4,   2.5,   2.6,   2.8,   3,     3.2,   3.4,   3.5,   3.6,   3.8,   4,     4.2,
    4.4,   4.6,   4.8,   5,     5.5,   6,     6.5,   7,     7.5,   8,     8.5,   9,     9.5,
    10,    11,    12,    13,    14,    15,    20};
static_assert(std::size(kNgaWest2) == 111);

bool good_period(double t) { return t > 0 && std::isfinite(t); }

std::string not_a_period(std::string_view field) {
  return "\"" + import::shown(field) + "\" is not a positive finite period";
}

}  // namespace

std::span<const double> nga_west2_periods() { return kNgaWest2; }

std::string period_bounds_fault(std::span<const double> periods, double dt, std::size_t samples) {
  auto seconds = [](double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", x);
    return std::string(text);
  };
  const double shortest = kShortestPeriodInSteps * dt;
  const double duration = static_cast<double>(samples > 0 ? samples - 1 : 0) * dt;
  const double longest = std::max(kLongestPeriodInDurations * duration, kLongestPeriodAlways);
  for (double t : periods) {
    if (t < shortest)
      return double_text(t) + " s is shorter than a hundredth of the record's step (" + seconds(dt) + " s)";
    if (t > longest)
      return double_text(t) + " s is longer than ten times the record's duration (" + seconds(duration) +
             " s) and than 20 s: no meaningful peak there";
  }
  return "";
}

bool split_numbers(std::string_view text, std::vector<double>& values, std::string& bad) {
  values.clear();
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view field = import::trim(text.substr(0, comma));
    const auto v = import::parse_number(field);
    if (!v) {
      bad = std::string(field);
      return false;
    }
    values.push_back(*v);
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

std::string read_periods(std::string_view text, std::vector<double>& periods,
                         FileText file_text) {
  periods.clear();
  if (text == "nga-west2") {
    periods.assign(std::begin(kNgaWest2), std::end(kNgaWest2));
    return "";
  }
  if (text == "program") {
    for (int j = 1; j <= 300; ++j) periods.push_back(j / 20.0);
    return "";
  }
  if (text.substr(0, 4) == "log:") {
    std::string_view rest = text.substr(4);
    std::string_view parts[3];
    for (int i = 0; i < 3; ++i) {
      const std::size_t colon = rest.find(':');
      if ((i < 2) != (colon != std::string_view::npos))
        return "\"" + import::shown(text) + "\" is not log:START:END:N";
      parts[i] = rest.substr(0, colon);
      rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    const auto start = import::parse_number(parts[0]), end = import::parse_number(parts[1]);
    const auto n = import::parse_integer(parts[2]);
    if (!start || !good_period(*start)) return not_a_period(parts[0]);
    if (!end || !good_period(*end)) return not_a_period(parts[1]);
    if (!n || *n < 1 || *n > 100000 || (*n == 1 && *start != *end))
      return "\"" + import::shown(parts[2]) + "\" is not a count of periods (1 to 100000; 1 only when START = END)";
    const double ls = portable::log(*start), le = portable::log(*end);
    for (std::int64_t i = 0; i < *n; ++i) {
      if (i == 0) periods.push_back(*start);
      else if (i == *n - 1) periods.push_back(*end);
      else periods.push_back(portable::exp(ls + (le - ls) * static_cast<double>(i) / static_cast<double>(*n - 1)));
    }
    return "";
  }
  if (!text.empty() && text[0] == '@') {
    const std::string name(text.substr(1));
    std::string content, error;
    if (!file_text(name, content, error)) return error;
    int line_number = 0;
    for (std::string_view line : import::split_lines(content)) {
      ++line_number;
      line = import::trim(line);
      if (line.empty() || line[0] == '#') continue;
      const auto v = import::parse_number(line);
      if (!v || !good_period(*v)) return name + ":" + std::to_string(line_number) + ": " + not_a_period(line);
      periods.push_back(*v);
    }
    if (periods.empty()) return name + ": no period in the file";
    return "";
  }
  std::string bad;
  if (!split_numbers(text, periods, bad)) return not_a_period(bad);
  for (double t : periods)
    if (!good_period(t)) return not_a_period(text);
  return "";
}

}  // namespace rura::spectra_cli
