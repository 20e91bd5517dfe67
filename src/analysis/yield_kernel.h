// Kernels that run several yielding oscillators of one period side by side
// (BilinearOscillator::run_group), one per lane of a vector: different
// yield displacements, the same steps. Every kernel gives the scalar
// kernel's numbers bit for bit: each lane does the IEEE operations of one
// run, in the same order, with no fused multiply-add; a lane whose branch
// changes within a step is settled alone by the oscillator's own code.
//
// Kernels of this build:  x86-64: scalar, sse2, avx2, avx512;
// AArch64: scalar, neon;  WebAssembly: scalar, simd128;  others: scalar.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "analysis/bilinear_oscillator.h"

namespace rura::analysis {

inline constexpr std::size_t kMaxYieldLanes = 8;

struct YieldKernel {
  std::string_view name;
  bool (*supported)();
  std::size_t lanes;  // runs side by side, 1 .. kMaxYieldLanes
  void (*run)(const LockstepRuns& runs);
  // The elastic tracks of lanes.count (at most lanes) oscillators of one
  // step a sample (BilinearOscillator::one_substep) side by side: each the
  // oscillator's elastic_track(acc), bit for bit (see elastic_tracks).
  void (*tracks)(const double* acc, std::size_t n, const TrackLanes& lanes);
};

// Every kernel of this build, narrowest first; scalar is the first.
std::span<const YieldKernel> yield_kernels();
const YieldKernel& scalar_yield_kernel();
// The widest this CPU runs.
const YieldKernel& widest_yield_kernel();
// The kernel called `name` when this build has it and this CPU runs it.
const YieldKernel* find_yield_kernel(std::string_view name);

// The elastic tracks of several oscillators, as many at once as the kernel
// has lanes: out[k] = oscillators[k]->elastic_track(acc), bit for bit.
void elastic_tracks(std::span<const double> acc, std::span<const BilinearOscillator* const> oscillators,
                    std::span<ElasticTrack* const> out, const YieldKernel& kernel);

}  // namespace rura::analysis
