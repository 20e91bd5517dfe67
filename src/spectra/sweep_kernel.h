// Kernels that run many oscillators of one damping over one ground-motion
// component and return their peaks. All give the peaks of resp() bit for bit;
// the wider ones only run more oscillators per instruction.
#pragma once

#include <cstdint>
#include <string_view>

namespace rura {

struct Peaks {
  float sa, sv, asv, sd;
  bool operator==(const Peaks&) const = default;
};

enum class SweepKernel { resp, sse2, avx2, avx512 };
// Every kernel, narrowest first.
inline constexpr SweepKernel kKernels[] = {SweepKernel::resp, SweepKernel::sse2,
                                           SweepKernel::avx2, SweepKernel::avx512};

// Peaks of `count` oscillators of circular frequencies w[0..count) over the
// nn samples of ddy and dy (sample i at entry i - 1). `scratch` provides the
// three history arrays resp() fills, each of kCapacity floats; the vector
// kernels do not touch them.
struct SweepInput {
  float h;
  float dt;
  std::int32_t nn;
  const float* ddy;
  const float* dy;
};
void run_sweep_kernel(SweepKernel kernel, const SweepInput& in, const float* w,
                      std::int32_t count, Peaks* out, float* acc, float* vel, float* dis);

// Whether this CPU can run a kernel.
bool kernel_supported(SweepKernel kernel);
// The kernel the program uses: the widest the CPU supports, unless the
// environment variable RURA_SWEEP_KERNEL names a supported one (resp, sse2,
// avx2, avx512), which is how benchmarks and tests compare them.
SweepKernel chosen_kernel();
std::string_view kernel_name(SweepKernel kernel);

}  // namespace rura
