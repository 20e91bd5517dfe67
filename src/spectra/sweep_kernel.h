// Kernels that run many oscillators of one damping over one ground-motion
// component and return their peaks. All give the peaks of resp() bit for bit;
// the wider ones only run more oscillators per instruction.
//
// Which kernels exist depends on the architecture the program is built for:
//   x86-64:       resp, sse2, avx2, avx512
//   AArch64:      resp, neon
//   WebAssembly:  resp, simd128
//   others:       resp
// and which of them run, on the CPU. Every loop over kernels goes through
// kKernels and kernel_supported(); none names one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rura {

struct Peaks {
  float sa, sv, asv, sd;
  bool operator==(const Peaks&) const = default;
};

// Peaks of `count` oscillators of circular frequencies w[0..count) over the
// nn samples of ddy and dy (sample i at entry i - 1).
struct SweepInput {
  float h;
  float dt;
  std::int32_t nn;
  const float* ddy;
  const float* dy;
};

// One registered kernel: the peaks of oscillators w[0..count) into
// out[0..count). None keeps histories: the scalar one runs resp()'s step
// without storing them.
struct SweepKernel {
  using Entry = void (*)(const SweepInput& in, const float* w, std::int32_t count, Peaks* out);
  std::string_view name;
  bool (*supported)();  // whether this CPU can run it
  Entry run;
  bool operator==(const SweepKernel& other) const { return name == other.name; }
};

// Every kernel of this build, narrowest first; resp is always the first.
extern const std::span<const SweepKernel> kKernels;

inline bool kernel_supported(const SweepKernel& kernel) { return kernel.supported(); }
inline std::string_view kernel_name(const SweepKernel& kernel) { return kernel.name; }
inline void run_sweep_kernel(const SweepKernel& kernel, const SweepInput& in, const float* w,
                             std::int32_t count, Peaks* out) {
  kernel.run(in, w, count, out);
}

// The scalar kernel: resp()'s oscillator once per frequency.
const SweepKernel& resp_kernel();

// The widest kernel this CPU supports: the one a run uses unless asked for
// another.
const SweepKernel& widest_kernel();

// The kernel called `name`, when this build has it and this CPU runs it,
// with no problem; otherwise the widest kernel and the reason, to be
// reported:
//   "resp"   -> resp, ""
//   "avx9"   -> neon, "no sweep kernel \"avx9\" in this build (resp, neon); using neon"
//   "avx512" -> avx2, "sweep kernel \"avx512\" is not supported by this CPU; using avx2"
// Results never depend on the choice: every kernel gives the same peaks.
struct KernelChoice {
  const SweepKernel& kernel;
  std::string problem;
};
KernelChoice kernel_named(std::string_view name);

}  // namespace rura
