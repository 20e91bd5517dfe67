#include "rura_core_adapter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string_view>
#include <tuple>

#include "analysis/ground_motion.h"
#include "analysis/response_kernel.h"
#include "analysis/spectra_compute.h"
#include "analysis/spectral_measures.h"
#include "import/component_direction.h"
#include "import/format_table.h"
#include "import/import_options.h"
#include "import/import_record.h"
#include "import/record_header.h"
#include "import/text_scan.h"
#include "import/time_step.h"
#include "import/units.h"
#include "os/os.h"
#include "record/ground_velocity.h"
#include "record/record_reader.h"
#include "record/sample_arrays.h"
#include "spectra/period_grid.h"
#include "spectra/spectrum_sweep.h"
#include "spectra/sweep_kernel.h"
#include "spectra_cli/horizontal_pair.h"
#include "spectra_cli/number_text.h"
#include "spectra_cli/period_lists.h"
#include "spectra_cli/record_input.h"
#include "spectra_cli/spectra_options.h"
#include "spectra_cli/spectra_output.h"
#include "spectra_cli/spectra_run.h"
#include "textio/line_source.h"
#include "textio/list_read.h"
#include "textio/run_stop.h"

namespace rura::python {
namespace {

std::string without_last_line_end(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The whole file, and the error that cut its reading short (0 for none).
struct FileText {
  std::string text;
  int error = 0;
};

FileText read_whole_file(const std::string& path, const TransferNote& note) {
  // A NUL byte would silently shorten the name the system sees.
  if (path.find('\0') != std::string::npos) run_stop_errno(note, "open", EINVAL);
  const os::Opened f = os::open_file(path.c_str(), os::OpenMode::read_only);
  if (f.error != 0) run_stop_errno(note, "open", f.error);
  FileText out;
  char chunk[1 << 16];
  for (;;) {
    const os::Transferred t = os::read_some(f.file, chunk, sizeof chunk);
    out.text.append(chunk, t.bytes);
    if (t.error != 0) {
      out.error = t.error;
      break;
    }
    if (t.bytes == 0) break;
  }
  (void)os::close_file(f.file);  // read only: nothing to lose
  return out;
}

const SweepKernel* find_kernel(std::string_view name) {
  for (const SweepKernel& k : kKernels)
    if (kernel_name(k) == name) return &k;
  return nullptr;
}

// The program's note as it opens the record named `name`: unit 11, the name
// just read from the console.
TransferNote note_for(const std::string& name) {
  TransferNote note;
  note.file_name = name;
  note.set(kFileUnit, Direction::reading, Layout::none);
  return note;
}

// What the header of a record says of one component.
ComponentInfo component_info(const std::string& name, const import::Orientation& o, bool present) {
  ComponentInfo c;
  c.name = name;
  c.direction = std::string(import::direction_name(o.direction));
  c.azimuth = o.azimuth;
  c.present = present;
  return c;
}

// The name the record's header gives a component the files do not hold.
const std::string& absent_name() {
  static const std::string name = import::read_record_header("\"\"\n\"\"\n\"components: none (zeros)\"\n").components.at(0).name;
  return name;
}

// "a, b or c"
std::string listed(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t k = 0; k < items.size(); ++k)
    out += (k == 0 ? "" : k + 1 == items.size() ? " or " : ", ") + items[k];
  return out;
}

std::string unknown_import_unit(const std::string& text) {
  return "unknown unit \"" + import::shown(text) + "\" (" + listed(import_units()) + ")";
}

std::string number_text(double x) { return spectra_cli::double_text(x); }

// The program's step of a record of n samples at `dt`, as it computes it
// from the times rura-import writes (float(i * dt)): its own check refuses
// a step that is zero or not finite in single precision, and no time may
// be beyond single precision.
float program_step_of(const TransferNote& note, double dt, std::size_t n) {
  auto s = std::make_unique<SampleArrays>();
  s->time[0] = 0.0f;
  s->time[1] = static_cast<float>(dt);
  const float step = record_step(note, *s, n >= 2 ? 2 : static_cast<std::int32_t>(n));
  if (n >= 2 && !std::isfinite(static_cast<float>(static_cast<double>(n - 1) * dt)))
    run_stop(note, "record", "last time is not finite in single precision");
  return step;
}

// The same for a step given as an argument.
float program_step(double dt, std::size_t n, const std::string& name) {
  if (!(dt > 0) || !std::isfinite(dt))
    throw ArgumentError(name + "must be a positive number of seconds, not " + number_text(dt));
  if (const std::string fault = import::step_fault(dt); !fault.empty()) throw ArgumentError(name + fault);
  const float f = static_cast<float>(dt);
  if (f == 0.0f || !std::isfinite(f))
    throw ArgumentError(name + number_text(dt) + " s is " + (f == 0.0f ? "zero" : "not finite") +
                        " in single precision, as the program holds the step");
  try {
    return program_step_of(note_for("record"), dt, n);
  } catch (const RunStopped&) {
    throw ArgumentError(name + std::to_string(n) + " samples at " + number_text(dt) +
                        " s end at a time beyond single precision");
  }
}

// The command's words for what went wrong, after the notes it found on the
// way: "rura-import: note: ...", then "rura-import: FILE:LINE: message".
CommandFailure import_failure(const import::ImportError& e, const std::vector<std::string>& notes) {
  std::string text;
  for (const std::string& note : notes) text += "rura-import: note: " + note + "\n";
  text += "rura-import: ";
  if (!e.file.empty()) {
    text += e.file;
    if (e.line > 0) text += ":" + std::to_string(e.line);
    text += ": ";
  }
  return CommandFailure{text + e.message};
}

// Copies the components of acc (n x 3) into the program's arrays.
void store_components(const float* acc, std::int32_t n, SampleArrays& s) {
  float* ddy[3] = {s.ddy1, s.ddy2, s.ddy3};
  for (std::int32_t k = 0; k < n; ++k)
    for (int c = 0; c < 3; ++c) ddy[c][k] = acc[3 * k + c];
}

// The record in `text` as the program reads it, the failures told with
// `note`; a read error `error` ends the text.
StoredRecord read_record_text(std::string_view text, int error, TransferNote& note) {
  // 1.3 MB: on the heap, zero as the program's are at the start of its run.
  auto s = std::make_unique<SampleArrays>();
  StoredRecord out;
  MemoryLines lines(text);
  if (error != 0) lines.fail_with(error);
  out.n = read_samples(lines, note, *s);
  out.dt = record_step(note, *s, out.n);
  // The header as every reader of the layout reads it: its values, unit
  // (cm/s2 where it states none) and components.
  out.header = import::header_values(text, 4);
  const import::RecordHeader header = import::read_record_header(text);
  out.unit = import::unit_name(header.unit.value_or(import::Unit::cm_s2));
  for (std::size_t c = 0; c < 3; ++c)
    out.components[c] = c < header.components.size() && header.components.size() == 3
                            ? component_info(header.components[c].name, header.components[c].orientation,
                                             header.components[c].present)
                            : component_info(std::to_string(c + 1), {}, true);
  out.acc.resize(static_cast<std::size_t>(out.n) * 3);
  const float* ddy[3] = {s->ddy1, s->ddy2, s->ddy3};
  for (std::int32_t k = 0; k < out.n; ++k)
    for (int c = 0; c < 3; ++c) out.acc[3 * k + c] = ddy[c][k];
  return out;
}


}  // namespace

std::int32_t sample_capacity() { return kCapacity; }

StoredRecord read_record(const std::string& path) {
  TransferNote note = note_for(path);
  StoredRecord out;
  try {
    const FileText file = read_whole_file(path, note);
    out = read_record_text(file.text, file.error, note);
  } catch (const RunStopped& stop) {
    throw CommandFailure{without_last_line_end(stop.diagnostic)};
  }
  // What rura-spectra reads from the same file: the step as the times are
  // written, the components' names, the format.
  out.stated_dt = out.dt;
  out.format = "record";
  const spectra_cli::LoadResult loaded = spectra_cli::load_record({path});
  if (loaded.ok) {
    out.stated_dt = loaded.record.dt;
    out.format = loaded.record.format;
  }
  return out;
}

StoredRecord make_record(const double* acc, std::size_t n, double dt, const std::string& unit,
                         std::vector<std::string> names) {
  if (!import::unit_from_text(unit)) throw ArgumentError("unit: " + unknown_import_unit(unit));
  if (names.size() != 3)
    throw ArgumentError("names: expected 3 names, got " + std::to_string(names.size()));
  StoredRecord out;
  out.n = static_cast<std::int32_t>(n);
  out.acc.resize(3 * n);
  for (std::size_t k = 0; k < n; ++k)
    for (std::size_t c = 0; c < 3; ++c) {
      const float f = static_cast<float>(acc[3 * k + c]);
      if (!std::isfinite(f))
        throw ArgumentError("acc: component " + std::to_string(c + 1) + ", sample " + std::to_string(k + 1) +
                            ": " + (std::isfinite(acc[3 * k + c]) ? "the value is too large for single precision"
                                                                   : "NaN or infinity"));
      out.acc[3 * k + c] = f;
    }
  out.stated_dt = dt;
  out.dt = program_step(dt, n, "dt: ");
  out.unit = import::unit_name(*import::unit_from_text(unit));
  out.format = "samples";
  for (std::size_t c = 0; c < 3; ++c) out.components[c].name = std::move(names[c]);
  out.header = {"", "", "components: " + out.components[0].name + ", " + out.components[1].name + ", " +
                            out.components[2].name,
                "unit: " + out.unit};
  return out;
}

// rura-import's import in memory, with the options the command's line would
// hold: the record as the program would hold it, never written.
ImportedRecord import_files(const ImportRequest& request) {
  import::ImportOptions o;
  if (request.paths.empty() || request.paths.size() > 3)
    throw ArgumentError("paths: expected one to three file names, got " + std::to_string(request.paths.size()));
  for (const std::string& p : request.paths)
    if (p.find('\0') != std::string::npos) throw ArgumentError("paths: a name holds a NUL character");
  if (!request.format.empty()) {
    if (request.format != import::kColumnsName && import::format_named(request.format) == nullptr)
      throw ArgumentError("format: unknown format \"" + request.format + "\" (" + import::format_names() + ")");
    o.format = request.format;
  }
  const auto unit = import::unit_from_text(request.unit);
  if (!unit) throw ArgumentError("unit: " + unknown_import_unit(request.unit));
  o.unit = *unit;
  if (!request.input_unit.empty()) {
    const auto u = import::unit_from_text(request.input_unit);
    if (!u) throw ArgumentError("input_unit: " + unknown_import_unit(request.input_unit));
    o.input_unit = *u;
  }
  if (request.dt) {
    if (!(*request.dt > 0) || !std::isfinite(*request.dt))
      throw ArgumentError("dt: must be a positive number of seconds, not " + number_text(*request.dt));
    if (const std::string fault = import::step_fault(*request.dt); !fault.empty()) throw ArgumentError("dt: " + fault);
    o.columns.dt = *request.dt;
  }
  if (!request.columns.empty()) {
    if (request.columns.size() > 3) throw ArgumentError("columns: takes one to three column numbers");
    for (long long c : request.columns) {
      if (c < 1 || c > 1000)
        throw ArgumentError("columns: takes column numbers from 1, as (2, 3, 4); not " + std::to_string(c));
      o.columns.columns.push_back(static_cast<int>(c));
    }
  }
  o.columns.decimal_comma = request.decimal_comma;
  for (const auto& [name, value, target] :
       {std::tuple{"start", request.start, &o.start}, std::tuple{"end", request.end, &o.end}}) {
    if (!value) continue;
    if (!(*value >= 0) || !std::isfinite(*value))
      throw ArgumentError(std::string(name) + ": must be a time in seconds, not " + number_text(*value));
    *target = *value;
  }
  if (o.start && o.end && *o.end <= *o.start) throw ArgumentError("end: must come after start");
  if (!request.window.empty() && request.window != "strong")
    throw ArgumentError("window: takes only \"strong\", not \"" + request.window + "\"");
  o.strong = request.window == "strong";
  // The capacity is the program's layout's, and nothing here writes one:
  // only the strongest window asks for it.
  if (!o.strong) o.capacity = std::numeric_limits<std::size_t>::max();
  if (o.input_unit && !o.format.empty() && o.format != import::kColumnsName)
    throw ArgumentError("input_unit: is for delimited columns; the other formats state their unit");

  import::Result<import::ImportedRecord> imported = import::import_files(request.paths, o);
  // What the command refuses as usage (exit status 2) is a wrong argument.
  if (!imported.ok && imported.error.blame != import::Blame::input)
    throw ArgumentError(import_failure(imported.error, {}).message);
  if (!imported.ok) throw import_failure(imported.error, imported.value.notes);
  const import::ImportedRecord& r = imported.value;
  ImportedRecord out;
  out.notes = r.notes;
  StoredRecord& s = out.record;
  const std::size_t n = r.components[0].size();
  s.n = static_cast<std::int32_t>(std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max()));
  s.acc.assign(3 * n, 0.0f);  // the layout's zeros where a component is absent
  for (std::size_t c = 0; c < r.components.size(); ++c)
    for (std::size_t k = 0; k < n; ++k) s.acc[3 * k + c] = r.components[c][k];
  s.stated_dt = r.dt;
  try {
    TransferNote note = note_for("record");
    s.dt = program_step_of(note, r.dt, n);
  } catch (const RunStopped& stop) {
    throw CommandFailure{without_last_line_end(stop.diagnostic)};
  }
  s.unit = import::unit_name(r.unit);
  s.format = r.format;
  s.header.assign(r.header.begin(), r.header.end());
  for (std::size_t c = 0; c < 3; ++c)
    s.components[c] = c < r.components.size()
                          ? component_info(r.names[c], c < r.orientations.size() ? r.orientations[c] : import::Orientation{}, true)
                          : component_info(absent_name(), {}, false);
  return out;
}

std::vector<FormatRow> file_formats() {
  std::vector<FormatRow> out;
  for (const import::FileFormat& f : import::file_formats())
    out.push_back({std::string(f.name), std::string(f.alias), std::string(f.label), std::string(f.display)});
  out.push_back({std::string(import::kColumnsName), "", "delimited columns", "delimited columns"});
  return out;
}

std::vector<std::string> import_units() {
  std::vector<std::string> out;
  for (import::Unit u : import::all_units()) out.push_back(import::unit_name(u));
  return out;
}

std::vector<std::string> spectra_units() {
  std::vector<std::string> out;
  for (spectra_cli::AccUnit u : spectra_cli::all_units()) out.emplace_back(spectra_cli::unit_label(u));
  return out;
}

void check_program_damping(double h) {
  if (!(h >= 0 && h < 1))
    throw ArgumentError("damping: " + number_text(h) + " is out of range (0 <= h < 1)");
}

void check_program_samples(std::size_t n) {
  if (n > static_cast<std::size_t>(kCapacity))
    throw ArgumentError("acc: " + std::to_string(n) + " samples, more than the " + std::to_string(kCapacity) +
                        " the program holds (import_files(..., window=\"strong\") keeps the strongest part)");
}

std::vector<std::string> kernel_names() {
  std::vector<std::string> out;
  for (const SweepKernel& k : kKernels) out.emplace_back(kernel_name(k));
  return out;
}

bool kernel_runs(const std::string& name) {
  const SweepKernel* k = find_kernel(name);
  return k != nullptr && kernel_supported(*k);
}

std::string chosen_kernel_name() { return std::string(kernel_name(widest_kernel())); }

std::vector<float> program_periods() {
  std::vector<float> out;
  for (std::int32_t j = 1; j <= kPeriodCount; ++j) out.push_back(period_of(j));
  return out;
}

void program_spectra(const float* acc, std::int32_t n, float dt, float h, const std::string& kernel,
                     float* out) {
  const SweepKernel* k = find_kernel(kernel);
  if (k == nullptr) k = &resp_kernel();  // the binding only passes names that run
  auto s = std::make_unique<SampleArrays>();
  store_components(acc, n, *s);
  // The absolute velocity adds the ground velocity, as in the program.
  integrate_ground_velocity(n, dt, s->ddy1, s->dy1);
  integrate_ground_velocity(n, dt, s->ddy2, s->dy2);
  integrate_ground_velocity(n, dt, s->ddy3, s->dy3);
  auto spectra = std::make_unique<Spectra>();
  sweep_spectra(h, dt, n, *s, *k, *spectra);
  for (int c = 0; c < 3; ++c) {
    for (std::int32_t j = 0; j < kPeriodCount; ++j) {
      const Peaks& p = spectra->peaks[c][j];
      const float q[4] = {p.sa, p.sv, p.asv, p.sd};
      for (int i = 0; i < 4; ++i) out[(i * 3 + c) * kPeriodCount + j] = q[i];
    }
  }
}

void ground_velocity(const float* acc, std::int32_t n, float dt, float* vel) {
  auto s = std::make_unique<SampleArrays>();
  store_components(acc, n, *s);
  const float* ddy[3] = {s->ddy1, s->ddy2, s->ddy3};
  float* dy[3] = {s->dy1, s->dy2, s->dy3};
  for (int c = 0; c < 3; ++c) integrate_ground_velocity(n, dt, ddy[c], dy[c]);
  const std::int32_t rows = std::max<std::int32_t>(n, 1);
  for (std::int32_t k = 0; k < rows; ++k)
    for (int c = 0; c < 3; ++c) vel[3 * k + c] = dy[c][k];
}

std::vector<double> named_periods(const std::string& name) {
  // No list from a file: the caller reads its own files.
  if (!name.empty() && name[0] == '@')
    throw ArgumentError("periods: \"" + import::shown(name) + "\" is not a named list of periods");
  std::vector<double> periods;
  const std::string error = spectra_cli::read_periods(name, periods, nullptr);
  if (!error.empty()) throw ArgumentError("periods: " + error);
  return periods;
}

std::vector<std::string> response_kernel_names() {
  std::vector<std::string> out;
  for (const analysis::ResponseKernel& k : analysis::response_kernels()) out.emplace_back(k.name);
  return out;
}

bool response_kernel_runs(const std::string& name) {
  return analysis::find_response_kernel(name) != nullptr;
}

std::string chosen_response_kernel_name() {
  return std::string(analysis::widest_response_kernel().name);
}

namespace {

// The two components the horizontal pair names (from 0, among all of
// acc's), or none: numbers or names as asked, else the command's default,
// the two horizontals by direction (the first two components present
// where no direction is known).
std::optional<std::array<std::size_t, 2>> horizontal_pair(const AnalysisRequest& r) {
  const std::vector<ComponentInfo>& comps = r.components;
  const std::size_t count = comps.size();
  auto refused = [&](const std::string& what) {
    return ArgumentError("horizontals: " + what + " is not two different components present in acc (counted from 0; acc has " +
                         std::to_string(count) + ")");
  };
  // The components present, as rura-spectra holds a record's: names and
  // orientations, by position.
  std::vector<std::size_t> present;
  std::vector<std::string> names;
  std::vector<import::Orientation> orientations;
  for (std::size_t c = 0; c < count; ++c) {
    if (!comps[c].present) continue;
    present.push_back(c);
    names.push_back(comps[c].name);
    import::Orientation o;
    o.direction = comps[c].direction == "horizontal" ? import::Direction::horizontal
                  : comps[c].direction == "vertical" ? import::Direction::vertical
                                                     : import::Direction::unknown;
    o.azimuth = comps[c].azimuth;
    orientations.push_back(o);
  }
  const PairChoice& h = r.horizontals;
  if (!h.numbers.empty()) {
    // Numbers from 0, among all of acc's components.
    std::string asked;
    for (long long x : h.numbers) asked += (asked.empty() ? "(" : ", ") + std::to_string(x);
    asked += ")";
    if (h.numbers.size() != 2) throw refused(asked);
    std::array<std::size_t, 2> pair{};
    for (int k = 0; k < 2; ++k) {
      if (h.numbers[k] < 0 || static_cast<unsigned long long>(h.numbers[k]) >= count) throw refused(asked);
      pair[k] = static_cast<std::size_t>(h.numbers[k]);
    }
    if (pair[0] == pair[1] || !comps[pair[0]].present || !comps[pair[1]].present) throw refused(asked);
    for (std::size_t c : pair)
      if (comps[c].direction == "vertical" && !r.pair_vertical)
        throw ArgumentError("horizontals: component " + std::to_string(c) + " (" + comps[c].name +
                            ") is vertical; name two horizontal components, or pair_vertical=True for this pair");
    return pair;
  }
  // Names (or azimuths, or codes), as --horizontals takes them; none: the
  // command's default, by direction.
  std::string text;
  if (!h.names.empty()) {
    std::string asked;
    for (const std::string& x : h.names) asked += (asked.empty() ? "(\"" : ", \"") + import::shown(x) + "\"";
    asked += ")";
    if (h.names.size() != 2) throw refused(asked);
    for (const std::string& x : h.names)
      if (x.empty() || x.find(',') != std::string::npos) throw refused(asked);
    text = h.names[0] + "," + h.names[1];
    if (!spectra_cli::pair_text_well_formed(text)) throw refused(asked);
  }
  const spectra_cli::PairChoice choice = spectra_cli::choose_pair(text, names, orientations, r.pair_vertical);
  if (!choice.error.empty()) {
    std::string error = choice.error;
    const std::string option = "add --pair-vertical";
    if (const std::size_t at = error.find(option); at != std::string::npos) error.replace(at, option.size(), "pass pair_vertical=True");
    throw ArgumentError("horizontals: " + error + " (numbers from 1, as on the command line)");
  }
  if (!choice.pair) return std::nullopt;
  return std::array<std::size_t, 2>{present[(*choice.pair)[0]], present[(*choice.pair)[1]]};
}

// The unit rura-spectra's --unit names, in any spelling it reads.
std::optional<spectra_cli::AccUnit> spectra_unit(const std::string& text) { return spectra_cli::unit_named(text); }

}  // namespace

AnalysisResult analyse(const AnalysisRequest& request) {
  using Clock = std::chrono::steady_clock;
  // The arguments, each as rura-spectra checks its options and record.
  if (request.n == 0 || request.comps == 0) throw ArgumentError("acc: holds no samples");
  if (request.components.size() != request.comps) throw ArgumentError("acc: a component without its description");
  if (!(request.dt > 0) || !std::isfinite(request.dt))
    throw ArgumentError("dt: the time step is zero, negative or not finite (" + number_text(request.dt) + ")");
  if (const std::string fault = import::step_fault(request.dt); !fault.empty()) throw ArgumentError("dt: " + fault);
  const auto input_unit = import::unit_from_text(request.input_unit);
  if (!input_unit) throw ArgumentError("input_unit: " + unknown_import_unit(request.input_unit));
  const auto unit = spectra_unit(request.unit);
  if (!unit) throw ArgumentError("unit: unknown unit \"" + import::shown(request.unit) + "\" (" + listed(spectra_units()) + ")");
  if (request.periods.empty()) throw ArgumentError("periods: no period named");
  for (double t : request.periods)
    if (!(t > 0) || !std::isfinite(t)) throw ArgumentError("periods: " + number_text(t) + " is not a positive finite period");
  if (const std::string fault = spectra_cli::period_bounds_fault(request.periods, request.dt, request.n); !fault.empty())
    throw ArgumentError("periods: " + fault);
  if (request.dampings.empty()) throw ArgumentError("damping: no damping named");
  for (double h : request.dampings)
    if (!(h >= 0 && h < 1)) throw ArgumentError("damping: " + number_text(h) + " is out of range (0 <= h < 1)");
  if (request.percentiles)
    for (double p : *request.percentiles)
      if (!(p >= 0 && p <= 100 && p == std::floor(p)))
        throw ArgumentError("rotd: " + number_text(p) + " is not a whole percentile from 0 to 100");
  if (request.sa_avg && !spectra_cli::sa_avg_period_in_range(*request.sa_avg))
    throw ArgumentError("sa_avg: " + number_text(*request.sa_avg) + " is not a period from 0 to 100 s");
  if (request.ductilities) {
    if (request.ductilities->empty()) throw ArgumentError("ductility: no ductility named");
    for (double mu : *request.ductilities)
      if (!spectra_cli::ductility_in_range(mu))
        throw ArgumentError("ductility: " + number_text(mu) + " is out of range (1 <= mu <= 100)");
  }
  if (!spectra_cli::hardening_in_range(request.hardening))
    throw ArgumentError("hardening: " + number_text(request.hardening) + " is not a ratio from 0 to 1");
  if (!spectra_cli::ductility_tolerance_in_range(request.ductility_tolerance))
    throw ArgumentError("ductility_tolerance: " + number_text(request.ductility_tolerance) +
                        " is not a fraction from 1e-6 to 0.2");
  const analysis::ResponseKernel* kernel = nullptr;
  if (!request.kernel.empty()) {
    kernel = analysis::find_response_kernel(request.kernel);
    if (kernel == nullptr) throw ArgumentError("kernel: no kernel \"" + import::shown(request.kernel) + "\" runs here");
  }
  const std::optional<std::array<std::size_t, 2>> pair = horizontal_pair(request);
  std::vector<double> percentiles =
      request.percentiles ? *request.percentiles : (pair ? std::vector<double>{50, 100} : std::vector<double>{});
  bool gmrotd50 = false, gmroti50 = false;
  for (const std::string& name : request.rotd_names) {
    if (name == spectra_cli::kGmrotd50Name) gmrotd50 = true;
    else if (name == spectra_cli::kGmroti50Name) gmroti50 = true;
    else
      throw ArgumentError("rotd: \"" + import::shown(name) + "\" is not a percentile (or " +
                          spectra_cli::kGmrotd50Name + ", " + spectra_cli::kGmroti50Name + ")");
  }
  const bool geometric = gmrotd50 || gmroti50;
  if ((!percentiles.empty() || geometric) && !pair)
    throw ArgumentError("rotd: needs two horizontal components; acc has " + std::to_string(request.comps) +
                        (request.comps > 1 ? " without two horizontals present" : ""));

  const auto start = Clock::now();
  // The components present, in cm/s2: a record's floats as rura-spectra
  // reads them (converted, then rounded to float), other samples as given.
  AnalysisResult out;
  std::vector<std::vector<double>> acc;
  for (std::size_t c = 0; c < request.comps; ++c) {
    if (!request.components[c].present) continue;
    out.columns.push_back(c);
    std::vector<double>& a = acc.emplace_back(request.n);
    const double* from = request.acc + static_cast<std::ptrdiff_t>(c) * request.component_step;
    for (std::size_t k = 0; k < request.n; ++k) {
      const double v = from[static_cast<std::ptrdiff_t>(k) * request.sample_step];
      const double cm = import::convert(v, *input_unit, import::Unit::cm_s2);
      const float f = static_cast<float>(cm);
      if (!std::isfinite(f))
        throw ArgumentError("acc: component " + std::to_string(c + 1) + ", sample " + std::to_string(k + 1) + ": " +
                            (std::isfinite(v) ? "the value is too large for single precision" : "NaN or infinity"));
      a[k] = request.stored ? static_cast<double>(f) : cm;
    }
  }
  if (acc.empty()) throw ArgumentError("acc: no component present");
  auto position = [&](std::size_t c) {
    return static_cast<std::size_t>(std::find(out.columns.begin(), out.columns.end(), c) - out.columns.begin());
  };
  // The displacement only where the measures need it; Sa_avg is one of them.
  const bool measures = request.measures || request.sa_avg.has_value();
  const analysis::Motion motion = analysis::prepare_motion(request.dt, std::move(acc), measures);

  analysis::SpectraRequest r;
  r.periods = request.periods;
  r.dampings = request.dampings;
  r.percentiles = percentiles;
  r.geometric_means = pair && geometric;
  if (pair) {
    r.horizontals = {position((*pair)[0]), position((*pair)[1])};
    out.pair = *pair;
    out.has_pair = true;
  }
  r.kernel = kernel;
  const std::vector<analysis::SpectrumRow> rows = analysis::compute_spectra(motion, r);

  // The accelerations in the unit asked, as rura-spectra writes them.
  auto in_unit = [&](double cm_s2) { return spectra_cli::to_unit(cm_s2, *unit); };
  const std::size_t nc = out.columns.size();
  const std::size_t cells = rows.size() * nc;
  for (auto* v : {&out.psa, &out.psv, &out.sd, &out.sa, &out.sv, &out.avel}) v->reserve(cells);
  for (const analysis::SpectrumRow& row : rows) {
    for (const analysis::ComponentSpectrum& c : row.comps) {
      out.psa.push_back(in_unit(c.psa));
      out.psv.push_back(c.psv);
      out.sd.push_back(c.sd);
      out.sa.push_back(in_unit(c.sa));
      out.sv.push_back(c.sv);
      out.avel.push_back(c.avel);
    }
  }
  out.percentiles = percentiles;
  if (!percentiles.empty()) {
    out.rotd.resize(percentiles.size() * rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (std::size_t p = 0; p < percentiles.size(); ++p)
        out.rotd[p * rows.size() + i] = in_unit(rows[i].rotd.values[p]);
      out.angle_min.push_back(rows[i].rotd.angle_min);
      out.angle_max.push_back(rows[i].rotd.angle_max);
    }
  }
  if (r.geometric_means) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (gmrotd50) out.gmrotd50.push_back(in_unit(rows[i].gmrotd50));
      if (gmroti50) {
        out.gmroti50.push_back(in_unit(rows[i].gmroti50));
        if (i % request.periods.size() == 0) out.gmroti50_angle.push_back(rows[i].gmroti50_angle);
      }
    }
  }
  if (measures) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double sa_avg_period = request.sa_avg ? *request.sa_avg : 0;
    const analysis::SpectralMeasures spectral = analysis::spectral_measures(motion, r, pair.has_value(), sa_avg_period);
    for (std::size_t c = 0; c < nc; ++c) {
      const analysis::IntensityMeasures m = analysis::intensity_measures(
          motion.acc[c], motion.vel[c], motion.dis[c], motion.dt);
      for (double x : {in_unit(m.pga), m.pgv, m.pgd, m.arias, m.d5_75, m.d5_95, m.cav, m.cav5, spectral.si[c],
                       request.sa_avg ? in_unit(spectral.sa_avg[c]) : nan})
        out.measures.push_back(x);
    }
    if (pair) {
      analysis::SpectraRequest r50 = r;
      r50.percentiles = {50};
      const analysis::GroundRotD g = analysis::ground_rotd(motion, r50);
      out.ground_rotd50 = {in_unit(g.acc.values[0]), g.vel.values[0], g.dis.values[0], spectral.si_rotd50,
                           request.sa_avg ? in_unit(spectral.sa_avg_rotd50) : nan};
    }
  }
  if (request.ductilities) {
    spectra_cli::Options o;
    o.dampings = request.dampings;
    o.periods = request.periods;
    o.ductilities = *request.ductilities;
    o.hardening = request.hardening;
    o.ductility_tolerance = request.ductility_tolerance;
    o.kernel = request.kernel;  // as --kernel: the yield kernel of that name too
    spectra_cli::OutputTables t;
    t.unit = *unit;
    for (const spectra_cli::InelasticRow& row : spectra_cli::inelastic_rows(motion, o)) {
      const std::vector<double> v = spectra_cli::inelastic_values(t, row);
      out.inelastic.insert(out.inelastic.end(), v.begin() + 3, v.end());  // after damping, period, ductility
    }
  }
  out.core_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return out;
}

}  // namespace rura::python
