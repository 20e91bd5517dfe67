#include "spectra/sweep_kernel.h"

#include <cstdlib>
#include <string_view>

#include "record/sample_arrays.h"
#include "spectra/resp.h"

namespace rura {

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
    case SweepKernel::resp:
    default:
      sweep_with_resp(in, w, count, out, acc, vel, dis);
      return;
  }
}

bool kernel_supported(SweepKernel kernel) { return kernel == SweepKernel::resp; }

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
    for (SweepKernel k : {SweepKernel::sse2, SweepKernel::avx2, SweepKernel::avx512})
      if (kernel_supported(k)) best = k;
    if (const char* forced = std::getenv("RURA_SWEEP_KERNEL")) {
      for (SweepKernel k : {SweepKernel::resp, SweepKernel::sse2, SweepKernel::avx2,
                            SweepKernel::avx512})
        if (kernel_name(k) == forced && kernel_supported(k)) best = k;
    }
    return best;
  }();
  return chosen;
}

}  // namespace rura
