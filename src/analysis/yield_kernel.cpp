// The registry of yield kernels: one table per architecture of name, "runs
// on this CPU", lanes and entry point. Each vector kernel lives in a file
// of its own, built for its instruction set and only for its architecture.
#include "analysis/yield_kernel.h"

#include "spectra/cpu_features.h"

namespace rura::analysis {

#if defined(__x86_64__) || defined(_M_X64)
void yield_lockstep_sse2(const LockstepRuns& runs);
void yield_lockstep_avx2(const LockstepRuns& runs);
void yield_lockstep_avx512(const LockstepRuns& runs);
#elif defined(__aarch64__) || defined(_M_ARM64)
void yield_lockstep_neon(const LockstepRuns& runs);
#elif defined(__wasm__)
void yield_lockstep_simd128(const LockstepRuns& runs);
#endif

namespace {

void yield_one_by_one(const LockstepRuns& runs) { runs.oscillator->run_lanes_one_by_one(runs); }

bool always() { return true; }

constexpr YieldKernel kTable[] = {
    {"scalar", always, 1, yield_one_by_one},
#if defined(__x86_64__) || defined(_M_X64)
    {"sse2", always, 2, yield_lockstep_sse2},
    {"avx2", [] { return cpu_features().avx2; }, 4, yield_lockstep_avx2},
    {"avx512", [] { return cpu_features().avx512f; }, 8, yield_lockstep_avx512},
#elif defined(__aarch64__) || defined(_M_ARM64)
    {"neon", [] { return cpu_features().neon; }, 2, yield_lockstep_neon},
#elif defined(__wasm__)
    {"simd128", always, 2, yield_lockstep_simd128},
#endif
};

}  // namespace

std::span<const YieldKernel> yield_kernels() { return kTable; }

const YieldKernel& scalar_yield_kernel() { return kTable[0]; }

const YieldKernel& widest_yield_kernel() {
  const YieldKernel* best = &kTable[0];
  for (const YieldKernel& k : kTable)
    if (k.supported()) best = &k;
  return *best;
}

const YieldKernel* find_yield_kernel(std::string_view name) {
  for (const YieldKernel& k : kTable)
    if (k.name == name && k.supported()) return &k;
  return nullptr;
}

}  // namespace rura::analysis
