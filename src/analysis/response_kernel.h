// Kernels that run many oscillators of one damping over a pair of ground
// acceleration components at once and return, per oscillator and
// component, the peak relative displacement, relative velocity, absolute
// acceleration and absolute velocity; and, when asked, a trace of the pair's
// orbit (u1, u2) that the rotation reads instead of a whole history.
//
// The oscillator starts at rest (u = u' = 0) at the first sample; every
// sample, the first included, counts for the peaks. All kernels give the
// scalar kernel's results bit for bit: the same IEEE operations in the same
// order, no fused multiply-add, only more oscillators per instruction.
//
// Kernels of this build:  x86-64: scalar, sse2, avx2, avx512;
// AArch64: scalar, neon;  WebAssembly: scalar, simd128;  others: scalar.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace rura::analysis {

// Samples a trace chunk holds.
inline constexpr std::size_t kChunk = 64;

struct PairInput {
  double h = 0.05;       // damping, 0 <= h < 1
  double dt = 0;         // step, s
  std::size_t n = 0;     // samples
  const double* acc[2];  // ground acceleration of the two components
  const double* vel[2];  // ground velocity, for the absolute velocity
  // One component may be given twice (the same pointers): without a trace
  // it then runs once and both peaks are its own.
};

struct ComponentPeaks {
  double sd = 0;    // max |u|
  double sv = 0;    // max |u'|
  double sa = 0;    // max |u'' + a|
  double avel = 0;  // max |u' + v|
  bool operator==(const ComponentPeaks&) const = default;
};

struct PairPeaks {
  ComponentPeaks c[2];
  bool operator==(const PairPeaks&) const = default;
};

// What a kernel leaves of the orbit, per chunk of kChunk samples and per
// oscillator k (entry [(chunk * fields + field) * stride + k]):
//   start: u1, u1', u2, u2' at the chunk's first sample, from which the
//          chunk is stepped again exactly;
//   stats: over the chunk's samples, the largest u1^2 + u2^2, |u1|, |u2|,
//          |u1 + u2|, |u1 - u2|.
// stride is at least count + kTracePad: a kernel's last block is one
// vector, whose lanes past count (fewer than 8 in every kernel) are stored too.
inline constexpr std::size_t kTracePad = 8;
inline constexpr std::size_t kStartFields = 4;
inline constexpr std::size_t kStatFields = 5;
struct OrbitTrace {
  std::size_t stride = 0;
  double* start = nullptr;
  double* stats = nullptr;
};
inline std::size_t chunk_count(std::size_t n) { return (n + kChunk - 1) / kChunk; }

struct ResponseKernel {
  using Entry = void (*)(const PairInput& in, const double* w, std::size_t count, PairPeaks* out,
                         const OrbitTrace* trace);
  std::string_view name;
  bool (*supported)();
  Entry run;
};

// Every kernel of this build, narrowest first; scalar is the first.
std::span<const ResponseKernel> response_kernels();
const ResponseKernel& scalar_response_kernel();
// The widest this CPU runs.
const ResponseKernel& widest_response_kernel();
// The kernel called `name` when this build has it and this CPU runs it.
const ResponseKernel* find_response_kernel(std::string_view name);

}  // namespace rura::analysis
