// The sweep kernel for one lane type: many oscillators of one damping
// advanced together, one time step at a time, so that the recurrence of
// each waits on nothing but its own state while the others fill the gaps.
//
// Peaks are kept in double. Rounding to float is monotone, so the float of
// the largest magnitude is the largest of the rounded magnitudes, and
// `peak` (p > v ? p : v) keeps exactly what the float rule keeps, NaN
// included: after a NaN, both restart from the next value. The relative
// velocity and displacement are rounded anyway, as the next step needs them.
//
// Include only from a file whose Lane type has internal linkage.
#pragma once

#include <algorithm>
#include <cstdint>

#include "spectra/oscillator_step.h"
#include "spectra/step_coefficients.h"
#include "spectra/sweep_kernel.h"

namespace rura::step {

// Lane additionally supplies kWidth, set1(double), load(const double*),
// store(double*, D), abs(D), peak(D, D).
template <class Lane, int Groups>
void sweep_lanes(const SweepInput& in, const float* w, std::int32_t count, Peaks* out) {
  using L = Lane;
  using D = typename L::D;
  constexpr int kLanes = L::kWidth * Groups;

  for (std::int32_t base = 0; base < count; base += kLanes) {
    // Coefficients lane by lane; lanes past the end repeat the last
    // frequency and their peaks are dropped.
    alignas(64) double table[10][kLanes];
    for (int k = 0; k < kLanes; ++k) {
      const StepCoefficients c = step_coefficients(in.h, w[std::min(base + k, count - 1)], in.dt);
      const float row[8] = {c.a11, c.a12, c.a21, c.a22, c.b11, c.b12, c.b21, c.b22};
      for (int r = 0; r < 8; ++r) table[r][k] = row[r];
      table[8][k] = static_cast<double>(c.hw) + c.hw;
      table[9][k] = -static_cast<double>(c.w2);
    }
    Coefficients<L> co[Groups];
    D x[Groups], dx[Groups], sa[Groups], sv[Groups], asv[Groups], sd[Groups];
    const D start_velocity = L::set1(static_cast<float>(-(static_cast<double>(in.ddy[0]) * in.dt)));
    for (int g = 0; g < Groups; ++g) {
      const int o = g * L::kWidth;
      co[g] = {L::load(&table[0][o]), L::load(&table[1][o]), L::load(&table[2][o]),
               L::load(&table[3][o]), L::load(&table[4][o]), L::load(&table[5][o]),
               L::load(&table[6][o]), L::load(&table[7][o]), L::load(&table[8][o]),
               L::load(&table[9][o])};
      x[g] = L::set1(0.0);
      dx[g] = start_velocity;
      sa[g] = sv[g] = asv[g] = sd[g] = L::set1(0.0);
    }

    for (std::int32_t m = 1; m < in.nn; ++m) {
      const D ddyf = L::set1(in.ddy[m - 1]);
      const D ddym = L::set1(in.ddy[m]);
      const D dym = L::set1(in.dy[m]);
#pragma GCC unroll 16
      for (int g = 0; g < Groups; ++g) {
        const D ddx = advance(co[g], x[g], dx[g], ddyf, ddym);
        const D adx = L::add(dx[g], dym);
        sa[g] = L::peak(sa[g], L::abs(ddx));
        sv[g] = L::peak(sv[g], L::abs(dx[g]));
        asv[g] = L::peak(asv[g], L::abs(adx));
        sd[g] = L::peak(sd[g], L::abs(x[g]));
      }
    }

    alignas(64) double peaks[4][kLanes];
    for (int g = 0; g < Groups; ++g) {
      const int o = g * L::kWidth;
      L::store(&peaks[0][o], sa[g]);
      L::store(&peaks[1][o], sv[g]);
      L::store(&peaks[2][o], asv[g]);
      L::store(&peaks[3][o], sd[g]);
    }
    for (int k = 0; k < kLanes && base + k < count; ++k) {
      out[base + k] = {static_cast<float>(peaks[0][k]), static_cast<float>(peaks[1][k]),
                       static_cast<float>(peaks[2][k]), static_cast<float>(peaks[3][k])};
    }
  }
}

}  // namespace rura::step
