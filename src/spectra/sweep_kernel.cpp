#include "spectra/sweep_kernel.h"

#include <cstdlib>
#include <string_view>

#include "record/sample_arrays.h"
#include "spectra/resp.h"

namespace rura {

// The vector kernels, each in a file of its own built for its instruction set.
void sweep_sse2(const SweepInput& in, const float* w, std::int32_t count, Peaks* out);
void sweep_avx2(const SweepInput& in, const float* w, std::int32_t count, Peaks* out);
void sweep_avx512(const SweepInput& in, const float* w, std::int32_t count, Peaks* out);

namespace {
void sweep_with_resp(const SweepInput& in, const float* w, std::int32_t count, Peaks* out,
                     float* acc, float* vel, float* dis) {
  for (std::int32_t k = 0; k < count; ++k) {
    Peaks& p = out[k];
    resp(in.h, w[k], in.dt, in.nn, in.ddy, in.dy, acc, vel, dis, kCapacity, p.sa, p.sv, p.asv,
         p.sd);
  }
}
}  // namespace

void run_sweep_kernel(SweepKernel kernel, const SweepInput& in, const float* w,
                      std::int32_t count, Peaks* out, float* acc, float* vel, float* dis) {
  switch (kernel) {
    case SweepKernel::sse2: return sweep_sse2(in, w, count, out);
    case SweepKernel::avx2: return sweep_avx2(in, w, count, out);
    case SweepKernel::avx512: return sweep_avx512(in, w, count, out);
    case SweepKernel::resp: break;
  }
  sweep_with_resp(in, w, count, out, acc, vel, dis);
}

bool kernel_supported(SweepKernel kernel) {
  switch (kernel) {
    case SweepKernel::resp:
    case SweepKernel::sse2: return true;  // part of every x86-64 CPU
    case SweepKernel::avx2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case SweepKernel::avx512: return __builtin_cpu_supports("avx512f");
  }
  return false;
}

std::string_view kernel_name(SweepKernel kernel) {
  switch (kernel) {
    case SweepKernel::resp: return "resp";
    case SweepKernel::sse2: return "sse2";
    case SweepKernel::avx2: return "avx2";
    case SweepKernel::avx512: return "avx512";
  }
  return "?";
}

SweepKernel chosen_kernel() {
  static const SweepKernel chosen = [] {
    SweepKernel best = SweepKernel::resp;
    for (SweepKernel k : kKernels)
      if (kernel_supported(k)) best = k;
    if (const char* forced = std::getenv("RURA_SWEEP_KERNEL")) {
      for (SweepKernel k : kKernels)
        if (kernel_name(k) == forced && kernel_supported(k)) best = k;
    }
    return best;
  }();
  return chosen;
}

}  // namespace rura
