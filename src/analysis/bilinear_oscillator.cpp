#include "analysis/bilinear_oscillator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "analysis/yield_kernel.h"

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

// 1 / n for the series' terms: a product a term instead of a division.
constexpr auto kReciprocal = [] {
  std::array<double, kVectorTerms + 1> r{};
  for (int n = 1; n <= kVectorTerms; ++n) r[n] = 1.0 / n;
  return r;
}();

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

int series_terms(double k, double c, double t) {
  // The first n with rho^n / n! below 1e-18 (rho = t (sqrt k + c)), which
  // leaves the sum exact to rounding.
  const double rho = t * (std::sqrt(k) + c);
  double term = 1;
  int n = 0;
  while (n < kVectorTerms && term >= 1e-18) {
    ++n;
    term *= rho / n;
  }
  return n < 3 ? 3 : n;
}

PhasePoint branch_advance(double k, double c, double u0, double v0, double g0, double r, double t) {
  return branch_advance(k, c, u0, v0, g0, r, t, kVectorTerms);
}

PhasePoint branch_advance(double k, double c, double u0, double v0, double g0, double r, double t, int terms) {
  // The series of exp(M t) applied to the state itself: a handful of
  // operations a term, no transcendental function.
  double u = u0, v = v0;
  double tu = u0, tv = v0, tg = g0;  // the term's u, u' and load
  for (int n = 1; n <= terms; ++n) {
    const double f = t * kReciprocal[n];
    const double nu = tv * f;
    const double nv = (-(k * tu) - c * tv - tg) * f;
    const double ng = (n == 1 ? r : 0.0) * f;
    tu = nu;
    tv = nv;
    tg = ng;
    u += tu;
    v += tv;
  }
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
  terms_[0] = series_terms(k_[0], c_, tau_);
  terms_[1] = series_terms(k_[1], c_, tau_);
}

// The rest of a sub-step from a0 to a1 once its first segment, stepped
// whole on the branch it began on, ended at `end` on the other side of a
// branch change: the change is found, the run goes on from it on the new
// branch, and so on until the sub-step ends.
void BilinearOscillator::settle(State& st, double uy, double a0, double a1, PhasePoint end) const {
  const double q = (1.0 - alpha_) * (w_ * w_);
  const double ra = (a1 - a0) / tau_;
  double t = 0;
  for (int events = 0;; ++events) {
    const int b = st.side != 0;
    const double off = b ? q * (st.side * uy) : -(q * st.e);
    const double length = tau_ - t;
    const double gs = a0 + ra * t + off;  // the branch's load at the segment's start
    if (events > 0) end = branch_advance(k_[b], c_, st.u, st.v, gs, ra, length, terms_[b]);
    int to = st.side;  // the branch the segment ends on
    if (events < kMaxEvents) {
      if (!b && std::fabs(end.u - st.e) > uy) to = end.u - st.e > 0 ? 1 : -1;
      if (b && st.side * end.v < 0) to = 0;
    }
    if (to == st.side) {
      st.u = end.u;
      st.v = end.v;
      return;
    }
    // The instant of the change: phi(s) = 0 within (0, length], by Newton
    // steps kept inside a bracket that bisection narrows when they leave it.
    const double level = st.e + to * uy;
    auto phi = [&](const PhasePoint& p, double s, double& slope) {
      if (!b) {
        slope = p.v;
        return p.u - level;
      }
      slope = -(k_[b] * p.u + c_ * p.v + (gs + ra * s));
      return p.v;
    };
    double d0, d1;
    const double f0 = phi({st.u, st.v}, 0, d0);
    const double f1 = phi(end, length, d1);
    double lo = 0, hi = length;
    // The first guess: the root of the cubic through the ends' values and
    // slopes (x = s / length), from the straight line's.
    double x = f0 != f1 ? f0 / (f0 - f1) : 1.0;
    if (!(x > 0 && x <= 1)) x = 0.5;
    for (int it = 0; it < 4; ++it) {
      const double x2 = x * x, x3 = x2 * x;
      const double h00 = 2 * x3 - 3 * x2 + 1, h10 = x3 - 2 * x2 + x, h01 = -2 * x3 + 3 * x2, h11 = x3 - x2;
      const double p = h00 * f0 + h10 * (length * d0) + h01 * f1 + h11 * (length * d1);
      const double dp = (6 * x2 - 6 * x) * f0 + (3 * x2 - 4 * x + 1) * (length * d0) + (6 * x - 6 * x2) * f1 +
                        (3 * x2 - 2 * x) * (length * d1);
      if (dp == 0) break;
      const double next = x - p / dp;
      if (!(next > 0 && next <= 1)) break;
      x = next;
    }
    double s = length * x;
    double slope;
    PhasePoint p = end;
    for (int it = 0; it < 60; ++it) {
      p = branch_advance(k_[b], c_, st.u, st.v, gs, ra, s, terms_[b]);
      const double f = phi(p, s, slope);
      if (f == 0) break;
      if ((f > 0) == (f0 > 0)) lo = s;
      else hi = s;
      double next = slope != 0 ? s - f / slope : 0.5 * (lo + hi);
      if (std::fabs(next - s) <= 1e-11 * length) break;  // converged: s is the instant
      if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
      s = next;
    }
    st.u = p.u;
    st.v = p.v;
    t += s;
    if (t > tau_) t = tau_;
    if (to != 0) ++st.excursions;
    else st.e = st.u - st.side * uy;
    st.side = to;
    if (t >= tau_) return;
  }
}

BilinearPeaks BilinearOscillator::run_from(std::span<const double> acc, double uy, double stop_above,
                                           std::size_t first, double u, double v, double umax,
                                           ElasticTrack* track) const {
  BilinearPeaks peaks;
  const std::size_t n = acc.size();
  if (n < 2) return peaks;
  const double q = (1.0 - alpha_) * (w_ * w_);  // the yielded spring's share, over the mass
  const double m = substeps_;
  State st;
  st.u = u;
  st.v = v;
  double reach = umax;
  if (track) {
    track->u.assign(n, 0.0);
    track->v.assign(n, 0.0);
    track->reach.assign(n, 0.0);
    track->peak.assign(n, 0.0);
  }
  // The branch's constant load and step, changed only with the branch.
  auto offset = [&] { return st.side != 0 ? q * (st.side * uy) : -(q * st.e); };
  double off = offset();
  const BranchStep* bs = &step_[st.side != 0];
  // The whole sub-step from a ground acceleration lo to hi on the branch it
  // begins on; a change of branch within it is rare and settled apart.
  auto substep = [&](double lo, double hi) {
    const double g0 = lo + off, g1 = hi + off;
    const PhasePoint end{bs->phi[0][0] * st.u + bs->phi[0][1] * st.v + bs->gamma0[0] * g0 + bs->gamma1[0] * g1,
                         bs->phi[1][0] * st.u + bs->phi[1][1] * st.v + bs->gamma0[1] * g0 + bs->gamma1[1] * g1};
    const bool change = st.side != 0 ? st.side * end.v < 0 : std::fabs(end.u - st.e) > uy;
    if (change) {
      settle(st, uy, lo, hi, end);
      off = offset();
      bs = &step_[st.side != 0];
    } else {
      st.u = end.u;
      st.v = end.v;
    }
    if (track) reach = std::fabs(st.u) > reach ? std::fabs(st.u) : reach;
  };
  if (substeps_ == 1 && !track) {
    // The common case, with the state and the branch's step in registers.
    double u = st.u, v = st.v;
    double p00 = bs->phi[0][0], p01 = bs->phi[0][1], p10 = bs->phi[1][0], p11 = bs->phi[1][1];
    double c00 = bs->gamma0[0], c01 = bs->gamma1[0], c10 = bs->gamma0[1], c11 = bs->gamma1[1];
    for (std::size_t i = first; i + 1 < n; ++i) {
      const double g0 = acc[i] + off, g1 = acc[i + 1] + off;
      const double nu = p00 * u + p01 * v + c00 * g0 + c01 * g1;
      const double nv = p10 * u + p11 * v + c10 * g0 + c11 * g1;
      if (st.side != 0 ? st.side * nv < 0 : std::fabs(nu - st.e) > uy) {
        st.u = u;
        st.v = v;
        settle(st, uy, acc[i], acc[i + 1], {nu, nv});
        u = st.u;
        v = st.v;
        off = offset();
        bs = &step_[st.side != 0];
        p00 = bs->phi[0][0], p01 = bs->phi[0][1], p10 = bs->phi[1][0], p11 = bs->phi[1][1];
        c00 = bs->gamma0[0], c01 = bs->gamma1[0], c10 = bs->gamma0[1], c11 = bs->gamma1[1];
      } else {
        u = nu;
        v = nv;
      }
      umax = std::fabs(u) > umax ? std::fabs(u) : umax;
      if (umax > stop_above) {
        peaks.stopped = true;
        break;
      }
    }
    st.u = u;
    st.v = v;
  } else {
    for (std::size_t i = first; i + 1 < n; ++i) {
      if (substeps_ == 1) {
        substep(acc[i], acc[i + 1]);
      } else {
        const double a0 = acc[i], da = acc[i + 1] - acc[i];
        for (int j = 0; j < substeps_; ++j)
          substep(j == 0 ? a0 : a0 + da * (j / m), j + 1 == substeps_ ? acc[i + 1] : a0 + da * ((j + 1) / m));
      }
      umax = std::fabs(st.u) > umax ? std::fabs(st.u) : umax;
      if (track) {
        track->u[i + 1] = st.u;
        track->v[i + 1] = st.v;
        track->reach[i + 1] = reach;
        track->peak[i + 1] = umax;
      }
      if (umax > stop_above) {
        peaks.stopped = true;
        break;
      }
    }
  }
  peaks.umax = umax;
  peaks.excursions = st.excursions;
  return peaks;
}

BilinearPeaks BilinearOscillator::run(std::span<const double> acc, double uy, double stop_above) const {
  return run_from(acc, uy, stop_above, 0, 0.0, 0.0, 0.0, nullptr);
}

ElasticTrack BilinearOscillator::elastic_track(std::span<const double> acc) const {
  ElasticTrack track;
  const std::size_t n = acc.size();
  if (substeps_ != 1 || n < 2) {
    run_from(acc, kNoYield, kNoYield, 0, 0.0, 0.0, 0.0, &track);
    return track;
  }
  // One sub-step a sample: the checks are the samples, as run_from's
  // elastic steps (the same operations: the same bits).
  track.u.resize(n);
  track.v.resize(n);
  track.reach.resize(n);
  track.peak.resize(n);
  const BranchStep& b = step_[0];
  const double off = -(((1.0 - alpha_) * (w_ * w_)) * 0.0);
  double u = 0, v = 0, umax = 0;
  track.u[0] = track.v[0] = track.reach[0] = track.peak[0] = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double g0 = acc[i] + off, g1 = acc[i + 1] + off;
    const double nu = b.phi[0][0] * u + b.phi[0][1] * v + b.gamma0[0] * g0 + b.gamma1[0] * g1;
    const double nv = b.phi[1][0] * u + b.phi[1][1] * v + b.gamma0[1] * g0 + b.gamma1[1] * g1;
    u = nu;
    v = nv;
    umax = std::fabs(u) > umax ? std::fabs(u) : umax;
    track.u[i + 1] = u;
    track.v[i + 1] = v;
    track.reach[i + 1] = umax;
    track.peak[i + 1] = umax;
  }
  return track;
}

BilinearPeaks BilinearOscillator::run(std::span<const double> acc, double uy, double stop_above,
                                      const ElasticTrack& elastic) const {
  // The first sample whose interval holds a check past uy; the run is the
  // elastic one up to the sample before it.
  const auto& r = elastic.reach;
  if (r.size() != acc.size() || r.empty()) return run(acc, uy, stop_above);
  const std::size_t j = static_cast<std::size_t>(std::upper_bound(r.begin(), r.end(), uy) - r.begin());
  const std::size_t from = j >= r.size() ? r.size() - 1 : (j == 0 ? 0 : j - 1);
  const auto& pk = elastic.peak;
  BilinearPeaks p;
  if (pk[from] > stop_above) {  // the stop falls in the elastic part
    p.umax = *std::upper_bound(pk.begin(), pk.begin() + static_cast<std::ptrdiff_t>(from) + 1, stop_above);
    p.stopped = true;
    return p;
  }
  if (j >= r.size()) {  // it never yields
    p.umax = pk.back();
    return p;
  }
  return run_from(acc, uy, stop_above, from, elastic.u[from], elastic.v[from], elastic.peak[from], nullptr);
}

void BilinearOscillator::run_group(std::span<const double> acc, std::span<const double> uy,
                                   std::span<const double> stop_above, const ElasticTrack& elastic,
                                   std::span<BilinearPeaks> out, const YieldKernel& kernel) const {
  const std::size_t count = uy.size() < kernel.lanes ? uy.size() : kernel.lanes;
  const auto& r = elastic.reach;
  const auto& pk = elastic.peak;
  const std::size_t n = acc.size();
  if (n < 2 || r.size() != n) {
    for (std::size_t k = 0; k < count; ++k) out[k] = run(acc, uy[k], stop_above[k], elastic);
    return;
  }
  // Each run begins as the elastic one; those that stop or never yield
  // there are settled from the track, the others start together at the
  // earliest sample before a first yielding (the elastic steps between are
  // the track's own, bit for bit).
  bool live[kMaxYieldLanes] = {};
  std::size_t first = n;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t j = static_cast<std::size_t>(std::upper_bound(r.begin(), r.end(), uy[k]) - r.begin());
    const std::size_t from = j >= n ? n - 1 : (j == 0 ? 0 : j - 1);
    out[k] = BilinearPeaks{};
    if (pk[from] > stop_above[k]) {
      out[k].umax = *std::upper_bound(pk.begin(), pk.begin() + static_cast<std::ptrdiff_t>(from) + 1, stop_above[k]);
      out[k].stopped = true;
    } else if (j >= n) {
      out[k].umax = pk.back();
    } else {
      live[k] = true;
      first = from < first ? from : first;
    }
  }
  if (first == n) return;
  LockstepRuns runs;
  runs.oscillator = this;
  runs.elastic = &step_[0];
  runs.yielded = &step_[1];
  runs.share = (1.0 - alpha_) * (w_ * w_);
  runs.substeps = substeps_;
  runs.acc = acc.data();
  runs.samples = acc.size();
  runs.first = first;
  runs.u = elastic.u[first];
  runs.v = elastic.v[first];
  runs.umax = pk[first];
  runs.count = count;
  runs.uy = uy.data();
  runs.stop_above = stop_above.data();
  runs.live = live;
  runs.out = out.data();
  kernel.run(runs);
}

void BilinearOscillator::run_lanes_one_by_one(const LockstepRuns& runs) const {
  for (std::size_t k = 0; k < runs.count; ++k)
    if (runs.live[k])
      runs.out[k] = run_from({runs.acc, runs.samples}, runs.uy[k], runs.stop_above[k], runs.first, runs.u, runs.v, runs.umax, nullptr);
}

}  // namespace rura::analysis
