#include "rura_core_adapter.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string_view>

#include "analysis/ground_motion.h"
#include "analysis/response_kernel.h"
#include "analysis/spectra_compute.h"
#include "import/format_table.h"
#include "import/import_options.h"
#include "import/import_record.h"
#include "import/record_writer.h"
#include "os/os.h"
#include "record/ground_velocity.h"
#include "record/record_reader.h"
#include "record/sample_arrays.h"
#include "spectra/period_grid.h"
#include "spectra/spectrum_sweep.h"
#include "spectra/sweep_kernel.h"
#include "spectra_cli/period_lists.h"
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

// The lines the four header values were read from, without their line ends.
std::vector<std::string> header_lines(std::string_view text) {
  MemoryLines lines(text);
  Text40 head[4];
  Text40* targets[] = {&head[0], &head[1], &head[2], &head[3]};
  (void)read_list(lines, targets, 4);  // read_samples() has already checked them
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < lines.offset()) out.emplace_back(split_line(text.substr(0, lines.offset()), pos));
  return out;
}

const SweepKernel* find_kernel(std::string_view name) {
  for (const SweepKernel& k : kKernels)
    if (kernel_name(k) == name) return &k;
  return nullptr;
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
  out.header = header_lines(text);
  out.acc.resize(static_cast<std::size_t>(out.n) * 3);
  const float* ddy[3] = {s->ddy1, s->ddy2, s->ddy3};
  for (std::int32_t k = 0; k < out.n; ++k)
    for (int c = 0; c < 3; ++c) out.acc[3 * k + c] = ddy[c][k];
  return out;
}

// The program's note as it opens the record named `name`: unit 11, the name
// just read from the console.
TransferNote note_for(const std::string& name) {
  TransferNote note;
  note.file_name = name;
  note.set(kFileUnit, Direction::reading, Layout::none);
  return note;
}

}  // namespace

std::int32_t sample_capacity() { return kCapacity; }

StoredRecord read_record(const std::string& path) {
  TransferNote note = note_for(path);
  try {
    const FileText file = read_whole_file(path, note);
    return read_record_text(file.text, file.error, note);
  } catch (const RunStopped& stop) {
    throw CommandFailure{without_last_line_end(stop.diagnostic)};
  }
}

// rura-import's options from its own command line, its import in memory,
// and the record it would write read back as the program reads it.
ImportedRecord import_files(const ImportRequest& request) {
  std::vector<std::string> args = request.paths;
  auto option = [&](const char* name, const std::string& value) {
    if (!value.empty()) {
      args.emplace_back(name);
      args.push_back(value);
    }
  };
  option("--unit", request.unit);
  option("--format", request.format);
  option("--input-unit", request.input_unit);
  option("--dt", request.dt);
  option("--columns", request.columns);
  option("--start", request.start);
  option("--end", request.end);
  if (request.decimal_comma) args.emplace_back("--decimal-comma");
  if (request.strong) args.insert(args.end(), {"--window", "strong"});

  // The command's words for what went wrong, after the notes it found on the
  // way: "rura-import: note: ...", then "rura-import: FILE:LINE: message".
  auto failure = [](const import::ImportError& e, const std::vector<std::string>& notes = {}) {
    std::string text;
    for (const std::string& note : notes) text += "rura-import: note: " + note + "\n";
    text += "rura-import: ";
    if (!e.file.empty()) {
      text += e.file;
      if (e.line > 0) text += ":" + std::to_string(e.line);
      text += ": ";
    }
    return CommandFailure{text + e.message};
  };
  import::Options o;
  bool help = false, version = false;
  const std::string usage = import::parse_options(args, o, help, version);
  if (!usage.empty()) throw CommandFailure{"rura-import: " + usage};
  if (o.import.input_unit && !o.import.format.empty() && o.import.format != import::kColumnsName)
    throw CommandFailure{
        "rura-import: --input-unit is for delimited columns; the other formats state their unit"};

  import::Result<import::ImportedRecord> imported = import::import_files(o.files, o.import);
  if (!imported.ok) throw failure(imported.error, imported.value.notes);
  ImportedRecord out;
  out.notes = imported.value.notes;
  const std::string text = import::record_text(imported.value);
  TransferNote note = note_for("record");
  try {
    out.record = read_record_text(text, 0, note);
  } catch (const RunStopped& stop) {
    throw CommandFailure{without_last_line_end(stop.diagnostic)};
  }
  return out;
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

std::string named_periods(const std::string& name, std::vector<double>& periods) {
  // No list from a file: the caller reads its own files.
  if (!name.empty() && name[0] == '@') return "\"" + name + "\" is not a named list of periods";
  const std::string error = spectra_cli::read_periods(name, periods, nullptr);
  if (!error.empty()) periods.clear();
  return error;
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

AnalysisResult analyse(const AnalysisRequest& request) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  std::vector<std::vector<double>> acc(request.comps);
  for (std::size_t c = 0; c < request.comps; ++c) {
    acc[c].resize(request.n);
    const double* from = request.acc + static_cast<std::ptrdiff_t>(c) * request.component_step;
    for (std::size_t k = 0; k < request.n; ++k)
      acc[c][k] = from[static_cast<std::ptrdiff_t>(k) * request.sample_step];
  }
  const analysis::Motion motion = analysis::prepare_motion(request.dt, std::move(acc));

  analysis::SpectraRequest r;
  r.periods = request.periods;
  r.dampings = request.dampings;
  r.percentiles = request.percentiles;
  r.horizontals = {request.horizontals[0], request.horizontals[1]};
  if (!request.kernel.empty()) r.kernel = analysis::find_response_kernel(request.kernel);
  const std::vector<analysis::SpectrumRow> rows = analysis::compute_spectra(motion, r);

  AnalysisResult out;
  const std::size_t cells = rows.size() * request.comps;
  for (auto* v : {&out.psa, &out.psv, &out.sd, &out.sa, &out.sv, &out.avel}) v->reserve(cells);
  for (const analysis::SpectrumRow& row : rows) {
    for (const analysis::ComponentSpectrum& c : row.comps) {
      out.psa.push_back(c.psa);
      out.psv.push_back(c.psv);
      out.sd.push_back(c.sd);
      out.sa.push_back(c.sa);
      out.sv.push_back(c.sv);
      out.avel.push_back(c.avel);
    }
  }
  if (!request.percentiles.empty()) {
    out.rotd.resize(request.percentiles.size() * rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (std::size_t p = 0; p < request.percentiles.size(); ++p)
        out.rotd[p * rows.size() + i] = rows[i].rotd.values[p];
      out.angle_min.push_back(rows[i].rotd.angle_min);
      out.angle_max.push_back(rows[i].rotd.angle_max);
    }
  }
  if (request.measures) {
    for (std::size_t c = 0; c < request.comps; ++c) {
      const analysis::IntensityMeasures m = analysis::intensity_measures(
          motion.acc[c], motion.vel[c], motion.dis[c], motion.dt);
      for (double x : {m.pga, m.pgv, m.pgd, m.arias, m.d5_75, m.d5_95, m.cav})
        out.measures.push_back(x);
    }
    if (request.comps >= 2 && request.horizontals[0] != request.horizontals[1]) {
      analysis::SpectraRequest r50 = r;
      r50.percentiles = {50};
      const analysis::GroundRotD g = analysis::ground_rotd(motion, r50);
      out.ground_rotd50 = {g.acc.values[0], g.vel.values[0], g.dis.values[0]};
    }
  }
  out.core_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return out;
}

}  // namespace rura::python
