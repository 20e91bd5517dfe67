// The ground motion of one component as the record gives it: velocity and
// displacement by the trapezoidal rule from zero at the first sample, with
// no baseline correction, and the intensity measures read from them.
//   acc {0, 2, 2}, dt 0.5 -> vel {0, 0.5, 1.5}, dis {0, 0.125, 0.625}
#pragma once

#include <span>
#include <vector>

namespace rura::analysis {

// v(0) = 0, v(i) = v(i-1) + (x(i-1) + x(i)) * dt / 2.
std::vector<double> integrate_trapezoid(std::span<const double> x, double dt);

// Standard gravity, cm/s2.
inline constexpr double kGravityCm = 980.665;

// Measures of one component; acc in cm/s2.
struct IntensityMeasures {
  double pga = 0;    // max |a|, cm/s2
  double pgv = 0;    // max |v|, cm/s
  double pgd = 0;    // max |d|, cm
  double arias = 0;  // pi / (2 g) * integral of a^2 dt (trapezoid), m/s
  double d5_75 = 0;  // s between 5 % and 75 % of the Arias intensity
  double d5_95 = 0;  // s between 5 % and 95 %
  double cav = 0;    // integral of |a| dt (trapezoid), cm/s
  double cav5 = 0;   // the same, counting only samples with |a| >= kCav5Threshold, cm/s
};

// CAV5 (Kramer and Mitchell 2006): samples below 5 cm/s2 count as zero.
inline constexpr double kCav5Threshold = 5.0;

// The durations come from the normalised cumulative Arias (Husid) curve,
// linear within a step: the time at which it first reaches 5 %, 75 %, 95 %.
IntensityMeasures intensity_measures(std::span<const double> acc, std::span<const double> vel,
                                     std::span<const double> dis, double dt);

}  // namespace rura::analysis
