#include "import/import_record.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "import/arias_window.h"
#include "import/format_table.h"
#include "import/text_scan.h"
#include "import/time_step.h"
#include "import/record_header.h"
#include "os/os.h"
#include "record/record_layout.h"

namespace rura::import {
namespace {

std::string seconds_text(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", s);
  return text;
}

ImportError file_error(const std::string& file, ImportError e) {
  e.file = file;
  return e;
}

}  // namespace

// recognise -> parse: one file's components, in its own unit.
Result<ParsedFile> parse_file(const InputFile& in, const ImportOptions& o) {
  if (std::string fault = line_end_fault(in.content); !fault.empty())
    return failed{file_error(in.name, input_error(fault))};
  const FileFormat* format = o.format.empty() ? recognise(in.content) : format_named(o.format);
  ParseResult r;
  if (format != nullptr) {
    r = format->parse(in.content);
    if (r.ok) r.file.format = std::string(format->display);
  } else {
    ColumnOptions c = o.columns;
    c.unit = o.input_unit.value_or(o.unit);
    r = parse_delimited_columns(in.content, c);
    if (!r.ok && o.format.empty() && r.error.line == 0)
      r.error.message += "; if this is a " + format_labels() + " file, name its format with --format";
    else if (!r.ok && o.format.empty() && is_width_mismatch(r.error))
      r.error.message += "; this file is in none of the formats read (" + format_labels() +
                         ") and does not read as delimited columns";
  }
  if (!r.ok) return failed{file_error(in.name, r.error)};
  if (std::string fault = step_fault(r.file.dt); !fault.empty())
    return failed{file_error(in.name, input_error(fault))};
  // What the parser did not set, the component's code may state.
  for (Component& c : r.file.components)
    if (c.orientation.direction == Direction::unknown) {
      const Sensor sensor = c.orientation.sensor;
      c.orientation = orientation_of_code(c.name);
      c.orientation.sensor = sensor;
    }
  if (format != nullptr)
    if (const auto [option, stated] = column_only_option(o); option != nullptr)
      return failed{{0, std::string(option) + " is for delimited columns; this " + r.file.format + " file states its " +
                            stated,
                     in.name, Blame::usage}};
  return success(std::move(r.file));
}

std::pair<const char*, const char*> column_only_option(const ImportOptions& o) {
  if (o.input_unit) return {"--input-unit", "unit"};
  if (o.columns.dt > 0) return {"--dt", "step"};
  if (o.columns.decimal_comma) return {"--decimal-comma", "numbers"};
  return {nullptr, nullptr};
}

namespace {

constexpr const char* kOrMixed = ", or name --allow-mixed to join them anyway";

std::string degrees_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

std::string magnitude_text(const RecordMetadata& m) {
  return m.magnitude_type + (m.magnitude_type.empty() ? "" : " ") + degrees_text(*m.magnitude);
}

// The first station or event fact two files both state and give differently,
// as "the latitude 41.5267 but" and the other file's "41.6": coordinates
// differ by more than a thousandth of a degree (about 100 m), a magnitude by
// more than 0.05 or in its type. Empty texts when they agree.
std::pair<std::string, std::string> metadata_difference(const RecordMetadata& a, const RecordMetadata& b) {
  if (!a.station_name.empty() && !b.station_name.empty() && a.station_name != b.station_name)
    return {"the station name \"" + a.station_name + "\"", "\"" + b.station_name + "\""};
  const auto differs = [](const std::optional<double>& x, const std::optional<double>& y, double tolerance) {
    return x && y && !(std::fabs(*x - *y) <= tolerance);
  };
  if (differs(a.latitude, b.latitude, 1e-3))
    return {"the latitude " + degrees_text(*a.latitude), degrees_text(*b.latitude)};
  if (differs(a.longitude, b.longitude, 1e-3))
    return {"the longitude " + degrees_text(*a.longitude), degrees_text(*b.longitude)};
  if (differs(a.magnitude, b.magnitude, 0.05) ||
      (a.magnitude && b.magnitude && !a.magnitude_type.empty() && !b.magnitude_type.empty() &&
       a.magnitude_type != b.magnitude_type))
    return {"the magnitude " + magnitude_text(a), magnitude_text(b)};
  return {};
}

}  // namespace

Result<bool> agree_with_first(const ParsedFile& file, const std::string& name, const ParsedFile& first,
                        const std::string& first_name, bool allow_mixed) {
  if (file.format != first.format)
    return failed{input_error(name + " is a " + file.format + " file but " + first_name + " is a " + first.format +
                              " file; import files of one format together")};
  if (std::fabs(file.dt - first.dt) > 1e-9 * first.dt)
    return failed{input_error(name + " has a step of " + seconds_text(file.dt) + " s but " + first_name + " " +
                              seconds_text(first.dt) + " s; the components must share one step (never resampled)")};
  if (allow_mixed) return success(true);
  if (!file.station.empty() && !first.station.empty() && file.station != first.station)
    return failed{input_error(name + " is from station " + file.station + " but " + first_name + " from station " +
                              first.station + "; join the components of one station" + kOrMixed)};
  if (!file.origin.empty() && !first.origin.empty() && file.origin != first.origin)
    return failed{input_error(name + " gives the origin time " + file.origin + " but " + first_name + " " +
                              first.origin + "; join the components of one event" + kOrMixed)};
  const auto [given, first_given] = metadata_difference(file.metadata, first.metadata);
  if (!given.empty())
    return failed{input_error(name + " gives " + given + " but " + first_name + " " + first_given +
                              "; join the components of one station and one event" + kOrMixed)};
  return success(true);
}

namespace {

// With --allow-mixed, what differs among the files, for the header:
// "joined with --allow-mixed: stations AOM003, CHB002, AOM003; direction NS twice";
// "" when nothing does.
std::string mixed_text(const std::vector<ParsedFile>& parsed, const std::vector<std::string>& component_names) {
  auto listed = [&](std::string ParsedFile::*field) {
    std::string all;
    bool differ = false;
    for (const auto& f : parsed) {
      differ |= !(f.*field).empty() && !(parsed[0].*field).empty() && f.*field != parsed[0].*field;
      if (!all.empty()) all += ", ";
      all += (f.*field).empty() ? std::string("not given") : f.*field;
    }
    return differ ? all : std::string();
  };
  std::string what;
  const std::string stations = listed(&ParsedFile::station), origins = listed(&ParsedFile::origin);
  if (!stations.empty()) what += "stations " + stations;
  if (!origins.empty()) what += (what.empty() ? "" : "; ") + std::string("origin times ") + origins;
  // Of one station, facts it states differently ("the latitude 36.1 and 36.2").
  for (std::size_t k = 1; k < parsed.size() && stations.empty(); ++k) {
    const auto [first_given, given] = metadata_difference(parsed[0].metadata, parsed[k].metadata);
    if (first_given.empty()) continue;
    what += (what.empty() ? "" : "; ") + first_given + " and " + given;
    break;
  }
  for (std::size_t k = 0; k < component_names.size(); ++k)
    if (std::find(component_names.begin(), component_names.begin() + static_cast<std::ptrdiff_t>(k),
                  component_names[k]) != component_names.begin() + static_cast<std::ptrdiff_t>(k))
      what += (what.empty() ? "" : "; ") + std::string("direction ") + component_names[k] + " twice";
  bool surface = false, borehole = false;
  for (const auto& f : parsed)
    for (const auto& c : f.components) {
      surface |= c.orientation.sensor == Sensor::surface;
      borehole |= c.orientation.sensor == Sensor::borehole;
    }
  if (surface && borehole) what += (what.empty() ? "" : "; ") + std::string("surface and borehole sensors");
  return what.empty() ? what : "joined with --allow-mixed: " + what;
}

// One direction of one sensor: the same known azimuth, or both vertical.
bool same_direction(const Orientation& a, const Orientation& b) {
  if (a.sensor != b.sensor || a.direction != b.direction) return false;
  if (a.direction == Direction::vertical) return true;
  return a.direction == Direction::horizontal && a.azimuth && b.azimuth && *a.azimuth == *b.azimuth;
}

}  // namespace

Result<std::string> check_components(const std::vector<ParsedFile>& parsed, const std::vector<std::string>& names,
                                     bool allow_mixed) {
  // Each direction once: a name met before, in this file or an earlier one,
  // or the same direction under another name. Delimited columns are named
  // by their titles, which need not be directions ("cm/s2" over each
  // column), so only the formats' components count.
  std::vector<const Component*> seen;
  std::vector<std::string> seen_in, seen_names;
  const Component* surface = nullptr;
  const Component* borehole = nullptr;
  std::string surface_in, borehole_in;
  for (std::size_t k = 0; k < parsed.size() && parsed[0].format != kColumnsName; ++k)
    for (const auto& c : parsed[k].components) {
      for (std::size_t s = 0; s < seen.size() && !allow_mixed; ++s)
        if (seen[s]->name == c.name || same_direction(seen[s]->orientation, c.orientation)) {
          const std::string& before = seen_in[s];
          return failed{input_error("the direction " + c.name + " comes twice (" +
                                    (before == names[k] ? names[k] : before + ", " + names[k]) +
                                    "); name each direction once" + kOrMixed)};
        }
      seen.push_back(&c);
      seen_in.push_back(names[k]);
      seen_names.push_back(c.name);
      if (c.orientation.sensor == Sensor::surface && surface == nullptr) surface = &c, surface_in = names[k];
      if (c.orientation.sensor == Sensor::borehole && borehole == nullptr) borehole = &c, borehole_in = names[k];
      if (surface != nullptr && borehole != nullptr && !allow_mixed)
        return failed{input_error(surface_in + " is from the surface sensor but " + borehole_in +
                                  " from the borehole sensor; join the components of one sensor" + kOrMixed)};
    }
  return success(allow_mixed ? mixed_text(parsed, seen_names) : std::string());
}

namespace {

struct Joined {
  double dt = 0;
  std::vector<std::vector<double>> components;  // cut to one length, in the record's unit
  std::vector<std::string> names, file_names;
  std::vector<Orientation> orientations;
  std::string format, event, station, origin, title;
  RecordMetadata metadata;
  std::string mixed;  // what --allow-mixed let differ, or ""
  std::vector<std::string> notes;
};

// join: the components of every file in the record's unit, cut to the
// shortest.
Result<Joined> join_step(std::vector<ParsedFile>& parsed, const std::vector<std::string>& names,
                         const ImportOptions& o) {
  Joined j;
  Result<std::string> checked = check_components(parsed, names, o.allow_mixed);
  if (!checked.ok) return failed{checked.error};
  j.mixed = std::move(checked.value);
  for (std::size_t k = 0; k < parsed.size(); ++k) {
    j.file_names.emplace_back(os::file_name_of(names[k]));
    for (auto& c : parsed[k].components) {
      for (double& v : c.acc) v = convert(v, parsed[k].unit, o.unit);
      j.names.push_back(c.name);
      j.orientations.push_back(c.orientation);
      j.components.push_back(std::move(c.acc));
    }
  }
  // --columns in any other format: the components the files hold, chosen
  // and ordered by their numbers as joined (delimited columns chose theirs).
  if (parsed[0].format != kColumnsName && !o.columns.columns.empty()) {
    Joined chosen = j;
    chosen.components.clear();
    chosen.names.clear();
    chosen.orientations.clear();
    std::vector<bool> taken(j.components.size(), false);
    for (int c : o.columns.columns) {
      const std::size_t k = static_cast<std::size_t>(c - 1);
      if (k >= j.components.size())
        return failed{usage_error("--columns " + std::to_string(c) + ": the files hold " +
                                  std::to_string(j.components.size()) + " component" +
                                  (j.components.size() == 1 ? "" : "s") + " (" + [&] {
                                    std::string listed;
                                    for (std::size_t n = 0; n < j.names.size(); ++n)
                                      listed += (n ? ", " : "") + std::to_string(n + 1) + " = " + j.names[n];
                                    return listed;
                                  }() + ")")};
      if (taken[k]) return failed{usage_error("--columns names component " + std::to_string(c) + " twice")};
      taken[k] = true;
      chosen.components.push_back(j.components[k]);
      chosen.names.push_back(j.names[k]);
      chosen.orientations.push_back(j.orientations[k]);
    }
    j = std::move(chosen);
  }
  const std::size_t most = record_layout::kComponents;
  if (j.components.size() > most)
    return failed{input_error("the files hold " + std::to_string(j.components.size()) +
                              " components; the program takes three: name fewer files or choose with --columns")};
  if (j.components.empty()) return failed{input_error("the files hold no component")};
  std::size_t n = j.components[0].size();
  for (const auto& c : j.components) n = std::min(n, c.size());
  bool uneven = false;
  for (const auto& c : j.components) uneven |= c.size() != n;
  if (uneven) {
    std::string note = "the components have";
    for (std::size_t k = 0; k < j.components.size(); ++k)
      note += (k ? ", " : " ") + std::to_string(j.components[k].size());
    j.notes.push_back(note + " samples; all are cut to the shortest, " + std::to_string(n));
    for (auto& c : j.components) c.resize(n);
  }
  j.dt = parsed[0].dt;
  j.format = parsed[0].format;
  j.event = parsed[0].event;
  j.station = parsed[0].station;
  j.origin = parsed[0].origin;
  j.title = parsed[0].title;
  // The first file's facts; a fact it does not state, from the first file
  // that does (the files agree where they both state one, unless mixed).
  j.metadata = parsed[0].metadata;
  for (const ParsedFile& p : parsed) {
    RecordMetadata& m = j.metadata;
    if (m.station_name.empty()) m.station_name = p.metadata.station_name;
    if (!m.latitude) m.latitude = p.metadata.latitude;
    if (!m.longitude) m.longitude = p.metadata.longitude;
    if (!m.magnitude) {
      m.magnitude = p.metadata.magnitude;
      m.magnitude_type = p.metadata.magnitude_type;
    }
  }
  return success(std::move(j));
}

// window: --start and --end, then the record's capacity (the strongest
// window, if asked), then the program's need of two samples; the values as
// the floats the record stores.
Result<ImportedRecord> window_step(Joined& j, const ImportOptions& o) {
  const double dt = j.dt;
  const std::size_t n = j.components[0].size();
  // A sample index from a time, in double until it is known to be one of
  // the record's: a time far beyond the record is the record's end.
  auto index = [n](double x) { return x < static_cast<double>(n) ? static_cast<std::size_t>(x) : n; };
  std::size_t first = 0, last = n;  // [first, last)
  if (o.start) first = index(std::max(0.0, std::ceil(*o.start / dt - 1e-6)));
  if (o.end) last = std::min(n, index(std::floor(*o.end / dt + 1e-6)) + 1);
  if (first >= last)
    return failed{input_error("the window from " + seconds_text(o.start.value_or(0)) +
                              " s holds no sample (the record lasts " +
                              seconds_text(static_cast<double>(n - 1) * dt) + " s)")};
  std::vector<std::vector<double>> windowed;
  for (auto& c : j.components) windowed.emplace_back(c.begin() + first, c.begin() + last);
  std::size_t count = last - first;
  const std::size_t capacity = o.capacity;
  if (count > capacity) {
    auto energy = sample_energy(windowed, count);
    if (!o.strong) {
      AriasInterval a = arias_5_95(energy);
      std::string m = "the record holds " + std::to_string(count) + " samples, more than the " +
                      std::to_string(capacity) + " the program reads (" +
                      seconds_text(static_cast<double>(capacity - 1) * dt) + " s at this step).\n";
      if (a.any)
        m += "The 5-95 % Arias intensity interval runs from " +
             seconds_text(static_cast<double>(first + a.first) * dt) + " s to " +
             seconds_text(static_cast<double>(first + a.last) * dt) + " s.\n";
      m += "Cut a window with --start and --end (seconds), or keep the strongest part with --window strong.";
      return failed{input_error(m)};
    }
    const std::size_t s = strongest_window(energy, capacity);
    for (auto& c : windowed) c = std::vector<double>(c.begin() + s, c.begin() + s + capacity);
    first += s;
    count = capacity;
  }
  if (count < 2)
    return failed{input_error("the record holds " + std::to_string(count) +
                              " sample; the program finds its step from the first two")};

  // Single precision, as the program stores them; a value beyond its range
  // would reach the program as infinity.
  ImportedRecord rec;
  rec.dt = dt;
  rec.unit = o.unit;
  rec.first = first;
  rec.names = j.names;
  rec.orientations = j.orientations;
  rec.format = j.format;
  rec.event = j.event;
  rec.station = j.station;
  rec.origin = j.origin;
  rec.title = j.title;
  rec.metadata = j.metadata;
  rec.files = j.file_names;
  rec.notes = j.notes;
  for (std::size_t k = 0; k < windowed.size(); ++k) {
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i) {
      const float f = static_cast<float>(windowed[k][i]);
      if (!std::isfinite(f))
        return failed{input_error("component " + j.names[k] + ", sample " + std::to_string(first + i + 1) +
                                  ": the value is too large for single precision")};
      values[i] = f;
    }
    rec.components.push_back(std::move(values));
  }

  std::string files_joined;
  for (const auto& f : j.file_names) files_joined += (files_joined.empty() ? "" : ", ") + f;
  rec.header[0] = j.format + ": " + files_joined;
  if (first > 0) rec.header[0] += " from " + seconds_text(static_cast<double>(first) * dt) + " s";
  std::string es;
  if (!j.event.empty()) es = "event: " + j.event;
  if (!j.station.empty()) es += (es.empty() ? "" : "; ") + std::string("station: ") + j.station;
  rec.header[1] = !j.mixed.empty() ? j.mixed : es.empty() ? "event and station not given" : es;
  rec.header[2] = components_text(j.names, j.orientations);
  rec.header[3] = "unit: " + unit_name(o.unit);
  return success(std::move(rec));
}

// The whole import; `content_of(k)` reads file k when its turn comes.
template <class ContentOf>
Result<ImportedRecord> import_steps(const std::vector<std::string>& names, ContentOf content_of,
                                    const ImportOptions& o) {
  if (names.empty()) return failed{usage_error("no input file named")};
  std::vector<ParsedFile> parsed;
  for (std::size_t k = 0; k < names.size(); ++k) {
    Result<std::string> content = content_of(k);
    if (!content.ok) return failed{content.error};
    Result<ParsedFile> file = parse_file(InputFile{names[k], std::move(content.value)}, o);
    if (!file.ok) return failed{file.error};
    if (!parsed.empty()) {
      Result<bool> agreed = agree_with_first(file.value, names[k], parsed[0], names[0], o.allow_mixed);
      if (!agreed.ok) return failed{agreed.error};
    }
    parsed.push_back(std::move(file.value));
  }
  Result<Joined> joined = join_step(parsed, names, o);
  if (!joined.ok) return failed{joined.error};
  Result<ImportedRecord> record = window_step(joined.value, o);
  if (!record.ok) record.value.notes = std::move(joined.value.notes);
  return record;
}

}  // namespace

Result<ImportedRecord> import_record(const std::vector<InputFile>& files, const ImportOptions& options) {
  std::vector<std::string> names;
  for (const auto& f : files) names.push_back(f.name);
  return import_steps(names, [&](std::size_t k) { return success(files[k].content); }, options);
}

Result<std::string> read_input(const std::string& path) {
  os::FileContent c = os::read_file(path.c_str());
  if (c.error != 0) return failed{{0, unreadable(c.error), path, Blame::input}};
  return success(std::move(c.bytes));
}

std::string unreadable(int error) {
  if (error == EISDIR) return "is a folder, not a file";
  if (error == EFBIG)
    return "holds more than " + std::to_string(os::kInputLimit >> 20) + " MiB, the most an input may hold";
  if (error == ENOMEM) return "cannot be read: not enough memory to hold it";
  return "cannot be read: " + os::error_text(error);
}

Result<ImportedRecord> import_files(const std::vector<std::string>& paths, const ImportOptions& options) {
  return import_steps(paths, [&](std::size_t k) { return read_input(paths[k]); }, options);
}

std::string format_of(std::string_view content) {
  const FileFormat* f = recognise(content);
  return std::string(f != nullptr ? f->name : kColumnsName);
}

}  // namespace rura::import
