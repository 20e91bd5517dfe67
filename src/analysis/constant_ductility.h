// Constant-ductility spectra: for a period, a damping and a target
// ductility mu, the yield strength a bilinear oscillator (bilinear_oscillator.h)
// needs so that its peak displacement is mu times its yield displacement.
//
// The strength is sought as a fraction eta of the elastic strength
// fe = w^2 * (elastic peak displacement). Several strengths can give the
// same ductility (Mahin and Lin 1983); the largest is taken, as is the
// convention: eta steps down from 1 by a factor kScanRatio until the
// ductility reaches the target, then the last such step is halved (in
// log eta) until the ductility is within the tolerance. A target of 1 is the
// elastic strength itself.
//
//   DuctilityRequest r;  r.period = 1;  r.damping = 0.05;  r.alpha = 0.02;
//   r.targets = {2, 4};
//   auto out = constant_ductility(acc, 0.01, r);
//   out[0].uy, out[0].umax, out[0].mu (within 1 % of 2), out[0].r_mu = fe / fy
#pragma once

#include <span>
#include <vector>

namespace rura::analysis {

inline constexpr double kScanRatio = 0.9;
inline constexpr int kMaxScanSteps = 200;  // eta down to about 7e-10
inline constexpr int kMaxHalvings = 60;

struct DuctilityRequest {
  double period = 1, damping = 0.05;
  double alpha = 0.02;             // post-yield stiffness over elastic, 0 .. 1
  std::vector<double> targets;     // ductilities >= 1
  double tolerance = 0.01;         // on mu, relative
  const struct YieldKernel* kernel = nullptr;  // null: the widest this CPU runs (all agree)
};

struct DuctilityPoint {
  double target = 0;  // the ductility asked
  double fy = 0;      // yield force over mass (= w^2 uy), cm/s2
  double uy = 0, umax = 0;  // cm
  double r_mu = 1;    // elastic strength over yield strength
  double mu = 1;      // the ductility reached: umax / uy
  int excursions = 0; // yield excursions
  bool converged = true;  // mu within the tolerance of the target
};

// One point per target, in order. A component with no motion gives fy = uy
// = umax = 0, r_mu = mu = 1.
std::vector<DuctilityPoint> constant_ductility(std::span<const double> acc, double dt,
                                               const DuctilityRequest& request);
// The same at each of `periods` (request.period unused): [period][target],
// the elastic runs of several periods side by side; the same numbers.
std::vector<std::vector<DuctilityPoint>> constant_ductility(std::span<const double> acc, double dt,
                                                            std::span<const double> periods,
                                                            const DuctilityRequest& request);

}  // namespace rura::analysis
