#include "import/geonet_v2a.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "import/blocks.h"
#include "import/fixed_fields.h"
#include "import/stated_magnitude.h"
#include "import/text_scan.h"

namespace rura::import {
namespace {

// "39" "56" "38S" -> -39.9439 (positive to `plus`); nullopt for another
// letter, minutes or seconds of 60 or more, or degrees beyond `limit`.
std::optional<double> sexagesimal(std::string_view d, std::string_view m, std::string_view s, char plus, char minus,
                                  double limit) {
  if (s.size() < 2) return std::nullopt;
  const char side = s.back();
  if (side != plus && side != minus) return std::nullopt;
  const auto deg = parse_number(d), min = parse_number(m), sec = parse_number(s.substr(0, s.size() - 1));
  if (!deg || !min || !sec || !(*deg >= 0 && *min >= 0 && *min < 60 && *sec >= 0 && *sec < 60)) return std::nullopt;
  const double v = *deg + *min / 60 + *sec / 3600;
  if (!(v <= limit)) return std::nullopt;
  return side == plus ? v : -v;
}

constexpr std::size_t kTextLines = 16;
constexpr FieldLayout kTen{10, 8};

// The number that follows `key` on the line: ("Number of points  5800", "points") -> 5800.
std::optional<double> number_after(std::string_view line, std::string_view key) {
  std::size_t at = line.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  auto fields = blank_fields(line.substr(at + key.size()));
  if (fields.empty()) return std::nullopt;
  return parse_number(fields[0]);
}

ParseResult fail(std::size_t index, std::string message) {
  return parse_failure(static_cast<int>(index + 1), std::move(message));
}

// One component from lines[at]; `next` is the line after its displacements.
ParseResult read_component(const std::vector<std::string_view>& lines, std::size_t at, ParsedFile& f, std::size_t& next) {
  const std::size_t number = f.components.size() + 1;
  const std::string title = lower(trim(lines[at]));
  if (title.rfind("uncorrected accelerogram", 0) == 0)
    return fail(at, "the file holds uncorrected accelerograms (Volume 1, .V1A); the importer reads corrected ones (Volume 2, .V2A) only");
  if (title.rfind("corrected accelerogram", 0) != 0)
    return fail(at, "expected a component's first line \"Corrected accelerogram ...\"");
  if (at + kTextLines + 10 > lines.size()) return parse_failure(0, "the file ends inside component " + std::to_string(number) + "'s header");
  const std::size_t t = at;  // text line k is lines[t + k - 1]

  std::vector<double> ints, reals;
  FieldBlock b = read_fields(lines, t + kTextLines, 40, kTen, ints, "integer header values");
  if (!b.ok) return parse_failure(b.error.line, b.error.message);
  b = read_fields(lines, b.next, 60, kTen, reals, "real header values");
  if (!b.ok) return parse_failure(b.error.line, b.error.message);
  const std::size_t ints_at = t + kTextLines, reals_at = ints_at + 4;

  const double dt = reals[25];
  if (!(dt > 0) || dt > 10) return fail(reals_at + 2, "real header value 26 (the step) must be a positive number of seconds");
  const long n = whole_number(ints[33]).value_or(0);
  if (n < 1 || n > 100000000) return fail(ints_at + 3, "integer header value 34 (acceleration samples) must be at least 1");
  const double npts = static_cast<double>(n);
  // The count and the step, each stated twice.
  if (auto points = number_after(lines[t + 9], "Number of points"); points && *points != npts)
    return fail(t + 9, "the text gives " + shown(blank_fields(lines[t + 9].substr(lines[t + 9].find("points") + 6))[0]) +
                           " points, integer header value 34 " + std::to_string(n) + ": the counts disagree");
  if (auto interval = number_after(lines[t + 10], " at "); interval && std::fabs(*interval - dt) > 0.0005 + 1e-9 * dt) {
    char message[160];
    std::snprintf(message, sizeof message, "the text gives a step of %g s, real header value 26 %g s: the steps disagree", *interval, dt);
    return fail(t + 10, message);
  }
  const double duration = reals[23];
  if (duration > 0 && (duration < (npts - 1.5) * dt || duration > (npts + 0.5) * dt)) {
    char message[160];
    std::snprintf(message, sizeof message, "real header value 24 gives %g s, but %ld samples of %g s make %g s: the step and duration disagree",
                  duration, n, dt, (npts - 1) * dt);
    return fail(reals_at + 2, message);
  }
  // The unit is the format's; the text says it too.
  const std::string_view acc_line = lines[t + 13];
  for (std::string_view word : blank_fields(acc_line)) {
    if (word.find('/') == std::string_view::npos) continue;
    auto u = unit_from_text(word);
    if (!u || *u != Unit::mm_s2)
      return fail(t + 13, "the acceleration is given in \"" + shown(word) + "\"; the format's unit is mm/s/s");
    break;
  }
  if (number == 1) {
    f.dt = dt;
    f.station = blank_fields(lines[t + 1]).size() > 1 ? std::string(blank_fields(lines[t + 1])[1]) : "";
    f.event = squeezed(lines[t + 7]);
    const std::string place = squeezed(lines[t + 6]);
    if (!place.empty()) f.event = place + ", " + f.event;
    char origin[64];
    std::snprintf(origin, sizeof origin, "%04.0f-%02.0f-%02.0f %02.0f:%02.0f:%04.1f UTC", ints[0], ints[1], ints[2], ints[3],
                  ints[4], ints[5] / 10.0);
    bool plausible = true;
    for (int k = 0; k < 6; ++k) plausible = plausible && whole_number(ints[static_cast<std::size_t>(k)]) && ints[static_cast<std::size_t>(k)] >= 0 && ints[static_cast<std::size_t>(k)] < 10000;
    if (plausible && ints[0] > 0) f.origin = origin;
    // "Site WPWS      39 56 38S  176 35 04E": degrees, minutes and seconds
    // with the hemisphere; the next line is the site's name, and the
    // epicentre's line ends with the magnitude ("M  4.17").
    const auto site = blank_fields(lines[t + 1]);
    if (site.size() >= 8) {
      f.metadata.latitude = sexagesimal(site[2], site[3], site[4], 'N', 'S', 90);
      f.metadata.longitude = sexagesimal(site[5], site[6], site[7], 'E', 'W', 180);
    }
    f.metadata.station_name = squeezed(lines[t + 2]);
    const std::string_view epicentre = lines[t + 8];
    if (auto m = stated_magnitude(epicentre.substr(std::min(epicentre.size(), epicentre.find("Depth"))))) {
      f.metadata.magnitude = m->value;
      f.metadata.magnitude_type = m->type;
    }
  } else if (dt != f.dt) {
    return fail(reals_at + 2, "component " + std::to_string(number) + "'s step differs from the first component's");
  }

  Component c;
  auto words = blank_fields(lines[t + 12]);
  c.name = words.size() > 1 && words[0] == "Component" ? std::string(words[1]) : "component " + std::to_string(number);
  b = read_fields(lines, b.next, n, kTen, c.acc, "acceleration values");
  if (!b.ok) return parse_failure(b.error.line, b.error.message);
  std::vector<double> skipped;
  for (int k : {34, 35}) {
    const long m = whole_number(ints[static_cast<std::size_t>(k)]).value_or(-1);
    if (m < 0 || m > 100000000) return fail(ints_at + 3, "integer header value " + std::to_string(k + 1) + " is not a sample count");
    skipped.clear();
    b = read_fields(lines, b.next, m, kTen, skipped, k == 34 ? "velocity values" : "displacement values");
    if (!b.ok) return parse_failure(b.error.line, b.error.message);
  }
  f.components.push_back(std::move(c));
  next = b.next;
  return {true, {}, {}};
}

}  // namespace

bool looks_like_geonet_v2a(std::string_view content) {
  auto lines = split_lines(content.substr(0, 1024));
  if (lines.empty()) return false;
  const std::string first = lower(lines[0]);
  return first.find("accelerogram") != std::string::npos && first.find("gns science") != std::string::npos;
}

ParseResult parse_geonet_v2a(std::string_view content) {
  auto lines = split_lines(content);
  if (lines.empty()) return parse_failure(0, "the file is empty");
  ParseResult r;
  r.file.format = "GeoNet V2A";
  r.file.unit = Unit::mm_s2;
  const ParseResult blocks =
      read_blocks(lines, [&](std::size_t first, std::size_t& next) { return read_component(lines, first, r.file, next); });
  if (!blocks.ok) return blocks;
  if (r.file.components.empty()) return parse_failure(0, "the file holds no component, only blank lines");
  r.ok = true;
  return r;
}

}  // namespace rura::import
