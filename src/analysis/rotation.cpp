#include "analysis/rotation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/portable_math.h"
#include "analysis/response_lanes.h"

namespace rura::analysis {
namespace {

// Projects one sample on every angle into the peaks: the definition.
inline void project(double x1, double x2, const AngleTable& a, AnglePeaks& peaks) {
  for (int j = 0; j < kAngles; ++j) {
    const double v = std::fabs(x1 * a.c[j] + x2 * a.s[j]);
    peaks[j] = v > peaks[j] ? v : peaks[j];
  }
}

// The squared radius below which a sample cannot reach `floor`, the
// smallest peak so far. A computed projection is at most the exact radius
// times (1 + 5u), u = 2^-53, and the computed square of the radius at least
// the exact one times (1 - 2u); the factor 1 - 1e-12 covers both and the
// rounding of this product many times over. A floor so small that its
// square is subnormal gives 0: nothing is skipped.
inline double skip_below(double floor) {
  const double sq = floor * floor;
  return sq < 1e-300 ? 0.0 : sq * (1.0 - 1e-12);
}

}  // namespace

AngleTable angle_table() {
  AngleTable t;
  for (int j = 0; j < kAngles; ++j) {
    const double theta = j * (std::numbers::pi / 180.0);
    t.c[j] = portable::cos(theta);
    t.s[j] = portable::sin(theta);
  }
  return t;
}

SeriesOrbit::SeriesOrbit(std::span<const double> x1, std::span<const double> x2)
    : x1_(x1), x2_(x2) {
  const std::size_t n = std::min(x1.size(), x2.size());
  const std::size_t chunks = chunk_count(n);
  stats_.assign(chunks * kStatFields, 0.0);
  chunks_ = chunks;
  stats_at_ = stats_.data();
  chunk_step_ = kStatFields;
  field_step_ = 1;
  for (std::size_t c = 0; c < chunks; ++c) {
    double* s = &stats_[c * kStatFields];
    for (std::size_t m = c * kChunk; m < std::min(n, (c + 1) * kChunk); ++m) {
      const double x = x1[m], y = x2[m];
      const double v[kStatFields] = {x * x + y * y, std::fabs(x), std::fabs(y), std::fabs(x + y),
                                     std::fabs(x - y)};
      for (std::size_t f = 0; f < kStatFields; ++f) s[f] = v[f] > s[f] ? v[f] : s[f];
    }
  }
}

std::size_t SeriesOrbit::samples(std::size_t chunk, double* x1, double* x2) const {
  const std::size_t n = std::min(x1_.size(), x2_.size());
  const std::size_t first = chunk * kChunk, last = std::min(n, first + kChunk);
  for (std::size_t m = first; m < last; ++m) {
    x1[m - first] = x1_[m];
    x2[m - first] = x2_[m];
  }
  return last - first;
}

std::size_t OscillatorOrbit::samples(std::size_t chunk, double* x1, double* x2) const {
  using L = lanes::ScalarLane;
  const lanes::Coefficients<L> c{c_.a11, c_.a12, c_.a21, c_.a22, c_.b11,
                                 c_.b12, c_.b21, c_.b22, c_.w2,  c_.hw2};
  const double* start = trace_.start + chunk * kStartFields * trace_.stride + k_;
  double u1 = start[0], du1 = start[trace_.stride];
  double u2 = start[2 * trace_.stride], du2 = start[3 * trace_.stride];
  const std::size_t first = chunk * kChunk, last = std::min(in_.n, first + kChunk);
  for (std::size_t m = first; m < last; ++m) {
    if (m > first) {
      lanes::advance<L>(c, u1, du1, in_.acc[0][m - 1], in_.acc[0][m]);
      lanes::advance<L>(c, u2, du2, in_.acc[1][m - 1], in_.acc[1][m]);
    }
    x1[m - first] = u1;
    x2[m - first] = u2;
  }
  return last - first;
}

AnglePeaks rotated_peaks(const OrbitSource& orbit, const AngleTable& angles) {
  AnglePeaks peaks{};
  const std::size_t chunks = orbit.chunks();
  if (chunks == 0) return peaks;
  // The angles in sectors of 15 around a middle one, 7 degrees from the
  // ends: from the middle one, a sample's projection changes by at most its
  // radius times 7 pi / 180 = 0.12217 radians within the sector. kSpread
  // adds a margin (2.7e-5 of the radius) far above the rounding of any of
  // these values, so a sector is passed over only where no angle of it
  // can reach its smallest peak.
  constexpr int kSector = 15, kSectors = kAngles / kSector;
  constexpr double kSpread = 0.1222;
  std::array<double, kSectors> floors{};
  std::vector<unsigned char> done(chunks, 0);
  double x1[kChunk], x2[kChunk];
  double skip = 0.0;
  auto visit = [&](std::size_t c) {
    done[c] = 1;
    const std::size_t count = orbit.samples(c, x1, x2);
    for (std::size_t i = 0; i < count; ++i) {
      const double r2 = x1[i] * x1[i] + x2[i] * x2[i];
      if (r2 < skip) continue;
      const double spread = std::sqrt(r2) * kSpread;
      for (int s = 0; s < kSectors; ++s) {
        const int mid = s * kSector + kSector / 2;
        if (std::fabs(x1[i] * angles.c[mid] + x2[i] * angles.s[mid]) + spread < floors[s]) continue;
        double floor = peaks[s * kSector];
        for (int j = s * kSector; j < (s + 1) * kSector; ++j) {
          const double v = std::fabs(x1[i] * angles.c[j] + x2[i] * angles.s[j]);
          peaks[j] = v > peaks[j] ? v : peaks[j];
          floor = peaks[j] < floor ? peaks[j] : floor;
        }
        floors[s] = floor;
      }
    }
    skip = skip_below(*std::min_element(floors.begin(), floors.end()));
  };
  // First the chunks of the largest radius and the largest sample in four
  // directions: together they bound every angle's peak from below.
  for (std::size_t f = 0; f < kStatFields; ++f) {
    std::size_t best = 0;
    for (std::size_t c = 1; c < chunks; ++c)
      if (orbit.stat(c, f) > orbit.stat(best, f)) best = c;
    if (!done[best]) visit(best);
  }
  for (std::size_t c = 0; c < chunks; ++c)
    if (!done[c] && !(orbit.stat(c, 0) < skip)) visit(c);
  return peaks;
}

AnglePeaks brute_rotated_peaks(std::span<const double> x1, std::span<const double> x2,
                               const AngleTable& angles) {
  AnglePeaks peaks{};
  for (std::size_t m = 0; m < std::min(x1.size(), x2.size()); ++m)
    project(x1[m], x2[m], angles, peaks);
  return peaks;
}

double percentile(std::span<const double> v, double p) {
  if (v.empty()) return 0.0;
  const double rank = p / 100.0 * static_cast<double>(v.size() - 1);
  const std::size_t low = std::min(v.size() - 1, static_cast<std::size_t>(std::floor(rank)));
  const double frac = rank - static_cast<double>(low);
  if (frac == 0.0 || low + 1 >= v.size()) return v[low];
  return (1.0 - frac) * v[low] + frac * v[low + 1];
}

RotD rotd(const AnglePeaks& peaks, double scale, std::span<const double> ps) {
  AnglePeaks scaled;
  for (int j = 0; j < kAngles; ++j) scaled[j] = scale * peaks[j];
  RotD r;
  r.angle_min = static_cast<int>(std::min_element(scaled.begin(), scaled.end()) - scaled.begin());
  r.angle_max = static_cast<int>(std::max_element(scaled.begin(), scaled.end()) - scaled.begin());
  const double smallest = scaled[r.angle_min], largest = scaled[r.angle_max];
  // Only the order statistics the percentiles take, each put in its place
  // (nth_element): the values a full sort gives there, without the sort.
  // RotD00 and RotD100 are the ends, already known.
  auto order_statistic = [&scaled, smallest, largest](std::size_t rank) {
    if (rank == 0) return smallest;
    if (rank + 1 == scaled.size()) return largest;
    std::nth_element(scaled.begin(), scaled.begin() + static_cast<std::ptrdiff_t>(rank), scaled.end());
    return scaled[rank];
  };
  for (double p : ps) {
    const double rank = p / 100.0 * static_cast<double>(kAngles - 1);
    const std::size_t low = std::min<std::size_t>(kAngles - 1, static_cast<std::size_t>(std::floor(rank)));
    const double frac = rank - static_cast<double>(low);
    // As percentile() on the sorted values.
    if (frac == 0.0 || low + 1 >= kAngles) {
      r.values.push_back(order_statistic(low));
    } else {
      // With the one at `low` in its place, the next is the least above it.
      const auto at = scaled.begin() + static_cast<std::ptrdiff_t>(low);
      std::nth_element(scaled.begin(), at, scaled.end());
      r.values.push_back((1.0 - frac) * *at + frac * *std::min_element(at + 1, scaled.end()));
    }
  }
  return r;
}

}  // namespace rura::analysis
