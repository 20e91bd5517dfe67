// The geometric-mean measures of a rotated horizontal pair (Boore,
// Watson-Lamprey and Abrahamson 2006), which older ground-motion models use.
// At each angle theta = 0 .. 89 degrees the pair is rotated to theta and
// theta + 90; GMRot(theta) is the geometric mean of the two rotated
// components' peaks. GMRotDnn is the nn-th percentile of GMRot over those 90
// non-redundant angles, period by period. GMRotI50 takes one angle for all
// the periods asked: the one whose GMRot is nearest GMRotD50 over them, in
// the sense of the smallest mean of (GMRot(theta) / GMRotD50 - 1)^2.
//   peaks 2 at every angle -> GMRot 2 at every angle -> GMRotD50 2
#pragma once

#include <array>
#include <span>

#include "analysis/rotation.h"

namespace rura::analysis {

inline constexpr int kGeometricAngles = kAngles / 2;
using GeometricMeans = std::array<double, kGeometricAngles>;

// scale * sqrt(peak(theta) * peak(theta + 90)) for theta = 0 .. 89.
GeometricMeans rotated_geometric_means(const AnglePeaks& peaks, double scale);

// The p-th percentile of the 90 values (as rotd's percentiles).
double gmrotd(const GeometricMeans& means, double p);

// The angle of GMRotI50 over the periods given (their GMRot), the first of
// equal penalties; 0 for no period.
int gmroti50_angle(std::span<const GeometricMeans> by_period);

}  // namespace rura::analysis
