// The response kernel for one lane type: the oscillators of a block
// advanced together, one sample at a time, so that each recurrence waits on
// nothing but its own state while the others fill the gaps.
//
// A lane L supplies a vector of doubles D, its width kWidth, and
//   set1, loadu, storeu, mul, add, sub, abs, peak(p, v) = v > p ? v : p.
// Each operation is one IEEE double operation per lane, so a lane of any
// width gives the bits of the scalar lane (double) as long as the order of
// operations is the same, which this one template fixes.
//
// Include only from a file whose Lane type has internal linkage.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/oscillator_coefficients.h"
#include "analysis/response_kernel.h"
#include "compiler_support.h"

namespace rura::analysis::lanes {

template <class L>
struct Coefficients {
  using D = typename L::D;
  D a11, a12, a21, a22, b11, b12, b21, b22, w2, hw2;
};

// One step from the start-of-step state (u, u') with the load af at the
// start and am at the end:
//   u  <- ((a11 u + a12 u') + b11 af) + b12 am
//   u' <- ((a21 u + a22 u') + b21 af) + b22 am
template <class L>
RURA_ALWAYS_INLINE void advance(const Coefficients<L>& c, typename L::D& u, typename L::D& du,
                                typename L::D af, typename L::D am) {
  using D = typename L::D;
  const D nu = L::add(L::add(L::add(L::mul(c.a11, u), L::mul(c.a12, du)), L::mul(c.b11, af)),
                      L::mul(c.b12, am));
  const D ndu = L::add(L::add(L::add(L::mul(c.a21, u), L::mul(c.a22, du)), L::mul(c.b21, af)),
                       L::mul(c.b22, am));
  u = nu;
  du = ndu;
}

template <class L>
struct Peaks {
  typename L::D sd, sv, sa, avel;
};

// |u| , |u'|, |w2 u + hw2 u'| (= |u'' + a|) and |u' + v| into the peaks.
template <class L>
RURA_ALWAYS_INLINE void keep_peaks(const Coefficients<L>& c, Peaks<L>& p, typename L::D u,
                                   typename L::D du, typename L::D v) {
  p.sd = L::peak(p.sd, L::abs(u));
  p.sv = L::peak(p.sv, L::abs(du));
  p.sa = L::peak(p.sa, L::abs(L::add(L::mul(c.w2, u), L::mul(c.hw2, du))));
  p.avel = L::peak(p.avel, L::abs(L::add(du, v)));
}

template <class L, int Groups, bool Trace, bool Two = true>
void pair_block(const PairInput& in, const double* w, std::size_t count, PairPeaks* out,
                const OrbitTrace* trace) {
  using D = typename L::D;
  constexpr int W = L::kWidth;
  constexpr int kLanes = W * Groups;
  for (std::size_t base = 0; base < count; base += kLanes) {
    // Lanes past the end repeat the last frequency; their peaks are dropped
    // and their trace lands in the stride's padding.
    alignas(64) double table[10][kLanes];
    for (int k = 0; k < kLanes; ++k) {
      const OscillatorCoefficients o =
          oscillator_coefficients(in.h, w[std::min(base + k, count - 1)], in.dt);
      const double row[10] = {o.a11, o.a12, o.a21, o.a22, o.b11, o.b12, o.b21, o.b22, o.w2, o.hw2};
      for (int r = 0; r < 10; ++r) table[r][k] = row[r];
    }
    Coefficients<L> co[Groups];
    D u[2][Groups], du[2][Groups];
    Peaks<L> pk[2][Groups];
    const D zero = L::set1(0.0);
    for (int g = 0; g < Groups; ++g) {
      const int o = g * W;
      co[g] = {L::loadu(&table[0][o]), L::loadu(&table[1][o]), L::loadu(&table[2][o]),
               L::loadu(&table[3][o]), L::loadu(&table[4][o]), L::loadu(&table[5][o]),
               L::loadu(&table[6][o]), L::loadu(&table[7][o]), L::loadu(&table[8][o]),
               L::loadu(&table[9][o])};
      for (int j = 0; j < 2; ++j) {
        u[j][g] = du[j][g] = zero;
        pk[j][g] = {zero, zero, zero, zero};
      }
    }
    const double* a0 = in.acc[0];
    const double* a1 = in.acc[1];
    for (std::size_t first = 0, chunk = 0; first < in.n; first += kChunk, ++chunk) {
      const std::size_t last = std::min(in.n, first + kChunk);
      D stat[kStatFields][Groups];
      for (std::size_t m = first; m < last; ++m) {
        if (m > 0) {
          const D af0 = L::set1(a0[m - 1]), am0 = L::set1(a0[m]);
          const D af1 = L::set1(a1[m - 1]), am1 = L::set1(a1[m]);
          RURA_UNROLL(8)
          for (int g = 0; g < Groups; ++g) {
            advance<L>(co[g], u[0][g], du[0][g], af0, am0);
            if constexpr (Two) advance<L>(co[g], u[1][g], du[1][g], af1, am1);
          }
        }
        const D v0 = L::set1(in.vel[0][m]), v1 = L::set1(in.vel[1][m]);
        RURA_UNROLL(8)
        for (int g = 0; g < Groups; ++g) {
          keep_peaks<L>(co[g], pk[0][g], u[0][g], du[0][g], v0);
          if constexpr (Two) keep_peaks<L>(co[g], pk[1][g], u[1][g], du[1][g], v1);
        }
        if constexpr (Trace) {
          if (m == first) {
            for (int g = 0; g < Groups; ++g) {
              double* s = trace->start + chunk * kStartFields * trace->stride + base + g * W;
              L::storeu(s, u[0][g]);
              L::storeu(s + trace->stride, du[0][g]);
              L::storeu(s + 2 * trace->stride, u[1][g]);
              L::storeu(s + 3 * trace->stride, du[1][g]);
              for (std::size_t f = 0; f < kStatFields; ++f) stat[f][g] = zero;
            }
          }
          RURA_UNROLL(8)
          for (int g = 0; g < Groups; ++g) {
            const D x = u[0][g], y = u[1][g];
            stat[0][g] = L::peak(stat[0][g], L::add(L::mul(x, x), L::mul(y, y)));
            stat[1][g] = L::peak(stat[1][g], L::abs(x));
            stat[2][g] = L::peak(stat[2][g], L::abs(y));
            stat[3][g] = L::peak(stat[3][g], L::abs(L::add(x, y)));
            stat[4][g] = L::peak(stat[4][g], L::abs(L::sub(x, y)));
          }
        }
      }
      if constexpr (Trace) {
        for (int g = 0; g < Groups; ++g) {
          double* s = trace->stats + chunk * kStatFields * trace->stride + base + g * W;
          for (std::size_t f = 0; f < kStatFields; ++f) L::storeu(s + f * trace->stride, stat[f][g]);
        }
      }
    }
    alignas(64) double peaks[2][4][kLanes];
    for (int g = 0; g < Groups; ++g)
      for (int j = 0; j < 2; ++j) {
        L::storeu(&peaks[j][0][g * W], pk[j][g].sd);
        L::storeu(&peaks[j][1][g * W], pk[j][g].sv);
        L::storeu(&peaks[j][2][g * W], pk[j][g].sa);
        L::storeu(&peaks[j][3][g * W], pk[j][g].avel);
      }
    for (int k = 0; k < kLanes && base + k < count; ++k)
      for (int j = 0; j < 2; ++j) {
        const int from = Two ? j : 0;
        out[base + k].c[j] = {peaks[from][0][k], peaks[from][1][k], peaks[from][2][k],
                              peaks[from][3][k]};
      }
  }
}

// The kernel on one lane type: whole blocks of Groups vectors, then the
// rest in blocks of one vector, so that a short list wastes few lanes.
template <class L, int Groups, int TraceGroups = Groups>
void pair_response(const PairInput& in, const double* w, std::size_t count, PairPeaks* out,
                   const OrbitTrace* trace) {
  if (count == 0 || in.n == 0) {
    for (std::size_t k = 0; k < count; ++k) out[k] = {};
    return;
  }
  constexpr std::size_t kLanes = static_cast<std::size_t>(L::kWidth) * Groups;
  const std::size_t whole = count / kLanes * kLanes;
  if (trace) {
    constexpr std::size_t kTraced = static_cast<std::size_t>(L::kWidth) * TraceGroups;
    const std::size_t traced = count / kTraced * kTraced;
    pair_block<L, TraceGroups, true>(in, w, traced, out, trace);
    OrbitTrace rest = *trace;
    rest.start += traced;
    rest.stats += traced;
    pair_block<L, 1, true>(in, w + traced, count - traced, out + traced, &rest);
  } else if (in.acc[0] != in.acc[1] || in.vel[0] != in.vel[1]) {
    pair_block<L, Groups, false>(in, w, whole, out, nullptr);
    pair_block<L, 1, false>(in, w + whole, count - whole, out + whole, nullptr);
  } else {  // one component, given twice: run once
    pair_block<L, Groups, false, false>(in, w, whole, out, nullptr);
    pair_block<L, 1, false, false>(in, w + whole, count - whole, out + whole, nullptr);
  }
}

// The scalar lane: one oscillator, plain double arithmetic.
struct ScalarLane {
  using D = double;
  static constexpr int kWidth = 1;
  static D set1(double v) { return v; }
  static D loadu(const double* p) { return *p; }
  static void storeu(double* p, D v) { *p = v; }
  static D mul(D a, D b) { return a * b; }
  static D add(D a, D b) { return a + b; }
  static D sub(D a, D b) { return a - b; }
  static D abs(D a) { return std::fabs(a); }
  static D peak(D p, D v) { return v > p ? v : p; }
};

}  // namespace rura::analysis::lanes
