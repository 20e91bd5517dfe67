#include "analysis/constant_ductility.h"

#include <algorithm>
#include <cmath>

#include "analysis/bilinear_oscillator.h"
#include "analysis/portable_math.h"
#include "analysis/yield_kernel.h"

namespace rura::analysis {
namespace {

// One strength tried: eta = fy / fe. `exact` false: the run stopped once
// mu passed its bound, so mu is only known to be above it.
struct Trial {
  double eta = 1;
  BilinearPeaks peaks;
  double mu = 1;
  bool exact = true;
};

// The search for one target between the scan's bracket: mu(lo) >= target >
// mu(hi), lo.eta < hi.eta. Regula falsi on log mu against log eta with the
// Illinois halving, bisection (in log eta) where an end is only a bound.
struct Search {
  double target = 0;
  Trial lo, hi;
  double flo = 0, fhi = 0;
  int kept = 0;  // which end was kept last time (-1 lo, +1 hi)
  bool done = false;
  DuctilityPoint result;

  double next_log_eta() const {
    const double xl = portable::log(lo.eta), xh = portable::log(hi.eta);
    if (lo.exact && hi.exact) {
      const double guess = xl - flo * (xh - xl) / (fhi - flo);
      if (guess > xl && guess < xh) return guess;
    }
    return 0.5 * (xl + xh);
  }
  void take(const Trial& mid) {
    const double f = mid.exact ? portable::log(mid.mu / target) : 0;
    if (mid.mu >= target) {
      lo = mid;
      flo = f;
      if (kept == -1) fhi /= 2;  // the end kept again weighs half
      kept = -1;
    } else {
      hi = mid;
      fhi = f;
      if (kept == 1) flo /= 2;
      kept = 1;
    }
  }
};

}  // namespace

namespace {

// The strengths of one oscillator, from its elastic track.
std::vector<DuctilityPoint> search_strengths(std::span<const double> acc, const BilinearOscillator& osc,
                                             const ElasticTrack& elastic, const DuctilityRequest& request,
                                             const YieldKernel& kernel) {
  const std::size_t lanes = kernel.lanes;
  const double w2 = osc.omega() * osc.omega();
  const double ue = elastic.peak.empty() ? 0.0 : elastic.peak.back();  // the elastic peak displacement
  std::vector<DuctilityPoint> out(request.targets.size());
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
    for (std::size_t i = 0; i < out.size(); ++i) out[i].target = request.targets[i];
    return out;
  }
  // Strengths tried a group at a time; a run may stop once mu is past its
  // bound, since only whether it is above matters then.
  auto trials = [&](const std::vector<double>& etas, const std::vector<double>& bounds) {
    std::vector<Trial> t(etas.size());
    for (std::size_t first = 0; first < etas.size(); first += lanes) {
      const std::size_t count = std::min(lanes, etas.size() - first);
      double uy[kMaxYieldLanes], stop[kMaxYieldLanes];
      BilinearPeaks peaks[kMaxYieldLanes];
      for (std::size_t k = 0; k < count; ++k) {
        uy[k] = etas[first + k] * ue;
        stop[k] = bounds[first + k] * uy[k];
      }
      osc.run_group(acc, {uy, count}, {stop, count}, elastic, {peaks, count}, kernel);
      for (std::size_t k = 0; k < count; ++k) {
        Trial& x = t[first + k];
        x.eta = etas[first + k];
        x.peaks = peaks[k];
        x.mu = peaks[k].umax / uy[k];
        x.exact = !peaks[k].stopped;
      }
    }
    return t;
  };

  // The scan from the elastic strength down, for every target at once: it
  // ends once mu passes the largest target (and its tolerance).
  double highest = 1;
  for (double target : request.targets) highest = target > highest ? target : highest;
  const double scan_bound = highest * (1 + request.tolerance);
  std::vector<Trial> scan;
  double eta = 1;
  while (static_cast<int>(scan.size()) <= kMaxScanSteps && (scan.empty() || scan.back().mu < highest)) {
    std::vector<double> etas, bounds;
    for (std::size_t k = 0; k < lanes; ++k) {
      etas.push_back(eta);
      bounds.push_back(scan_bound);
      eta *= kScanRatio;
    }
    for (const Trial& t : trials(etas, bounds)) {
      if (!scan.empty() && scan.back().mu >= highest) break;
      scan.push_back(t);
    }
  }

  std::vector<Search> searches;
  std::vector<std::size_t> where;  // the target each search is for
  for (std::size_t i = 0; i < request.targets.size(); ++i) {
    const double target = request.targets[i];
    const double tol = request.tolerance * target;
    auto within = [&](const Trial& t) { return t.exact && std::fabs(t.mu - target) <= tol; };
    if (target <= 1) {  // the elastic oscillator at its own peak
      Trial elastic_point;
      elastic_point.peaks.umax = ue;
      out[i] = point(target, elastic_point, true);
      continue;
    }
    // The first step of the scan at which mu reaches the target.
    std::size_t j = 0;
    while (j < scan.size() && scan[j].mu < target) ++j;
    if (j == scan.size()) {
      out[i] = point(target, scan.back(), false);
    } else if (within(scan[j]) || j == 0) {
      out[i] = point(target, scan[j], within(scan[j]));
    } else {
      Search s;
      s.target = target;
      s.lo = scan[j];
      s.hi = scan[j - 1];
      s.flo = s.lo.exact ? portable::log(s.lo.mu / target) : 0;
      s.fhi = portable::log(s.hi.mu / target);
      searches.push_back(s);
      where.push_back(i);
    }
  }
  // The searches side by side, one trial each a round.
  for (int round = 0; round < kMaxHalvings; ++round) {
    std::vector<double> etas, bounds;
    std::vector<std::size_t> open;
    for (std::size_t k = 0; k < searches.size(); ++k) {
      if (searches[k].done) continue;
      open.push_back(k);
      etas.push_back(portable::exp(searches[k].next_log_eta()));
      bounds.push_back(searches[k].target * (1 + request.tolerance));
    }
    if (open.empty()) break;
    const std::vector<Trial> got = trials(etas, bounds);
    for (std::size_t m = 0; m < open.size(); ++m) {
      Search& s = searches[open[m]];
      const Trial& mid = got[m];
      if (mid.exact && std::fabs(mid.mu - s.target) <= request.tolerance * s.target) {
        s.result = point(s.target, mid, true);
        s.done = true;
      } else {
        s.take(mid);
      }
    }
  }
  for (std::size_t k = 0; k < searches.size(); ++k) {
    Search& s = searches[k];
    if (!s.done) {
      const Trial& nearer = std::fabs(s.lo.mu - s.target) < std::fabs(s.hi.mu - s.target) ? s.lo : s.hi;
      s.result = point(s.target, nearer, false);
    }
    out[where[k]] = s.result;
  }
  return out;
}

}  // namespace

std::vector<DuctilityPoint> constant_ductility(std::span<const double> acc, double dt,
                                               const DuctilityRequest& request) {
  const BilinearOscillator osc(request.period, request.damping, request.alpha, dt);
  const YieldKernel& kernel = request.kernel ? *request.kernel : widest_yield_kernel();
  return search_strengths(acc, osc, osc.elastic_track(acc), request, kernel);
}

std::vector<std::vector<DuctilityPoint>> constant_ductility(std::span<const double> acc, double dt,
                                                            std::span<const double> periods,
                                                            const DuctilityRequest& request) {
  const YieldKernel& kernel = request.kernel ? *request.kernel : widest_yield_kernel();
  std::vector<std::vector<DuctilityPoint>> out;
  // The elastic runs of a kernel's width of periods side by side, then each
  // period's search.
  // The tracks' arrays are kept from one group to the next.
  std::vector<ElasticTrack> tracks(kernel.lanes);
  for (std::size_t first = 0; first < periods.size(); first += kernel.lanes) {
    const std::size_t count = std::min(kernel.lanes, periods.size() - first);
    std::vector<BilinearOscillator> osc;
    for (std::size_t k = 0; k < count; ++k) osc.emplace_back(periods[first + k], request.damping, request.alpha, dt);
    std::vector<const BilinearOscillator*> of;
    std::vector<ElasticTrack*> into;
    for (std::size_t k = 0; k < count; ++k) {
      of.push_back(&osc[k]);
      into.push_back(&tracks[k]);
    }
    elastic_tracks(acc, of, into, kernel);
    for (std::size_t k = 0; k < count; ++k) {
      DuctilityRequest r = request;
      r.period = periods[first + k];
      out.push_back(search_strengths(acc, osc[k], tracks[k], r, kernel));
    }
  }
  return out;
}

}  // namespace rura::analysis
