// The one source of the vector yield kernels: runs of one oscillator at
// different yield displacements as the lanes of a vector (GCC's and clang's
// vector extensions, compiled per instruction set by the file that
// includes this). Included only by yield_<isa>.cpp, each instantiating it
// with a lane type of its own anonymous namespace, so that no two
// instruction sets' copies meet at link time; it calls no inline function
// of the standard library, which a baseline caller could be linked to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "analysis/bilinear_oscillator.h"

namespace rura::analysis::yield_lanes {

// The lanes' helpers are inlined: no vector crosses a call.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// Lanes::V holds Lanes::kWidth doubles, Lanes::M as many 64-bit masks
// (all bits set or clear); Lanes::any(m): whether a lane of m is set.
template <class Lanes>
void lockstep(const LockstepRuns& runs) {
  using V = typename Lanes::V;
  using M = typename Lanes::M;
  constexpr std::size_t L = Lanes::kWidth;
  const BilinearOscillator& osc = *runs.oscillator;  // for settle() alone
  auto pick = [](V when_clear, V when_set, M mask) { return (V)(((M)when_clear & ~mask) | ((M)when_set & mask)); };
  auto magnitude = [](V x) { return (V)((M)x & (M{} + 0x7fffffffffffffffLL)); };
  auto any = [](M m) { return Lanes::any(m); };
  const double q = runs.share;
  const V zero = {};
  const BranchStep& es = *runs.elastic;
  const BranchStep& ys = *runs.yielded;
  V u, v, e, side, y, stop, umax, off;
  M live;
  int excursions[L] = {};
  for (std::size_t k = 0; k < L; ++k) {
    const bool lane = k < runs.count && runs.live[k];
    u[k] = runs.u;
    v[k] = runs.v;
    e[k] = 0;
    side[k] = 0;
    y[k] = lane ? runs.uy[k] : 1.0;
    stop[k] = lane ? runs.stop_above[k] : 0.0;
    umax[k] = runs.umax;
    off[k] = -(q * 0.0);
    live[k] = lane ? -1 : 0;
  }
  // Each lane's step: the elastic or the yielded branch's.
  M yielded;
  V p00, p01, p10, p11, c00, c01, c10, c11;
  auto choose = [&] {
    yielded = (M)(side != 0);
    p00 = pick(zero + es.phi[0][0], zero + ys.phi[0][0], yielded);
    p01 = pick(zero + es.phi[0][1], zero + ys.phi[0][1], yielded);
    p10 = pick(zero + es.phi[1][0], zero + ys.phi[1][0], yielded);
    p11 = pick(zero + es.phi[1][1], zero + ys.phi[1][1], yielded);
    c00 = pick(zero + es.gamma0[0], zero + ys.gamma0[0], yielded);
    c01 = pick(zero + es.gamma1[0], zero + ys.gamma1[0], yielded);
    c10 = pick(zero + es.gamma0[1], zero + ys.gamma0[1], yielded);
    c11 = pick(zero + es.gamma1[1], zero + ys.gamma1[1], yielded);
  };
  choose();
  // The lanes that changed branch within a step from lo to hi, one at a
  // time through arrays (so that the vectors of the common path stay in
  // registers); nu and nv become their states at the step's end.
  auto settle_lanes = [&](M change, V& nu, V& nv, double lo, double hi) {
    double au_[L], av_[L], anu[L], anv[L], aside[L], ae[L], aoff[L], ay[L];
    long long ach[L];
    __builtin_memcpy(au_, &u, sizeof u);
    __builtin_memcpy(av_, &v, sizeof v);
    __builtin_memcpy(anu, &nu, sizeof nu);
    __builtin_memcpy(anv, &nv, sizeof nv);
    __builtin_memcpy(aside, &side, sizeof side);
    __builtin_memcpy(ae, &e, sizeof e);
    __builtin_memcpy(aoff, &off, sizeof off);
    __builtin_memcpy(ay, &y, sizeof y);
    __builtin_memcpy(ach, &change, sizeof change);
    for (std::size_t k = 0; k < L; ++k) {
      if (!ach[k]) continue;
      BilinearOscillator::State s;
      s.u = au_[k];
      s.v = av_[k];
      s.side = static_cast<int>(aside[k]);
      s.e = ae[k];
      s.excursions = excursions[k];
      osc.settle(s, ay[k], lo, hi, {anu[k], anv[k]});
      anu[k] = s.u;
      anv[k] = s.v;
      aside[k] = s.side;
      ae[k] = s.e;
      excursions[k] = s.excursions;
      aoff[k] = s.side != 0 ? q * (s.side * ay[k]) : -(q * s.e);
    }
    __builtin_memcpy(&nu, anu, sizeof nu);
    __builtin_memcpy(&nv, anv, sizeof nv);
    __builtin_memcpy(&side, aside, sizeof side);
    __builtin_memcpy(&e, ae, sizeof e);
    __builtin_memcpy(&off, aoff, sizeof off);
    choose();
  };
  // The lanes whose peak passed their bound end.
  auto stop_lanes = [&](M stopping) {
    long long ast[L];
    __builtin_memcpy(ast, &stopping, sizeof stopping);
    for (std::size_t k = 0; k < L; ++k)
      if (ast[k]) runs.out[k].stopped = true;
    live &= ~stopping;
  };
  const std::size_t n = runs.samples;
  const double* acc = runs.acc;
  for (std::size_t i = runs.first; runs.substeps == 1 && i + 1 < n && any(live); ++i) {
    const double a0 = acc[i], a1 = acc[i + 1];
    const V g0 = a0 + off, g1 = a1 + off;
    V nu = p00 * u + p01 * v + c00 * g0 + c01 * g1;
    V nv = p10 * u + p11 * v + c10 * g0 + c11 * g1;
    const M change = live & ((yielded & (M)(side * nv < 0)) | (~yielded & (M)(magnitude(nu - e) > y)));
    const V au = magnitude(nu);
    const V peak = pick(umax, au, live & (M)(au > umax));  // a stopped run keeps its peak
    // One test a step for both rare events: a change of branch, a stop.
    if (any(change | (live & (M)(peak > stop)))) {
      if (any(change)) settle_lanes(change, nu, nv, a0, a1);
      const V settled = magnitude(nu);
      umax = pick(umax, settled, live & (M)(settled > umax));
      stop_lanes(live & (M)(umax > stop));
    } else {
      umax = peak;
    }
    u = nu;
    v = nv;
  }
  // Steps of several sub-steps (short periods): the branch is checked at
  // each, the peak and the stop at the samples, as in a run of its own.
  const double m = static_cast<double>(runs.substeps);
  for (std::size_t i = runs.first; runs.substeps > 1 && i + 1 < n && any(live); ++i) {
    const double a0 = acc[i], da = acc[i + 1] - acc[i];
    for (int j = 0; j < runs.substeps; ++j) {
      const double lo = j == 0 ? a0 : a0 + da * (j / m);
      const double hi = j + 1 == runs.substeps ? acc[i + 1] : a0 + da * ((j + 1) / m);
      const V g0 = lo + off, g1 = hi + off;
      V nu = p00 * u + p01 * v + c00 * g0 + c01 * g1;
      V nv = p10 * u + p11 * v + c10 * g0 + c11 * g1;
      const M change = live & ((yielded & (M)(side * nv < 0)) | (~yielded & (M)(magnitude(nu - e) > y)));
      if (any(change)) settle_lanes(change, nu, nv, lo, hi);
      u = nu;
      v = nv;
    }
    const V au = magnitude(u);
    umax = pick(umax, au, live & (M)(au > umax));
    const M stopping = live & (M)(umax > stop);
    if (any(stopping)) stop_lanes(stopping);
  }
  double peaks[L];
  __builtin_memcpy(peaks, &umax, sizeof umax);
  for (std::size_t k = 0; k < runs.count; ++k) {
    if (!runs.live[k]) continue;  // settled from the elastic track
    runs.out[k].umax = peaks[k];
    runs.out[k].excursions = excursions[k];
  }
}

// Elastic tracks of oscillators of other periods, one a lane.
template <class Lanes>
void elastic_tracks(const double* acc, std::size_t n, const TrackLanes& t) {
  using V = typename Lanes::V;
  using M = typename Lanes::M;
  constexpr std::size_t L = Lanes::kWidth;
  auto pick = [](V when_clear, V when_set, M mask) { return (V)(((M)when_clear & ~mask) | ((M)when_set & mask)); };
  auto magnitude = [](V x) { return (V)((M)x & (M{} + 0x7fffffffffffffffLL)); };
  const std::size_t count = t.count;
  V p00, p01, p10, p11, c00, c01, c10, c11, off;
  for (std::size_t k = 0; k < L; ++k) {
    const BranchStep& b = *t.elastic[k < count ? k : 0];
    p00[k] = b.phi[0][0];
    p01[k] = b.phi[0][1];
    p10[k] = b.phi[1][0];
    p11[k] = b.phi[1][1];
    c00[k] = b.gamma0[0];
    c01[k] = b.gamma1[0];
    c10[k] = b.gamma0[1];
    c11[k] = b.gamma1[1];
    off[k] = t.offset[k < count ? k : 0];
  }
  for (std::size_t k = 0; k < count; ++k) t.u[k][0] = t.v[k][0] = t.reach[k][0] = t.peak[k][0] = 0;
  V u = {}, v = {}, umax = {};
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const V g0 = acc[i] + off, g1 = acc[i + 1] + off;
    const V nu = p00 * u + p01 * v + c00 * g0 + c01 * g1;
    const V nv = p10 * u + p11 * v + c10 * g0 + c11 * g1;
    u = nu;
    v = nv;
    const V au = magnitude(u);
    umax = pick(umax, au, (M)(au > umax));
    double su[L], sv[L], sm[L];
    __builtin_memcpy(su, &u, sizeof u);
    __builtin_memcpy(sv, &v, sizeof v);
    __builtin_memcpy(sm, &umax, sizeof umax);
    for (std::size_t k = 0; k < count; ++k) {
      t.u[k][i + 1] = su[k];
      t.v[k][i + 1] = sv[k];
      t.reach[k][i + 1] = sm[k];
      t.peak[k][i + 1] = sm[k];
    }
  }
}

}  // namespace rura::analysis::yield_lanes
