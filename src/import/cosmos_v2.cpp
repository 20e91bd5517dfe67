#include "import/cosmos_v2.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string>

#include "import/blocks.h"
#include "import/fixed_fields.h"
#include "import/stated_peak.h"
#include "import/stated_magnitude.h"
#include "import/text_scan.h"

namespace rura::import {
namespace {

// The leading count of a line such as " 100 Integer-header values follow".
std::optional<long> leading_count(std::string_view line) {
  auto fields = blank_fields(line);
  if (fields.empty()) return std::nullopt;
  auto n = parse_integer(fields[0]);
  if (!n || *n < 0 || *n > 100000000) return std::nullopt;
  return static_cast<long>(*n);
}

// What follows `key` on the line, a view into it: ("units=cm/sec2(04)", "units=") -> "cm/sec2(04)".
std::string_view after(std::string_view line, std::string_view key) {
  std::size_t at = line.find(key);
  if (at == std::string_view::npos) return {};
  return trim(line.substr(at + key.size()));
}

// A data section's first line: "   42000 acceleration pts, approx  210 secs, units=cm/sec2(04),Format=(1E15.6)".
bool is_data_head(std::string_view line) {
  return leading_count(line) && line.find(" pts") != std::string_view::npos && fortran_layout(after(line, "Format"));
}

// The channel's end line: "End-of-data for Chan  1 acceleration" or, in the
// CSMIP form the COSMOS sample also uses, "/&  ----------  End of data for channel  1  ----------".
bool is_end_line(std::string_view line) {
  return line.rfind("End-of-data", 0) == 0 || (line.rfind("/&", 0) == 0 && lower(line).find("end of data") != std::string::npos);
}

// Unit codes of the COSMOS tables that are accelerations the importer reads.
std::optional<Unit> unit_of_code(std::int64_t code) {
  switch (code) {
    case 2: return Unit::g;
    case 4: return Unit::cm_s2;
    case 10: return Unit::cm_s2;  // gal
    default: return std::nullopt;
  }
}

const char* stage_name(long stage) {
  switch (stage) {
    case 0: return "raw acceleration counts (Volume 0)";
    case 1: return "uncorrected acceleration (Volume 1)";
    case 3: return "response spectra (Volume 3)";
    default: return nullptr;
  }
}

class ChannelReader {
 public:
  ChannelReader(const std::vector<std::string_view>& lines, ParsedFile& f) : lines_(lines), f_(f) {}

  // The channel whose title is lines[at]; on success `next` is the line after its end line.
  ParseResult read(std::size_t at, std::size_t& next);

 private:
  ParseResult fail(std::size_t index, std::string message) const {
    return parse_failure(static_cast<int>(index + 1), std::move(message));
  }
  // "n <what> values follow on m lines, Format= (...)" and the values.
  ParseResult header_block(std::size_t& i, const char* what, std::vector<double>& out) const;

  const std::vector<std::string_view>& lines_;
  ParsedFile& f_;
};

ParseResult ChannelReader::header_block(std::size_t& i, const char* what, std::vector<double>& out) const {
  if (i >= lines_.size()) return parse_failure(0, std::string("the file ends before the ") + what + " values");
  std::string_view head = lines_[i];
  auto n = leading_count(head);
  auto layout = fortran_layout(head);
  auto on = blank_fields(after(head, " on "));
  const std::int64_t m = on.empty() ? -1 : parse_integer(on[0]).value_or(-1);
  if (head.find(what) == std::string_view::npos || !n || !layout || m < 0)
    return fail(i, std::string("expected \"n ") + what + " values follow on m lines, Format= (...)\"");
  if (m != lines_for(*n, *layout))
    return fail(i, std::to_string(*n) + " values in " + std::to_string(layout->per_line) + " to a line take " +
                       std::to_string(lines_for(*n, *layout)) + " lines, not the " + std::to_string(m) + " this line gives");
  out.clear();
  FieldBlock b = read_fields(lines_, i + 1, *n, *layout, out, std::string(what) + " values");
  if (!b.ok) return parse_failure(b.error.line, b.error.message);
  i = b.next;
  return {true, {}, {}};
}

ParseResult ChannelReader::read(std::size_t at, std::size_t& next) {
  const std::size_t channel = f_.components.size() + 1;
  const std::string_view title = lines_[at];
  if (title.find("(Format v") == std::string_view::npos)
    return fail(at, "expected a channel header such as \"Corrected acceleration (Format v01.20 with 13 text lines)\"");
  auto with = blank_fields(after(title, " with "));
  std::optional<std::int64_t> text_lines = with.empty() ? std::nullopt : parse_integer(with[0]);
  if (!text_lines || *text_lines < 9 || *text_lines > 1000)
    return fail(at, "expected the number of text lines, as \"with 13 text lines\"");
  if (at + static_cast<std::size_t>(*text_lines) > lines_.size())
    return parse_failure(0, "the file ends inside the text header");
  const std::size_t text = at;
  if (channel == 1) {
    std::string event(trim(lines_[text + 1]));
    if (event.rfind("Record of ", 0) == 0) event = event.substr(10);
    f_.event = event;
    auto code = blank_fields(after(lines_[text + 4], "Code:"));
    f_.station = code.empty() ? std::string(trim(lines_[text + 4])) : std::string(code[0]);
    if (lines_[text + 3].rfind("Origin:", 0) == 0) f_.origin = squeezed(lines_[text + 3].substr(7));
    // After the code, the station's name, in the providers' files opened
    // by the network's abbreviation two blanks before it ("UAF  Bremner
    // River, AK, USA").
    std::string_view name = trim(after(lines_[text + 4], "Code:"));
    name = trim(name.substr(std::min(name.size(), name.find(' '))));
    if (std::size_t gap = name.find("  "); gap != std::string_view::npos && gap <= 5 &&
                                           name.substr(0, gap).find(' ') == std::string_view::npos)
      name = trim(name.substr(gap));
    f_.metadata.station_name = std::string(name);
    if (auto m = stated_magnitude(lines_[text + 2])) {
      f_.metadata.magnitude = m->value;
      f_.metadata.magnitude_type = m->type;
    }
  }
  Component c;
  for (std::size_t k = text; k < text + static_cast<std::size_t>(*text_lines); ++k) {
    std::size_t sta = lines_[k].find("Sta Cha");
    if (sta == std::string_view::npos) continue;
    std::string_view rest = lines_[k].substr(sta);
    std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) break;
    rest = rest.substr(colon + 1);
    c.name = squeezed(rest.substr(0, rest.find('(')));
    break;
  }

  std::size_t i = text + static_cast<std::size_t>(*text_lines);
  std::vector<double> ints, reals;
  if (ParseResult r = header_block(i, "Integer-header", ints); !r.ok) return r;
  if (ParseResult r = header_block(i, "Real-header", reals); !r.ok) return r;

  // The kind of data, by its code, the title as a check.
  const std::string title_l = lower(trim(title));
  const bool title_corrected = title_l.rfind("corrected acceleration", 0) == 0;
  // A value that codes nothing (2.5, 1e30) counts as another stage.
  const long stage = ints.empty() ? -999 : whole_number(ints[0]).value_or(-1);
  if (const char* name = stage_name(stage))
    return fail(at, std::string("the channel holds ") + name + " (integer header value 1 is " + std::to_string(stage) +
                        "); the importer reads corrected acceleration (Volume 2) only");
  if (stage == 2 && !title_corrected && (title_l.rfind("uncorrected", 0) == 0 || title_l.rfind("raw", 0) == 0))
    return fail(at, "the title says \"" + std::string(trim(title.substr(0, std::min<std::size_t>(title.find('('), 40)))) +
                        "\" but integer header value 1 is 2 (corrected): the file contradicts itself");
  if (stage != 2 && stage != -999)
    return fail(at, "integer header value 1 (the processing stage) is " + std::to_string(stage) +
                        ", not 2 (corrected acceleration, Volume 2)");
  if (stage == -999 && !title_corrected)
    return fail(at, "neither integer header value 1 nor the title says corrected acceleration (Volume 2), the only kind the importer reads");
  if (ints.size() >= 2 && ints[1] != -999 && ints[1] != 1) {
    const long p = whole_number(ints[1]).value_or(-1);
    const std::string what = p == 2 ? "velocity" : p == 3 ? "displacement" : "physical parameter " + std::to_string(p);
    return fail(at, "the channel holds " + what + " (integer header value 2 is " + std::to_string(p) +
                        "); the importer reads acceleration only");
  }

  if (reals.size() < 62 || !(reals[61] > 0))
    return parse_failure(0, "real header value 62 (sampling interval in ms) is missing or not positive");
  const double dt = reals[61] / 1000.0;
  if (channel == 1) {
    f_.dt = dt;
    // Real header values 1 and 2: the station's latitude and longitude
    // (degrees, north and east positive); -999 where unknown.
    const auto degrees = [](double v, double limit) {
      return v != -999 && std::fabs(v) <= limit ? std::optional<double>(v) : std::nullopt;
    };
    f_.metadata.latitude = degrees(reals[0], 90);
    f_.metadata.longitude = degrees(reals[1], 180);
  } else if (dt != f_.dt) {
    return fail(i - 1, "this channel's step differs from the first channel's");
  }

  // Comment lines, each starting with "|".
  if (i >= lines_.size()) return parse_failure(0, "the file ends before the comment lines");
  auto ncomments = leading_count(lines_[i]);
  if (!ncomments || lines_[i].find("Comment") == std::string_view::npos)
    return fail(i, "expected \"n Comment line(s) follow\"");
  const std::size_t comments_line = i;
  ++i;
  for (long k = 0; k < *ncomments; ++k, ++i) {
    if (i >= lines_.size()) return parse_failure(0, "the file ends inside the comment lines");
    // The format's own sample files put a blank before some of the bars.
    if (trim(lines_[i]).rfind("|", 0) != 0)
      return fail(i, "comment line " + std::to_string(k + 1) + " of the " + std::to_string(*ncomments) +
                         " that line " + std::to_string(comments_line + 1) +
                         " announces does not start with \"|\": the count disagrees with the file");
  }

  // The acceleration data.
  if (i >= lines_.size()) return parse_failure(0, "the file ends before the acceleration data");
  const std::size_t data_line = i;
  const std::string_view data_head = lines_[i];
  auto npts = leading_count(data_head);
  auto layout = fortran_layout(after(data_head, "Format"));
  if (!npts || !layout || data_head.find("acceleration") == std::string_view::npos)
    return fail(i, "expected \"n acceleration pts, ... units=..., Format=(...)\"");
  // The unit: its code in parentheses decides, its text is a check.
  std::string units(after(data_head, "units="));
  units = units.substr(0, units.find_first_of(",F"));
  std::size_t open = units.find('(');
  const std::string unit_text(trim(std::string_view(units).substr(0, open)));
  std::optional<Unit> unit;
  if (open != std::string::npos) {
    std::string_view code_text = std::string_view(units).substr(open + 1);
    code_text = trim(code_text.substr(0, code_text.find(')')));
    auto code = parse_integer(code_text);
    if (!code) return fail(i, "the unit code \"" + shown(code_text) + "\" is not a number");
    unit = unit_of_code(*code);
    if (!unit)
      return fail(i, "unit code " + std::string(code_text) + " (\"" + shown(unit_text) +
                         "\") is not an acceleration unit the importer reads (02 g, 04 cm/sec2, 10 gal)");
    auto from_text = unit_from_text(unit_text);
    if (from_text && *from_text != *unit)
      return fail(i, "the unit text \"" + shown(unit_text) + "\" disagrees with its code " + std::string(code_text) +
                         " (" + unit_name(*unit) + ")");
  } else {
    unit = unit_from_text(unit_text);
    if (!unit) return fail(i, "unknown unit \"" + shown(unit_text) + "\"");
  }
  if (channel == 1) {
    f_.unit = *unit;
  } else if (*unit != f_.unit) {
    return fail(i, "this channel's unit differs from the first channel's");
  }
  if (*npts == 0) return fail(i, "the channel holds no samples");
  // The step stated twice: the rounded duration of the data line against real header value 62.
  auto approx = blank_fields(after(data_head, "approx"));
  if (!approx.empty()) {
    if (auto secs = parse_number(approx[0])) {
      const double from_header = static_cast<double>(*npts) * dt;
      if (std::fabs(from_header - *secs) > 1.0 + dt) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "the data line gives about %g s for %ld samples, but the step of real header value 62 (%g ms) makes %g s: the two disagree",
                      *secs, *npts, reals[61], from_header);
        return fail(i, text);
      }
    }
  }
  FieldBlock b = read_fields(lines_, i + 1, *npts, *layout, c.acc, "acceleration values");
  if (!b.ok) return parse_failure(b.error.line, b.error.message);
  // The peak stated twice: "Processed: ..., Max =   -6.852 cm/sec2 at ...".
  for (std::size_t k = text; k < text + static_cast<std::size_t>(*text_lines); ++k)
    if (lines_[k].find("Processed") != std::string_view::npos)
      if (auto stated = stated_peak(lines_[k], "Max =")) {
        if (std::string fault = peak_fault(c.acc, *unit, *stated); !fault.empty()) return fail(k, fault);
        break;
      }
  i = b.next;

  // Velocity and displacement follow, each located by its own count, then the end line.
  std::vector<double> skipped;
  while (i < lines_.size() && is_data_head(lines_[i])) {
    skipped.clear();
    FieldBlock s = read_fields(lines_, i + 1, *leading_count(lines_[i]), *fortran_layout(after(lines_[i], "Format")),
                               skipped, "values");
    if (!s.ok) return parse_failure(s.error.line, s.error.message);
    i = s.next;
  }
  if (i >= lines_.size())
    return parse_failure(0, "the file ends before channel " + std::to_string(channel) +
                                "'s end line (\"End-of-data for Chan ...\")");
  if (!is_end_line(lines_[i]))
    return fail(i, "expected the end of channel " + std::to_string(channel) + " (\"End-of-data for Chan ...\") after the " +
                       std::to_string(*npts) + " acceleration values line " + std::to_string(data_line + 1) +
                       " announces: the count disagrees with the data");
  // "End-of-data for ChanBNZ acceleration": a channel code where the orientation says nothing.
  if (c.name.empty() || lower(c.name) == "other") {
    auto words = blank_fields(after(lines_[i], "for Chan"));
    if (!words.empty() && lower(words[0]) != "acceleration" && !parse_integer(words[0])) c.name = std::string(words[0]);
  }
  if (c.name.empty()) c.name = "channel " + std::to_string(channel);
  f_.components.push_back(std::move(c));
  next = i + 1;
  return {true, {}, {}};
}

}  // namespace

bool looks_like_cosmos_v2(std::string_view content) {
  auto lines = split_lines(content.substr(0, 4096));
  return !lines.empty() && lines[0].find("(Format v") != std::string_view::npos;
}

ParseResult parse_cosmos_v2(std::string_view content) {
  auto lines = split_lines(content);
  if (lines.empty()) return parse_failure(0, "the file is empty");
  ParseResult r;
  r.file.format = "COSMOS V2";
  ChannelReader channels(lines, r.file);
  const ParseResult blocks =
      read_blocks(lines, [&](std::size_t first, std::size_t& next) { return channels.read(first, next); });
  if (!blocks.ok) return blocks;
  if (r.file.components.empty()) return parse_failure(0, "the file holds no channel header, only blank lines");
  r.ok = true;
  return r;
}

}  // namespace rura::import
