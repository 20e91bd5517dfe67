// The kernel registry: one table per architecture of name, "runs on this
// CPU" and entry point. Each vector kernel lives in a file of its own, built
// for its instruction set and only for its architecture.
#include "spectra/sweep_kernel.h"

#include "spectra/cpu_features.h"
#include "spectra/resp.h"

namespace rura {

#if defined(__x86_64__) || defined(_M_X64)
void sweep_sse2(const SweepInput& in, const float* w, std::int32_t count, Peaks* out);
void sweep_avx2(const SweepInput& in, const float* w, std::int32_t count, Peaks* out);
void sweep_avx512(const SweepInput& in, const float* w, std::int32_t count, Peaks* out);
#elif defined(__aarch64__) || defined(_M_ARM64)
void sweep_neon(const SweepInput& in, const float* w, std::int32_t count, Peaks* out);
#elif defined(__wasm__)
void sweep_simd128(const SweepInput& in, const float* w, std::int32_t count, Peaks* out);
#endif

namespace {

void sweep_with_resp(const SweepInput& in, const float* w, std::int32_t count, Peaks* out) {
  for (std::int32_t k = 0; k < count; ++k) {
    Peaks& p = out[k];
    resp_peaks(in.h, w[k], in.dt, in.nn, in.ddy, in.dy, p.sa, p.sv, p.asv, p.sd);
  }
}

bool always() { return true; }

constexpr SweepKernel kTable[] = {
    {"resp", always, sweep_with_resp},
#if defined(__x86_64__) || defined(_M_X64)
    {"sse2", always, sweep_sse2},  // part of every x86-64 CPU
    {"avx2", [] { return cpu_features().avx2 && cpu_features().fma; },
     sweep_avx2},
    {"avx512",
     [] { return cpu_features().avx512f && cpu_features().avx512dq && cpu_features().avx512vl; },
     sweep_avx512},
#elif defined(__aarch64__) || defined(_M_ARM64)
    {"neon", [] { return cpu_features().neon; }, sweep_neon},
#elif defined(__wasm__)
    // An engine without SIMD128 refuses the whole module, so one that runs
    // it runs this kernel.
    {"simd128", always, sweep_simd128},
#endif
};

const SweepKernel& widest_supported() {
  const SweepKernel* best = &kTable[0];
  for (const SweepKernel& k : kTable)
    if (k.supported()) best = &k;
  return *best;
}

}  // namespace

constinit const std::span<const SweepKernel> kKernels{kTable};

const SweepKernel& resp_kernel() { return kTable[0]; }

const SweepKernel& widest_kernel() { return widest_supported(); }

KernelChoice kernel_named(std::string_view name) {
  const SweepKernel& widest = widest_supported();
  for (const SweepKernel& k : kTable) {
    if (k.name != name) continue;
    if (!k.supported())
      return {widest, "sweep kernel \"" + std::string(name) +
                          "\" is not supported by this CPU; using " + std::string(widest.name)};
    return {k, ""};
  }
  std::string known;
  for (const SweepKernel& k : kTable) known += (known.empty() ? "" : ", ") + std::string(k.name);
  return {widest, "no sweep kernel \"" + std::string(name) + "\" in this build (" + known +
                      "); using " + std::string(widest.name)};
}

}  // namespace rura
