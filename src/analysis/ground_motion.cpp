#include "analysis/ground_motion.h"

#include <cmath>
#include <numbers>

namespace rura::analysis {
namespace {

double peak_magnitude(std::span<const double> x) {
  double p = 0;
  for (double v : x) p = std::fabs(v) > p ? std::fabs(v) : p;
  return p;
}

// The time at which the cumulative curve c (c[0] = 0, non-decreasing) first
// reaches `level`, linear within the step.
double time_reaching(const std::vector<double>& c, double level, double dt) {
  for (std::size_t i = 1; i < c.size(); ++i) {
    if (c[i] >= level) {
      const double rise = c[i] - c[i - 1];
      const double part = rise > 0 ? (level - c[i - 1]) / rise : 0.0;
      return (static_cast<double>(i - 1) + part) * dt;
    }
  }
  return static_cast<double>(c.size() - 1) * dt;
}

}  // namespace

std::vector<double> integrate_trapezoid(std::span<const double> x, double dt) {
  std::vector<double> v(x.size(), 0.0);
  for (std::size_t i = 1; i < x.size(); ++i) v[i] = v[i - 1] + (x[i - 1] + x[i]) * dt / 2.0;
  return v;
}

IntensityMeasures intensity_measures(std::span<const double> acc, std::span<const double> vel,
                                     std::span<const double> dis, double dt) {
  IntensityMeasures m;
  m.pga = peak_magnitude(acc);
  m.pgv = peak_magnitude(vel);
  m.pgd = peak_magnitude(dis);
  // The cumulative integral of a^2 (in (m/s2)^2 s) and of |a| (cm/s).
  std::vector<double> husid(acc.size(), 0.0);
  double cav = 0, cav5 = 0;
  auto above = [](double a) { return std::fabs(a) >= kCav5Threshold ? std::fabs(a) : 0.0; };
  for (std::size_t i = 1; i < acc.size(); ++i) {
    const double a0 = acc[i - 1] / 100.0, a1 = acc[i] / 100.0;
    husid[i] = husid[i - 1] + (a0 * a0 + a1 * a1) * dt / 2.0;
    cav += (std::fabs(acc[i - 1]) + std::fabs(acc[i])) * dt / 2.0;
    cav5 += (above(acc[i - 1]) + above(acc[i])) * dt / 2.0;
  }
  const double total = husid.empty() ? 0.0 : husid.back();
  m.arias = std::numbers::pi / (2.0 * (kGravityCm / 100.0)) * total;
  m.cav = cav;
  m.cav5 = cav5;
  if (total > 0) {
    const double t5 = time_reaching(husid, 0.05 * total, dt);
    m.d5_75 = time_reaching(husid, 0.75 * total, dt) - t5;
    m.d5_95 = time_reaching(husid, 0.95 * total, dt) - t5;
  }
  return m;
}

}  // namespace rura::analysis
