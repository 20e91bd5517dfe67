// A yielding oscillator of unit mass under a ground acceleration a(t) that is
// linear between samples, from rest at the first sample:
//   u'' + 2 h w u' + alpha w^2 u + (1 - alpha) w^2 z = -a(t)
// with the bilinear law of kinematic hardening: z follows u (z' = u') while
// |z| < uy, and stays at +-uy while the oscillator moves on outwards. The
// force over the mass is then w^2 u on the elastic branch (shifted by the
// plastic drift) and alpha w^2 u +- (1 - alpha) w^2 uy once yielded.
//
// Each branch is a linear oscillator under a linear load, so it is stepped
// exactly (the matrix exponential of the branch, see branch_step below).
// A step is cut into sub-steps of at most half a radian of the elastic
// branch; at the end of each one the branch is checked, and the instant at
// which the oscillator yielded (|z| reached uy) or unloaded (u' changed
// sign on a yielded branch) is found within it by safeguarded Newton
// iterations on the exact solution. The run then goes on from that instant
// on the other branch. So the result converges as dt shrinks, and it is
// the elastic oscillator's whenever nothing yields. A yielding that begins
// and ends within one sub-step (a graze of the yield level between two
// checks) is not seen.
//
//   BilinearOscillator osc(1.0, 0.05, 0.02, 0.01);   // T 1 s, h 5 %, alpha 0.02, dt 0.01 s
//   BilinearPeaks p = osc.run(acc, 2.5);           // uy 2.5 cm
//   p.umax -> the peak |u| (cm), p.excursions -> how often it yielded
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace rura::analysis {

// The exact step of  u'' + c u' + k u = -g(t)  over a time tau with g linear
// from g0 to g1:  [u, u'](tau) = phi [u, u'](0) + g0 * gamma0 + g1 * gamma1.
// Any k >= 0, c >= 0 (under-, critically or over-damped, or no stiffness at
// all), computed from the Taylor series of the exponential of the system
// matrix, scaled and squared: plain arithmetic, so the same bits on every
// platform.
struct BranchStep {
  double phi[2][2];
  double gamma0[2], gamma1[2];
};
BranchStep branch_step(double k, double c, double tau);

// [u, u'] after a time t from [u0, v0] under g(s) = g0 + r s, for
// t * max(sqrt(k), c) at most about 1 (the sub-steps' length).
struct PhasePoint {
  double u, v;
};
PhasePoint branch_advance(double k, double c, double u0, double v0, double g0, double r, double t);
// The same with `terms` terms of the series (series_terms: enough for t).
PhasePoint branch_advance(double k, double c, double u0, double v0, double g0, double r, double t, int terms);
int series_terms(double k, double c, double t);

inline constexpr double kNoYield = std::numeric_limits<double>::infinity();

struct BilinearPeaks {
  double umax = 0;       // max |u| at the samples (as the elastic spectra take it), cm
  int excursions = 0;    // times the oscillator went from the elastic branch to a yielded one
  bool stopped = false;  // the run ended early, umax having passed the bound asked
};

// The elastic run's state at every sample, for runs that yield later: up
// to its first yielding a yielding run is the elastic one, step for step.
struct ElasticTrack {
  std::vector<double> u, v;  // at each sample
  std::vector<double> reach;  // max |u| at every check up to the sample
  std::vector<double> peak;   // max |u| at the samples up to the sample
};

struct YieldKernel;

// Elastic tracks of oscillators of other periods for a kernel to run side
// by side: lane k steps by *elastic[k] with the load offset offset[k] and
// fills the four arrays of n samples at u[k], v[k], reach[k], peak[k].
struct TrackLanes {
  std::size_t count = 0;
  const BranchStep* elastic[8] = {};
  double offset[8] = {};
  double* u[8] = {};
  double* v[8] = {};
  double* reach[8] = {};
  double* peak[8] = {};
};

// Runs that start together from one elastic state, for a yield kernel
// (yield_kernel.h) to run side by side: lane k has yield displacement uy[k]
// and stops once its peak passes stop_above[k]; a lane not `live` is left
// alone. Each fills out[k] as BilinearOscillator::run would.
struct LockstepRuns {
  const class BilinearOscillator* oscillator = nullptr;
  // Its steps and the yielded spring's share, handed over so that a kernel
  // built for another instruction set calls no inline code shared with the
  // rest of the build.
  const BranchStep* elastic = nullptr;
  const BranchStep* yielded = nullptr;
  double share = 0;
  const double* acc = nullptr;  // the ground acceleration, cm/s2
  std::size_t samples = 0;
  std::size_t first = 0;        // the sample they start from
  double u = 0, v = 0, umax = 0;  // the elastic state there
  int substeps = 1;             // sub-steps a sample
  std::size_t count = 0;        // lanes, at most the kernel's
  const double* uy = nullptr;
  const double* stop_above = nullptr;
  const bool* live = nullptr;
  BilinearPeaks* out = nullptr;
};

class BilinearOscillator {
 public:
  // period > 0, 0 <= h < 1, 0 <= alpha <= 1, dt > 0.
  BilinearOscillator(double period, double h, double alpha, double dt);
  // The peaks for a yield displacement uy > 0 (kNoYield: elastic). The run
  // stops as soon as umax passes stop_above.
  BilinearPeaks run(std::span<const double> acc, double uy, double stop_above = kNoYield) const;
  // The same, started from the elastic run's state at the last sample
  // before its first yielding: the same numbers, bit for bit, sooner.
  BilinearPeaks run(std::span<const double> acc, double uy, double stop_above,
                    const ElasticTrack& elastic) const;
  ElasticTrack elastic_track(std::span<const double> acc) const;
  // As many runs as the kernel has lanes (yield_kernel.h), side by side:
  // out[r] is run(acc, uy[r], stop_above[r], elastic), bit for bit, on
  // every kernel.
  void run_group(std::span<const double> acc, std::span<const double> uy, std::span<const double> stop_above,
                 const ElasticTrack& elastic, std::span<BilinearPeaks> out, const YieldKernel& kernel) const;
  double omega() const { return w_; }

  // For the kernels: what a whole sub-step of each branch is, the yielded
  // spring's share of the force, and whether a step is one sub-step.
  const BranchStep& branch(int yielded) const { return step_[yielded]; }
  double yielded_share() const { return (1.0 - alpha_) * (w_ * w_); }
  bool one_substep() const { return substeps_ == 1; }
  // A run's state, and the rest of a sub-step from a0 to a1 once its
  // first segment, stepped whole on the branch it began on, ended at `end`
  // past a change of branch: the kernels hand the lane that changed here.
  struct State {
    double u = 0, v = 0;
    int side = 0;  // 0: elastic; +1 or -1: yielded at z = side * uy
    double e = 0;  // on the elastic branch, the plastic drift u - z
    int excursions = 0;
  };
  void settle(State& st, double uy, double a0, double a1, PhasePoint end) const;
  // The scalar kernel's run of the lanes, one after the other.
  void run_lanes_one_by_one(const LockstepRuns& runs) const;

 private:
  double w_, alpha_;
  int substeps_;
  double tau_;
  double k_[2], c_;         // stiffness over mass of the elastic and the yielded branch
  BranchStep step_[2];      // a whole sub-step of each
  int terms_[2];            // series terms for a sub-step's part, per branch

  BilinearPeaks run_from(std::span<const double> acc, double uy, double stop_above, std::size_t first,
                         double u, double v, double umax, ElasticTrack* track) const;
};

}  // namespace rura::analysis
