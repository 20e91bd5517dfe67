// rura-vUv: response spectra of a damped single-degree-of-freedom oscillator
// for a three-component ground-acceleration record.
#include <cstddef>
#include <cstdlib>
#include <string>

#include "os/os.h"
#include "record/sample_arrays.h"
#include "run_program.h"
#include "spectra/sweep_kernel.h"
#include "textio/console.h"
#include "textio/file_unit.h"
#include "textio/interrupts.h"
#include "textio/line_source.h"
#include "textio/run_stop.h"

namespace {

// The sample arrays and the file unit's buffer in a block that fits one huge
// page (2 MiB) and has its alignment where the system offers huge pages, so
// that the system can map them with a single page.
struct alignas(rura::os::kHugePageAlignment) HugePageBlock {
  rura::SampleArrays samples;
  char file_buffer[std::size_t{1} << 19];  // 512 KiB: a record in a few reads
};
static_assert(sizeof(HugePageBlock) <= std::size_t{1} << 21);

// A run that failed ends with one message. From here on an interrupt no
// longer runs its handler (and if one has already started, this waits for
// it to end the process); until here it may still end the run with
// "Interrupt", cutting the file off where the failure left it. Then unit 11
// is cut off at what was written and closed, and the diagnostic follows.
int end_stopped_run(const rura::RunStopped& stop, rura::FileUnit& unit) {
  rura::os::shut_out_stop_handlers();
  unit.close_after_failure();
  (void)rura::os::write_text(rura::os::standard_error(), stop.diagnostic);  // nowhere left to report to
  return 2;
}

}  // namespace

int main() {
  static HugePageBlock block;  // zero at the start of the run
  rura::SampleArrays& samples = block.samples;
  // The run's note of its latest transfer, for the run diagnostic, and the
  // one file unit; both live until main() returns.
  rura::TransferNote note;
  rura::FileUnit unit(note);
  const rura::InterruptHandlers handlers(unit);
  // A write past a file size limit fails with "File too large", reported
  // as any failed write, instead of ending the process without a word.
  rura::os::ignore_file_size_signal();
  // Benchmarks and tests may ask for a sweep kernel; one this build or CPU
  // lacks is reported and the widest is used. The results are the same
  // either way.
  const rura::SweepKernel* kernel = &rura::widest_kernel();
  if (const char* name = std::getenv("RURA_SWEEP_KERNEL")) {
    const rura::KernelChoice choice = rura::kernel_named(name);
    kernel = &choice.kernel;
    if (!choice.problem.empty())
      (void)rura::os::write_text(rura::os::standard_error(),
                                 "RURA_SWEEP_KERNEL: " + choice.problem + "\n");
  }
  // On this kind of virtual machine the first touch of every small page
  // costs microseconds, even once mapped; one huge page costs that once.
  rura::os::advise_huge_pages(&block, sizeof block);
  // The record and velocity arrays (time to dy3), and the file unit's buffer.
  using rura::SampleArrays;
  constexpr std::size_t kRecordAndVelocity =
      offsetof(SampleArrays, dy3) + sizeof(SampleArrays::dy3) - offsetof(SampleArrays, time);
  rura::os::prefault(samples.time, kRecordAndVelocity);
  unit.use_storage(block.file_buffer);
  rura::os::prefault(block.file_buffer, sizeof block.file_buffer);
  rura::DescriptorLines console_lines(rura::os::standard_input());
  rura::Console console(console_lines, note);
  try {
    return rura::run_program({samples, console, unit, *kernel});
  } catch (const rura::RunStopped& stop) {
    return end_stopped_run(stop, unit);
  }
}
