// The registry of response kernels: one table per architecture of name,
// "runs on this CPU" and entry point. Each vector kernel lives in a file of
// its own, built for its instruction set and only for its architecture.
#include "analysis/response_kernel.h"

#include "analysis/response_lanes.h"
#include "spectra/cpu_features.h"

namespace rura::analysis {

#define RURA_KERNEL_ENTRY(name)                                                            \
  void name(const PairInput& in, const double* w, std::size_t count, PairPeaks* out, \
            const OrbitTrace* trace);
#if defined(__x86_64__) || defined(_M_X64)
RURA_KERNEL_ENTRY(pair_response_sse2)
RURA_KERNEL_ENTRY(pair_response_avx2)
RURA_KERNEL_ENTRY(pair_response_avx512)
#elif defined(__aarch64__) || defined(_M_ARM64)
RURA_KERNEL_ENTRY(pair_response_neon)
#elif defined(__wasm__)
RURA_KERNEL_ENTRY(pair_response_simd128)
#endif
#undef RURA_KERNEL_ENTRY

namespace {

void pair_response_scalar(const PairInput& in, const double* w, std::size_t count,
                          PairPeaks* out, const OrbitTrace* trace) {
  lanes::pair_response<lanes::ScalarLane, 1>(in, w, count, out, trace);
}

bool always() { return true; }

constexpr ResponseKernel kTable[] = {
    {"scalar", always, pair_response_scalar},
#if defined(__x86_64__) || defined(_M_X64)
    {"sse2", always, pair_response_sse2},
    {"avx2", [] { return cpu_features().avx2; }, pair_response_avx2},
    {"avx512", [] { return cpu_features().avx512f; }, pair_response_avx512},
#elif defined(__aarch64__) || defined(_M_ARM64)
    {"neon", [] { return cpu_features().neon; }, pair_response_neon},
#elif defined(__wasm__)
    {"simd128", always, pair_response_simd128},
#endif
};

}  // namespace

std::span<const ResponseKernel> response_kernels() { return kTable; }

const ResponseKernel& scalar_response_kernel() { return kTable[0]; }

const ResponseKernel& widest_response_kernel() {
  const ResponseKernel* best = &kTable[0];
  for (const ResponseKernel& k : kTable)
    if (k.supported()) best = &k;
  return *best;
}

const ResponseKernel* find_response_kernel(std::string_view name) {
  for (const ResponseKernel& k : kTable)
    if (k.name == name && k.supported()) return &k;
  return nullptr;
}

}  // namespace rura::analysis
