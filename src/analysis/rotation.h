// Orientation-independent peaks of a pair of orthogonal components: for
// each angle theta = 0, 1, ..., 179 degrees (from component 1 towards
// component 2), the peak over every sample of |x1 cos(theta) + x2 sin(theta)|.
//
// The result is that of the brute-force evaluation of every angle over every
// sample, bit for bit. Samples are skipped only where they provably cannot
// set a peak: the projection of a sample is at most its radius (with a
// margin far above the rounding), so once every angle has a peak of at
// least L, no sample of radius below L can change any of them. The largest
// samples in five directions come first, so L is close to the smallest peak
// at once, and whole chunks of samples are passed over on their largest
// radius.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "analysis/oscillator_coefficients.h"
#include "analysis/response_kernel.h"

namespace rura::analysis {

inline constexpr int kAngles = 180;
using AnglePeaks = std::array<double, kAngles>;

// cos and sin of theta * pi / 180 for theta = 0 .. 179.
struct AngleTable {
  std::array<double, kAngles> c, s;
};
AngleTable angle_table();

// A pair of components cut into chunks of kChunk samples: the largest
// values of each chunk (as OrbitTrace::stats) and the samples themselves.
class OrbitSource {
 public:
  virtual ~OrbitSource() = default;
  std::size_t chunks() const { return chunks_; }
  // Entry [chunk * chunk_step + field * field_step] of the stats.
  double stat(std::size_t chunk, std::size_t field) const {
    return stats_at_[chunk * chunk_step_ + field * field_step_];
  }
  // Fills x1, x2 (kChunk entries each) with the chunk's samples; returns
  // how many it holds.
  virtual std::size_t samples(std::size_t chunk, double* x1, double* x2) const = 0;

 protected:
  std::size_t chunks_ = 0;
  const double* stats_at_ = nullptr;
  std::size_t chunk_step_ = 0, field_step_ = 0;
};

// Two series held in memory.
class SeriesOrbit final : public OrbitSource {
 public:
  SeriesOrbit(std::span<const double> x1, std::span<const double> x2);
  std::size_t samples(std::size_t chunk, double* x1, double* x2) const override;

 private:
  std::span<const double> x1_, x2_;
  std::vector<double> stats_;
};

// Oscillator k of a kernel run with a trace: each chunk is stepped again
// from the state the trace kept, with the kernels' own arithmetic.
class OscillatorOrbit final : public OrbitSource {
 public:
  OscillatorOrbit(const PairInput& in, const OscillatorCoefficients& c, const OrbitTrace& trace,
                  std::size_t k)
      : in_(in), c_(c), trace_(trace), k_(k) {
    chunks_ = chunk_count(in.n);
    stats_at_ = trace.stats + k;
    chunk_step_ = kStatFields * trace.stride;
    field_step_ = trace.stride;
  }
  std::size_t samples(std::size_t chunk, double* x1, double* x2) const override;

 private:
  const PairInput& in_;
  OscillatorCoefficients c_;
  const OrbitTrace& trace_;
  std::size_t k_;
};

// The peak at every angle, exactly as the brute force gives it.
AnglePeaks rotated_peaks(const OrbitSource& orbit, const AngleTable& angles);
// Every angle over every sample: the definition, for the tests.
AnglePeaks brute_rotated_peaks(std::span<const double> x1, std::span<const double> x2,
                               const AngleTable& angles);

// The p-th percentile (0 <= p <= 100) of `values` with linear interpolation
// between order statistics at rank p / 100 * (count - 1) from 0:
//   p 0 -> the smallest; p 100 -> the largest; p 50 of 180 values -> the
//   mean of the 90th and 91st smallest.
double percentile(std::span<const double> sorted_values, double p);

// The percentiles `ps` of the peaks (each times `scale`), and the angles
// (degrees) of the smallest and the largest peak, the first on ties.
struct RotD {
  std::vector<double> values;
  int angle_min = 0, angle_max = 0;
};
RotD rotd(const AnglePeaks& peaks, double scale, std::span<const double> ps);

}  // namespace rura::analysis
