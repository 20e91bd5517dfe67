#include "analysis/constant_ductility.h"

#include <cmath>

#include "analysis/bilinear_oscillator.h"

namespace rura::analysis {
namespace {

struct Trial {
  double eta = 1;
  BilinearPeaks peaks;
  double mu = 1;
};

}  // namespace

std::vector<DuctilityPoint> constant_ductility(std::span<const double> acc, double dt,
                                               const DuctilityRequest& request) {
  const BilinearOscillator osc(request.period, request.damping, request.alpha, dt);
  const double w2 = osc.omega() * osc.omega();
  const double ue = osc.run(acc, kNoYield).umax;  // the elastic peak displacement
  std::vector<DuctilityPoint> out;
  auto point = [&](double target, const Trial& t, bool converged) {
    DuctilityPoint p;
    p.target = target;
    p.uy = t.eta * ue;
    p.fy = w2 * p.uy;
    p.umax = t.peaks.umax;
    p.r_mu = 1.0 / t.eta;
    p.mu = t.mu;
    p.excursions = t.peaks.excursions;
    p.converged = converged;
    return p;
  };
  if (!(ue > 0)) {
    for (double target : request.targets) {
      DuctilityPoint p;
      p.target = target;
      out.push_back(p);
    }
    return out;
  }
  auto trial = [&](double eta) {
    Trial t;
    t.eta = eta;
    t.peaks = osc.run(acc, eta * ue);
    t.mu = t.peaks.umax / (eta * ue);
    return t;
  };

  // The scan from the elastic strength down, kept for every target.
  std::vector<Trial> scan{trial(1.0)};
  double highest = 1;
  for (double target : request.targets) highest = target > highest ? target : highest;
  while (scan.back().mu < highest && static_cast<int>(scan.size()) <= kMaxScanSteps)
    scan.push_back(trial(scan.back().eta * kScanRatio));

  for (double target : request.targets) {
    const double tol = request.tolerance * target;
    if (target <= 1) {
      Trial elastic = scan[0];
      elastic.mu = 1;
      out.push_back(point(target, elastic, true));
      continue;
    }
    // The first step of the scan at which mu reaches the target.
    std::size_t j = 0;
    while (j < scan.size() && scan[j].mu < target) ++j;
    if (j == scan.size()) {
      out.push_back(point(target, scan.back(), false));
      continue;
    }
    if (std::fabs(scan[j].mu - target) <= tol || j == 0) {
      out.push_back(point(target, scan[j], std::fabs(scan[j].mu - target) <= tol));
      continue;
    }
    // mu(lo) >= target > mu(hi), lo < hi.
    Trial lo = scan[j], hi = scan[j - 1];
    if (std::fabs(hi.mu - target) <= tol) {
      out.push_back(point(target, hi, true));
      continue;
    }
    bool done = false;
    for (int k = 0; k < kMaxHalvings; ++k) {
      const Trial mid = trial(std::sqrt(lo.eta * hi.eta));
      if (std::fabs(mid.mu - target) <= tol) {
        out.push_back(point(target, mid, true));
        done = true;
        break;
      }
      if (mid.mu >= target) lo = mid;
      else hi = mid;
    }
    if (!done) {
      const Trial& nearer = std::fabs(lo.mu - target) < std::fabs(hi.mu - target) ? lo : hi;
      out.push_back(point(target, nearer, false));
    }
  }
  return out;
}

}  // namespace rura::analysis
