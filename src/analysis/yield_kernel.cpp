// The registry of yield kernels: one table per architecture of name, "runs
// on this CPU", lanes and entry point. Each vector kernel lives in a file
// of its own, built for its instruction set and only for its architecture.
#include "analysis/yield_kernel.h"

#include "spectra/cpu_features.h"

namespace rura::analysis {

#if defined(__x86_64__) || defined(_M_X64)
void yield_lockstep_sse2(const LockstepRuns& runs);
void yield_tracks_sse2(const double* acc, std::size_t n, const TrackLanes& lanes);
void yield_lockstep_avx2(const LockstepRuns& runs);
void yield_tracks_avx2(const double* acc, std::size_t n, const TrackLanes& lanes);
void yield_lockstep_avx512(const LockstepRuns& runs);
void yield_tracks_avx512(const double* acc, std::size_t n, const TrackLanes& lanes);
#elif defined(__aarch64__) || defined(_M_ARM64)
void yield_lockstep_neon(const LockstepRuns& runs);
void yield_tracks_neon(const double* acc, std::size_t n, const TrackLanes& lanes);
#elif defined(__wasm__)
void yield_lockstep_simd128(const LockstepRuns& runs);
void yield_tracks_simd128(const double* acc, std::size_t n, const TrackLanes& lanes);
#endif

namespace {

void yield_one_by_one(const LockstepRuns& runs) { runs.oscillator->run_lanes_one_by_one(runs); }

// The scalar kernel has no lanes: elastic_tracks() runs each track itself.
void tracks_one_by_one(const double*, std::size_t, const TrackLanes&) {}

bool always() { return true; }

constexpr YieldKernel kTable[] = {
    {"scalar", always, 1, yield_one_by_one, tracks_one_by_one},
#if defined(__x86_64__) || defined(_M_X64)
    {"sse2", always, 2, yield_lockstep_sse2, yield_tracks_sse2},
    {"avx2", [] { return cpu_features().avx2; }, 4, yield_lockstep_avx2, yield_tracks_avx2},
    {"avx512", [] { return cpu_features().avx512f; }, 8, yield_lockstep_avx512, yield_tracks_avx512},
#elif defined(__aarch64__) || defined(_M_ARM64)
    {"neon", [] { return cpu_features().neon; }, 2, yield_lockstep_neon, yield_tracks_neon},
#elif defined(__wasm__)
    {"simd128", always, 2, yield_lockstep_simd128, yield_tracks_simd128},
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

void elastic_tracks(std::span<const double> acc, std::span<const BilinearOscillator* const> oscillators,
                    std::span<ElasticTrack* const> out, const YieldKernel& kernel) {
  TrackLanes lanes;
  auto flush = [&] {
    if (lanes.count > 0) kernel.tracks(acc.data(), acc.size(), lanes);
    lanes = TrackLanes{};
  };
  for (std::size_t k = 0; k < oscillators.size(); ++k) {
    const BilinearOscillator& o = *oscillators[k];
    if (kernel.lanes == 1 || !o.one_substep() || acc.size() < 2) {
      *out[k] = o.elastic_track(acc);
      continue;
    }
    ElasticTrack& t = *out[k];
    for (auto* x : {&t.u, &t.v, &t.reach, &t.peak}) x->resize(acc.size());
    const std::size_t j = lanes.count++;
    lanes.elastic[j] = &o.branch(0);
    lanes.offset[j] = -(o.yielded_share() * 0.0);
    lanes.u[j] = t.u.data();
    lanes.v[j] = t.v.data();
    lanes.reach[j] = t.reach.data();
    lanes.peak[j] = t.peak.data();
    if (lanes.count == kernel.lanes) flush();
  }
  flush();
}

}  // namespace rura::analysis
