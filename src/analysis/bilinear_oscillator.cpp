#include "analysis/bilinear_oscillator.h"

#include <cmath>
#include <numbers>

namespace rura::analysis {
namespace {

// Terms of the exponential's series: enough for 1e-25 at the scaled step
// (branch_step) and for 1e-19 at two radians (branch_advance).
constexpr int kMatrixTerms = 20;
constexpr int kVectorTerms = 28;
// Sub-steps of at most this phase of the elastic branch (radians).
constexpr double kSubstepPhase = 0.5;
// A sub-step changes branch at most this often; past it the sub-step ends
// on the branch it is on (only a record that grazes the yield level at
// every rounding could get there).
constexpr int kMaxEvents = 16;

using Matrix = double[4][4];

// The augmented system of  u'' + c u' + k u = -g,  g' = r,  r' = 0  on the
// state [u, u', g, r].
void system_matrix(double k, double c, Matrix m) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = 0;
  m[0][1] = 1;
  m[1][0] = -k;
  m[1][1] = -c;
  m[1][2] = -1;
  m[2][3] = 1;
}

void multiply(const Matrix a, const Matrix b, Matrix out) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int l = 0; l < 4; ++l) s += a[i][l] * b[l][j];
      out[i][j] = s;
    }
}

}  // namespace

BranchStep branch_step(double k, double c, double tau) {
  // exp(M tau) = exp(M tau / 2^s)^(2^s), with the scaled step within half a
  // radian of the branch's fastest motion.
  int squarings = 0;
  double t = tau;
  while (t * (std::sqrt(k) + c) > 0.5) {
    t /= 2;
    ++squarings;
  }
  Matrix m, term, next, e;
  system_matrix(k, c, m);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      m[i][j] *= t;
      term[i][j] = i == j ? 1.0 : 0.0;
      e[i][j] = term[i][j];
    }
  for (int n = 1; n <= kMatrixTerms; ++n) {
    multiply(term, m, next);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        term[i][j] = next[i][j] / n;
        e[i][j] += term[i][j];
      }
  }
  for (int s = 0; s < squarings; ++s) {
    multiply(e, e, next);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) e[i][j] = next[i][j];
  }
  // With r = (g1 - g0) / tau: g0 * E[.][2] + r * E[.][3].
  BranchStep b;
  for (int i = 0; i < 2; ++i) {
    b.phi[i][0] = e[i][0];
    b.phi[i][1] = e[i][1];
    b.gamma1[i] = e[i][3] / tau;
    b.gamma0[i] = e[i][2] - b.gamma1[i];
  }
  return b;
}

PhasePoint branch_advance(double k, double c, double u0, double v0, double g0, double r, double t) {
  // The series of exp(M t) applied to the state itself: a handful of
  // operations a term, no transcendental function.
  double u = u0, v = v0, g = g0;
  double tu = u0, tv = v0, tg = g0;
  for (int n = 1; n <= kVectorTerms; ++n) {
    const double f = t / n;
    const double nu = tv * f;
    const double nv = (-(k * tu) - c * tv - tg) * f;
    const double ng = (n == 1 ? r : 0.0) * f;
    tu = nu;
    tv = nv;
    tg = ng;
    u += tu;
    v += tv;
    g += tg;
  }
  (void)g;
  return {u, v};
}

BilinearOscillator::BilinearOscillator(double period, double h, double alpha, double dt)
    : w_(2.0 * std::numbers::pi / period), alpha_(alpha) {
  substeps_ = static_cast<int>(std::ceil(w_ * dt / kSubstepPhase));
  if (substeps_ < 1) substeps_ = 1;
  tau_ = dt / substeps_;
  c_ = 2.0 * h * w_;
  k_[0] = w_ * w_;
  k_[1] = alpha * (w_ * w_);
  step_[0] = branch_step(k_[0], c_, tau_);
  step_[1] = branch_step(k_[1], c_, tau_);
}

BilinearPeaks BilinearOscillator::run(std::span<const double> acc, double uy) const {
  BilinearPeaks peaks;
  if (acc.size() < 2) return peaks;
  const double q = (1.0 - alpha_) * (w_ * w_);  // the yielded spring's share, over the mass
  double u = 0, v = 0;
  int side = 0;    // 0: elastic; +1 or -1: yielded at z = side * uy
  double e = 0;    // on the elastic branch, the plastic drift u - z
  double umax = 0;

  // One sub-step under a ground acceleration from a0 to a1.
  auto substep = [&](double a0, double a1) {
    const double ra = (a1 - a0) / tau_;
    double t = 0;
    for (int events = 0;; ++events) {
      const int b = side != 0;
      const double off = b ? q * (side * uy) : -(q * e);
      const double length = tau_ - t;
      const double gs = a0 + ra * t + off;  // the branch's load at the segment's start
      PhasePoint end;
      if (t == 0) {
        const BranchStep& st = step_[b];
        end.u = st.phi[0][0] * u + st.phi[0][1] * v + st.gamma0[0] * gs + st.gamma1[0] * (a1 + off);
        end.v = st.phi[1][0] * u + st.phi[1][1] * v + st.gamma0[1] * gs + st.gamma1[1] * (a1 + off);
      } else {
        end = branch_advance(k_[b], c_, u, v, gs, ra, length);
      }
      int to = side;  // the branch the segment ends on
      if (events < kMaxEvents) {
        if (!b && std::fabs(end.u - e) > uy) to = end.u - e > 0 ? 1 : -1;
        if (b && side * end.v < 0) to = 0;
      }
      if (to == side) {
        u = end.u;
        v = end.v;
        return;
      }
      // The instant of the change: phi(s) = 0 within (0, length], by Newton
      // steps kept inside a bracket that bisection narrows when they leave it.
      const double level = e + to * uy;
      auto phi = [&](const PhasePoint& p, double s, double& slope) {
        if (!b) {
          slope = p.v;
          return p.u - level;
        }
        slope = -(k_[b] * p.u + c_ * p.v + (gs + ra * s));
        return p.v;
      };
      double slope0;
      const double f0 = phi({u, v}, 0, slope0);
      double slope1;
      const double f1 = phi(end, length, slope1);
      double lo = 0, hi = length;
      double s = f0 != f1 ? length * (f0 / (f0 - f1)) : length;
      if (!(s > lo && s <= hi)) s = 0.5 * (lo + hi);
      PhasePoint p = end;
      for (int it = 0; it < 60; ++it) {
        p = branch_advance(k_[b], c_, u, v, gs, ra, s);
        double slope;
        const double f = phi(p, s, slope);
        if (f == 0) break;
        if ((f > 0) == (f0 > 0)) lo = s;
        else hi = s;
        double next = slope != 0 ? s - f / slope : 0.5 * (lo + hi);
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::fabs(next - s) <= 1e-15 * length) {
          s = next;
          p = branch_advance(k_[b], c_, u, v, gs, ra, s);
          break;
        }
        s = next;
      }
      u = p.u;
      v = p.v;
      t += s;
      if (t > tau_) t = tau_;
      if (to != 0) {
        ++peaks.excursions;
      } else {
        e = u - side * uy;
      }
      side = to;
      if (t >= tau_) return;
    }
  };

  const double m = substeps_;
  for (std::size_t i = 0; i + 1 < acc.size(); ++i) {
    const double a0 = acc[i], da = acc[i + 1] - acc[i];
    for (int j = 0; j < substeps_; ++j) {
      const double lo = j == 0 ? a0 : a0 + da * (j / m);
      const double hi = j + 1 == substeps_ ? acc[i + 1] : a0 + da * ((j + 1) / m);
      substep(lo, hi);
    }
    umax = std::fabs(u) > umax ? std::fabs(u) : umax;
  }
  peaks.umax = umax;
  return peaks;
}

}  // namespace rura::analysis
