#include "rura_core_adapter.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string_view>

#include "os/os.h"
#include "record/ground_velocity.h"
#include "record/record_reader.h"
#include "record/sample_arrays.h"
#include "spectra/period_grid.h"
#include "spectra/spectrum_sweep.h"
#include "spectra/sweep_kernel.h"
#include "textio/line_source.h"
#include "textio/list_read.h"
#include "textio/run_stop.h"

namespace rura::python {
namespace {

// The reader notes its transfers in the run diagnostic's one note, so two
// threads must not read records at the same time.
std::mutex& reader_lock() {
  static std::mutex lock;
  return lock;
}

std::string without_last_line_end(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The whole file, and the error that cut its reading short (0 for none).
struct FileText {
  std::string text;
  int error = 0;
};

FileText read_whole_file(const std::string& path) {
  // As the program stands when it opens the record: the name was read.
  note_file_name(path);
  note_transfer(kFileUnit, Direction::reading, Layout::none);
  // A NUL byte would silently shorten the name the system sees.
  if (path.find('\0') != std::string::npos) run_stop_errno("open", EINVAL);
  const os::Opened f = os::open_file(path.c_str(), os::OpenMode::read_only);
  if (f.error != 0) run_stop_errno("open", f.error);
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
  (void)read_list(lines, targets, 4);  // read_samples has already checked them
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

}  // namespace

std::int32_t sample_capacity() { return kCapacity; }

StoredRecord read_record(const std::string& path) {
  const std::lock_guard<std::mutex> hold(reader_lock());
  // 1.3 MB: on the heap, zero as the program's are at the start of its run.
  auto s = std::make_unique<SampleArrays>();
  StoredRecord out;
  try {
    const FileText file = read_whole_file(path);
    MemoryLines lines(file.text);
    if (file.error != 0) lines.fail_with(file.error);
    out.n = read_samples(lines, *s);
    out.dt = record_step(*s, out.n);
    out.header = header_lines(file.text);
  } catch (const RunStopped& stop) {
    throw CommandFailure{without_last_line_end(stop.diagnostic)};
  }
  out.acc.resize(static_cast<std::size_t>(out.n) * 3);
  const float* ddy[3] = {s->ddy1, s->ddy2, s->ddy3};
  for (std::int32_t k = 0; k < out.n; ++k)
    for (int c = 0; c < 3; ++c) out.acc[3 * k + c] = ddy[c][k];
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

std::string chosen_kernel_name() { return std::string(kernel_name(chosen_kernel())); }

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

}  // namespace rura::python
