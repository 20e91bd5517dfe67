#include "import/csmip_v2.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "import/blocks.h"
#include "import/fixed_fields.h"
#include "import/stated_peak.h"
#include "import/stated_magnitude.h"
#include "import/text_scan.h"

namespace rura::import {
namespace {

// "37.973N," -> 37.973, "122.038W" -> -122.038 (positive to `plus`);
// nullopt for another letter or a number beyond `limit`.
std::optional<double> hemisphere_degrees(std::string_view word, char plus, char minus, double limit) {
  if (!word.empty() && word.back() == ',') word.remove_suffix(1);
  if (word.size() < 2) return std::nullopt;
  const char side = word.back();
  if (side != plus && side != minus) return std::nullopt;
  const auto v = parse_number(word.substr(0, word.size() - 1));
  if (!v || !(*v >= 0 && *v <= limit)) return std::nullopt;
  return side == plus ? *v : -*v;
}

constexpr std::size_t kTextLines = 25;
constexpr FieldLayout kIntegers{16, 5};
constexpr FieldLayout kReals{8, 10};

ParseResult fail(std::size_t index, std::string message) {
  return parse_failure(static_cast<int>(index + 1), std::move(message));
}

struct DataHead {
  long count = 0;
  double step = 0;
  std::string unit;
  FieldLayout layout;
};

// "  7500 points of accel data equally spaced at  .010 sec, in cm/sec2. (8f10.6)"
// or, as files processed in the 1980s state it, in capitals with the unit in
// parentheses and no format (their values are eight of ten characters a line):
// "  3251 POINTS OF ACCEL DATA EQUALLY SPACED AT  .020 SEC.  (UNITS: CM/SEC/SEC)"
std::optional<DataHead> data_head(std::string_view line, std::string_view kind) {
  auto fields = blank_fields(line);
  if (fields.size() < 4 || lower(fields[1]) != "points" || lower(fields[3]) != kind) return std::nullopt;
  auto count = parse_integer(fields[0]);
  const std::size_t open = line.rfind('(');
  auto layout = fortran_layout(line.substr(open == std::string_view::npos ? 0 : open));
  const bool unit_in_parentheses = lower(line).find("(units:") != std::string::npos;
  if (!layout && unit_in_parentheses) layout = FieldLayout{8, 10};
  if (!count || *count < 0 || *count > 100000000 || !layout) return std::nullopt;
  DataHead h;
  h.count = static_cast<long>(*count);
  h.layout = *layout;
  for (std::size_t k = 0; k + 1 < fields.size(); ++k) {
    const std::string word = lower(fields[k]);
    if (word == "at") {
      if (auto s = parse_number(fields[k + 1])) h.step = *s;
    }
    if (word == "in" || (word == "(units:" && unit_in_parentheses)) {
      std::string_view u = fields[k + 1];
      while (!u.empty() && (u.back() == '.' || u.back() == ',' || u.back() == ')')) u.remove_suffix(1);
      h.unit = std::string(u);
    }
  }
  return h;
}

ParseResult read_channel(const std::vector<std::string_view>& lines, std::size_t at, ParsedFile& f, std::size_t& next) {
  const std::size_t number = f.components.size() + 1;
  const std::string title = lower(trim(lines[at]));
  if (title.rfind("uncorrected accelerogram", 0) == 0)
    return fail(at, "the file holds uncorrected accelerograms (Volume 1); the importer reads corrected ones (Volume 2) only");
  if (title.rfind("response", 0) == 0)
    return fail(at, "the file holds response spectra (Volume 3); the importer reads corrected accelerograms (Volume 2) only");
  if (title.rfind("corrected accelerogram", 0) != 0)
    return fail(at, "expected a channel's first line \"Corrected accelerogram ...\"");
  if (at + kTextLines > lines.size()) return parse_failure(0, "the file ends inside channel " + std::to_string(number) + "'s text header");
  const std::size_t t = at;

  std::vector<double> ints, reals;
  const std::size_t ints_at = t + kTextLines;
  FieldBlock b = read_fields(lines, ints_at, 100, kIntegers, ints, "integer header values");
  if (!b.ok) return parse_failure(b.error.line, b.error.message);
  const std::size_t reals_at = b.next;
  b = read_fields(lines, reals_at, 100, kReals, reals, "real header values");
  if (!b.ok) return parse_failure(b.error.line, b.error.message);

  const double dt = reals[60];
  if (!(dt > 0) || dt > 10) return fail(reals_at + 7, "real header value 61 (the step) must be a positive number of seconds");
  std::size_t i = b.next;
  if (i >= lines.size()) return parse_failure(0, "the file ends before channel " + std::to_string(number) + "'s acceleration data");
  auto head = data_head(lines[i], "accel");
  if (!head) return fail(i, "expected \"n points of accel data equally spaced at step sec, in cm/sec2. (8f10.6)\"");
  if (head->count < 1) return fail(i, "the channel holds no samples");
  if (ints[52] != static_cast<double>(head->count))
    return fail(i, "the data line gives " + std::to_string(head->count) + " points, integer header value 53 " +
                       shown(blank_fields(lines[ints_at + 3].substr(20, 5)).empty() ? "" : blank_fields(lines[ints_at + 3].substr(20, 5))[0]) +
                       ": the counts disagree");
  if (head->step > 0 && std::fabs(head->step - dt) > 0.0005 + 1e-9 * dt) {
    char message[160];
    std::snprintf(message, sizeof message, "the data line gives a step of %g s, real header value 61 %g s: the steps disagree", head->step, dt);
    return fail(i, message);
  }
  auto unit = unit_from_text(head->unit);
  if (!unit) return fail(i, "unknown unit \"" + shown(head->unit) + "\"");
  if (number == 1) {
    f.dt = dt;
    f.unit = *unit;
    const std::string_view station = lines[t + 5];
    std::size_t no = station.find("Station No.");
    auto words = no == std::string_view::npos ? std::vector<std::string_view>{} : blank_fields(station.substr(no + 11));
    f.station = words.empty() ? squeezed(station) : std::string(words[0]);
    f.event = squeezed(lines[t + 2]);
    // "Station No. 58667   37.973N, 122.038W": the coordinates after the
    // number; the next line opens with the station's name, the agency's
    // code after it ("Concord - Clayton & Ellis                 CGS").
    if (words.size() >= 3) {
      f.metadata.latitude = hemisphere_degrees(words[1], 'N', 'S', 90);
      f.metadata.longitude = hemisphere_degrees(words[2], 'E', 'W', 180);
    }
    std::string_view name = lines[t + 6];
    f.metadata.station_name = std::string(trim(name.substr(0, name.find("   "))));
    if (auto m = stated_magnitude(lines[t + 9])) {
      f.metadata.magnitude = m->value;
      f.metadata.magnitude_type = m->type;
    }
    const std::string_view origin_line = lines[t + 3];
    std::size_t o = origin_line.find("Origin:");
    if (o != std::string_view::npos) {
      std::string origin = squeezed(origin_line.substr(o + 7, origin_line.find(')', o) - o - 7));
      if (lower(origin).find("determined") == std::string::npos) f.origin = origin;
    }
  } else if (dt != f.dt) {
    return fail(reals_at + 7, "channel " + std::to_string(number) + "'s step differs from the first channel's");
  } else if (*unit != f.unit) {
    return fail(i, "channel " + std::to_string(number) + "'s unit differs from the first channel's");
  }

  Component c;
  const std::string_view chan = lines[t + 7];
  std::size_t colon = chan.find(':');
  c.name = colon == std::string_view::npos ? "" : squeezed(chan.substr(colon + 1));
  if (c.name.empty()) c.name = "channel " + std::to_string(number);
  b = read_fields(lines, i + 1, head->count, head->layout, c.acc, "acceleration values");
  if (!b.ok) return parse_failure(b.error.line, b.error.message);
  // The peak stated twice: "Peak acceleration =    27.114    cm/sec/sec  at   32.570   sec."
  for (std::size_t k = t; k < t + kTextLines; ++k)
    if (auto stated = stated_peak(lines[k], "Peak acceleration =")) {
      if (std::string fault = peak_fault(c.acc, *unit, *stated); !fault.empty()) return fail(k, fault);
      break;
    }
  i = b.next;
  std::vector<double> skipped;
  for (const char* kind : {"veloc", "displ"}) {
    if (i >= lines.size()) return parse_failure(0, std::string("the file ends before channel ") + std::to_string(number) + "'s " + kind + " data");
    auto h = data_head(lines[i], kind);
    if (!h)
      return fail(i, std::string("expected \"n points of ") + kind + " data ...\" after the " + std::to_string(head->count) +
                         " acceleration values: the count disagrees with the data");
    skipped.clear();
    b = read_fields(lines, i + 1, h->count, h->layout, skipped, std::string(kind) + " values");
    if (!b.ok) return parse_failure(b.error.line, b.error.message);
    i = b.next;
  }
  if (i >= lines.size())
    return parse_failure(0, "the file ends before channel " + std::to_string(number) + "'s end line (\"/&  ---  End of data for channel ...\")");
  if (lines[i].rfind("/&", 0) != 0)
    return fail(i, "expected the end of channel " + std::to_string(number) + " (\"/&  ---  End of data for channel ...\")");
  f.components.push_back(std::move(c));
  next = i + 1;
  return {true, {}, {}};
}

}  // namespace

bool looks_like_csmip_v2(std::string_view content) {
  auto lines = split_lines(content.substr(0, 1024));
  if (lines.empty()) return false;
  const std::string first = lower(trim(lines[0]));
  return (first.rfind("corrected accelerogram", 0) == 0 || first.rfind("uncorrected accelerogram", 0) == 0) &&
         first.find("(format v") == std::string::npos && first.find("gns science") == std::string::npos;
}

ParseResult parse_csmip_v2(std::string_view content) {
  auto lines = split_lines(content);
  if (lines.empty()) return parse_failure(0, "the file is empty");
  ParseResult r;
  r.file.format = "CSMIP V2";
  const ParseResult blocks =
      read_blocks(lines, [&](std::size_t first, std::size_t& next) { return read_channel(lines, first, r.file, next); });
  if (!blocks.ok) return blocks;
  if (r.file.components.empty()) return parse_failure(0, "the file holds no channel, only blank lines");
  r.ok = true;
  return r;
}

}  // namespace rura::import
