#include "analysis/geometric_mean_rotation.h"

#include <algorithm>
#include <cmath>

namespace rura::analysis {

GeometricMeans rotated_geometric_means(const AnglePeaks& peaks, double scale) {
  GeometricMeans g;
  for (int a = 0; a < kGeometricAngles; ++a)
    g[a] = scale * std::sqrt(peaks[a] * peaks[a + kGeometricAngles]);
  return g;
}

double gmrotd(const GeometricMeans& means, double p) {
  GeometricMeans sorted = means;
  std::sort(sorted.begin(), sorted.end());
  return percentile(sorted, p);
}

int gmroti50_angle(std::span<const GeometricMeans> by_period) {
  std::array<double, kGeometricAngles> penalty{};
  for (const GeometricMeans& g : by_period) {
    const double median = gmrotd(g, 50);
    if (!(median > 0)) continue;  // a period with no motion favours no angle
    for (int a = 0; a < kGeometricAngles; ++a) {
      const double d = g[a] / median - 1.0;
      penalty[a] += d * d;
    }
  }
  return static_cast<int>(std::min_element(penalty.begin(), penalty.end()) - penalty.begin());
}

}  // namespace rura::analysis
