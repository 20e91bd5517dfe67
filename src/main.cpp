// rura-vUv: response spectra of a damped single-degree-of-freedom oscillator
// for a three-component ground-acceleration record.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "record/sample_arrays.h"
#include "run_sequence.h"
#include "spectra/sweep_kernel.h"
#include "textio/file_unit.h"
#include "textio/interrupts.h"
#include "textio/line_source.h"

namespace {

// Maps the pages of [begin, end) in one system call instead of one page
// fault per page as they are first written: on a virtual machine those
// faults cost a good part of a run. Without the call (older kernels) the
// pages simply fault in as before.
void prefault(const void* begin, const void* end) {
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  auto first = reinterpret_cast<std::uintptr_t>(begin);
  auto last = reinterpret_cast<std::uintptr_t>(end);
  first &= ~static_cast<std::uintptr_t>(page - 1);
#ifdef MADV_POPULATE_WRITE
  (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)first;
  (void)last;
#endif
}

// The sample arrays and the file unit's buffer in a block of the size and
// alignment of one huge page (2 MiB), so that the system can map them with
// a single page.
constexpr std::size_t kHugePage = std::size_t{1} << 21;
struct alignas(kHugePage) HugePageBlock {
  rura::SampleArrays samples;
  char file_buffer[std::size_t{1} << 19];  // 512 KiB: a record in a few reads
};
static_assert(sizeof(HugePageBlock) == kHugePage);

}  // namespace

int main() {
  static HugePageBlock block;  // zero at the start of the run
  rura::SampleArrays& samples = block.samples;
  rura::install_interrupt_handlers();
  // Benchmarks and tests may force a sweep kernel; one this build or CPU
  // lacks is reported and left out. The results are the same either way.
  if (const char* kernel = std::getenv("RURA_SWEEP_KERNEL"))
    if (const std::string problem = rura::force_kernel(kernel); !problem.empty())
      std::fprintf(stderr, "RURA_SWEEP_KERNEL: %s\n", problem.c_str());
  // On this kind of virtual machine the first touch of every small page
  // costs microseconds, even once mapped; one huge page costs that once.
  // Where huge pages are off or none is free, small pages are mapped.
#ifdef MADV_HUGEPAGE
  (void)::madvise(&block, sizeof block, MADV_HUGEPAGE);
#endif
  // The record and velocity arrays, and the file unit's buffer.
  prefault(samples.time, samples.dy3 + rura::kCapacity);
  rura::file_unit().use_storage(block.file_buffer);
  prefault(std::begin(block.file_buffer), std::end(block.file_buffer));
  rura::DescriptorLines console(STDIN_FILENO);
  return rura::run_program(samples, console);
}
