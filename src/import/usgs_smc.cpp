#include "import/usgs_smc.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "import/fixed_fields.h"
#include "import/text_scan.h"

namespace rura::import {
namespace {

constexpr std::size_t kTextLines = 11;
constexpr long kMissing = -32768;

ParseResult fail(std::size_t index, std::string message) {
  return parse_failure(static_cast<int>(index + 1), std::move(message));
}

const char* type_name(std::int64_t type) {
  switch (type) {
    case 1: return "an uncorrected accelerogram";
    case 3: return "velocity";
    case 4: return "displacement";
    default: return "spectra or another kind of data";
  }
}

}  // namespace

bool looks_like_usgs_smc(std::string_view content) {
  auto lines = split_lines(content.substr(0, 1024));
  if (lines.empty()) return false;
  auto words = blank_fields(lines[0]);
  if (words.size() < 2 || !parse_integer(words[0])) return false;
  const std::string rest = upper(lines[0]);
  return rest.find("ACCELEROGRAM") != std::string::npos || rest.find("VELOCITY") != std::string::npos ||
         rest.find("DISPLACEMENT") != std::string::npos;
}

ParseResult parse_usgs_smc(std::string_view content) {
  auto lines = split_lines(content);
  if (lines.empty()) return parse_failure(0, "the file is empty");
  auto words = blank_fields(lines[0]);
  auto type = words.empty() ? std::nullopt : parse_integer(words[0]);
  if (!type) return fail(0, "expected the data type first, as \"2 CORRECTED ACCELEROGRAM\"");
  if (*type != 2)
    return fail(0, std::string("the file holds ") + type_name(*type) + " (data type " +
                       std::to_string(*type) + "); the importer reads corrected accelerograms (type 2) only");
  if (upper(lines[0]).find("CORRECTED ACCELEROGRAM") == std::string::npos ||
      upper(lines[0]).find("UNCORRECTED") != std::string::npos)
    return fail(0, "data type 2 is a corrected accelerogram, but the line says \"" + shown(trim(lines[0])) + "\"");
  if (lines.size() < kTextLines + 16) return parse_failure(0, "the file ends inside its header");

  std::vector<double> ints, reals;
  const std::size_t ints_at = kTextLines;
  FieldBlock b = read_fields(lines, ints_at, 48, FieldLayout{8, 10}, ints, "integer header values");
  if (!b.ok) return parse_failure(b.error.line, b.error.message);
  const std::size_t reals_at = b.next;
  b = read_fields(lines, reals_at, 50, FieldLayout{5, 15}, reals, "real header values");
  if (!b.ok) return parse_failure(b.error.line, b.error.message);

  const double rate = reals[1];
  if (!(rate > 0) || rate > 1e5) return fail(reals_at, "real header value 2 (samples a second) must be a positive rate");
  const long npts = whole_number(ints[16]).value_or(0);
  if (npts < 1 || npts > 100000000) return fail(ints_at + 2, "integer header value 17 (the number of samples) must be at least 1");
  const long ncomments = whole_number(ints[15]).value_or(-1);
  if (ncomments < 0 || ncomments > 1000000) return fail(ints_at + 1, "integer header value 16 (comment lines) is not a count");

  ParseResult r;
  ParsedFile& f = r.file;
  f.format = "USGS SMC";
  f.unit = Unit::cm_s2;
  f.dt = 1.0 / rate;
  f.station = std::string(trim(lines[2].substr(0, 4)));
  f.event = squeezed(lines[3]);
  auto when = blank_fields(lines[3]);
  if (when.size() >= 4 && when[0].size() == 4 && when[3].size() == 4) {
    auto two = [](std::string_view s) { return s.size() == 1 ? "0" + std::string(s) : std::string(s); };
    f.origin = std::string(when[0]) + "-" + two(when[1]) + "-" + two(when[2]) + " " + std::string(when[3].substr(0, 2)) +
               ":" + std::string(when[3].substr(2)) + " UTC";
  }
  // The station's name from its text line ("station = San Francisco, 1295
  // Shafter, F component=    360"); its coordinates from real header
  // values 11 and 12, the event's magnitudes from 6 (moment), 8 (local) and
  // 7 (surface-wave), the first of them stated; 1.7e38 where unknown.
  if (lines[5].rfind("station =", 0) == 0) {
    std::string_view name = lines[5].substr(9);
    name = trim(name.substr(0, name.find("component=")));
    f.metadata.station_name = std::string(name);
  }
  const auto stated = [&](std::size_t k, double limit) {
    return k < reals.size() && std::fabs(reals[k]) <= limit ? std::optional<double>(reals[k]) : std::nullopt;
  };
  f.metadata.latitude = stated(10, 90);
  f.metadata.longitude = stated(11, 180);
  for (auto [k, type] : {std::pair<std::size_t, const char*>{5, "Mw"}, {7, "ML"}, {6, "Ms"}}) {
    if (auto m = stated(k, 11)) {
      f.metadata.magnitude = m;
      f.metadata.magnitude_type = type;
      break;
    }
  }
  Component c;
  const long vertical = whole_number(ints[12]).value_or(kMissing), horizontal = whole_number(ints[13]).value_or(kMissing);
  if (horizontal >= 0 && horizontal <= 360) {
    c.name = std::to_string(horizontal) + " deg";
  } else if (vertical == 0) {
    c.name = "Up";
  } else if (vertical == 180) {
    c.name = "Down";
  } else {
    c.name = "component";
  }

  std::size_t i = b.next;
  for (long k = 0; k < ncomments; ++k, ++i) {
    if (i >= lines.size()) return parse_failure(0, "the file ends inside the comment lines");
    if (lines[i].rfind("|", 0) != 0)
      return fail(i, "comment line " + std::to_string(k + 1) + " of the " + std::to_string(ncomments) +
                         " integer header value 16 announces does not start with \"|\": the count disagrees with the file");
  }
  if (i < lines.size() && lines[i].rfind("|", 0) == 0)
    return fail(i, "a comment line more than the " + std::to_string(ncomments) +
                       " integer header value 16 announces");
  b = read_fields(lines, i, npts, FieldLayout{8, 10}, c.acc, "samples");
  if (!b.ok) return parse_failure(b.error.line, b.error.message);
  for (std::size_t k = b.next; k < lines.size(); ++k)
    if (!trim(lines[k]).empty())
      return fail(k, "more data after the " + std::to_string(npts) +
                         " samples integer header value 17 announces: the count disagrees with the data");
  f.components.push_back(std::move(c));
  r.ok = true;
  return r;
}

}  // namespace rura::import
