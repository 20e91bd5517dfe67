// The sweep kernel for one lane type: many oscillators of one damping
// advanced together, one time step at a time, so that the recurrence of
// each waits on nothing but its own state while the others fill the gaps.
//
// Peaks, and how they stay bit-identical to resp():
// - relative velocity and displacement: the rounded state, in floats;
// - absolute velocity dx + dy: added in float. Double has more than twice
//   float's precision plus two bits, so rounding the double sum to float
//   gives the correctly rounded float sum: the same value;
// - absolute acceleration: kept unrounded in double. Rounding to float is
//   monotone, so the float of the largest magnitude is the largest of the
//   rounded magnitudes.
// `peak` (p > v ? p : v) keeps what resp()'s rule keeps, NaN included:
// after a NaN, both restart from the next value.
//
// Include only from a file whose Lane type has internal linkage.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>

#include "compiler_support.h"
#include "spectra/oscillator_step.h"
#include "spectra/step_coefficients.h"
#include "spectra/sweep_kernel.h"

namespace rura::step {

// What a sweep needs of a lane beyond the step: its width in oscillators,
// broadcasts, loads and stores of aligned doubles, the magnitude and the
// peak rule (p > v ? p : v, so that a NaN on either side gives v) on both
// sides, and the float addition of the absolute velocity.
template <class L>
concept SweepLane =
    StepLane<L> && requires(typename L::D d, typename L::F f, double* dp, float* fp) {
      { L::kWidth } -> std::convertible_to<int>;
      { L::set1(0.0) } -> std::same_as<typename L::D>;
      { L::load(dp) } -> std::same_as<typename L::D>;
      L::store(dp, d);
      { L::abs(d) } -> std::same_as<typename L::D>;
      { L::peak(d, d) } -> std::same_as<typename L::D>;
      { L::fset1(0.0f) } -> std::same_as<typename L::F>;
      { L::fadd(f, f) } -> std::same_as<typename L::F>;
      { L::fabs(f) } -> std::same_as<typename L::F>;
      { L::fpeak(f, f) } -> std::same_as<typename L::F>;
      L::fstore(fp, f);
    };

// A lane whose F register holds twice its width in floats may also supply
//   pair(low, high) -> F   the lanes of `low`, then those of `high`
//   fstore_pair(float* low, float* high, F)
// and then keeps the |dx| and |x| peaks in one register: fewer instructions
// where each one counts.
template <class Lane>
concept PairsPeaks = requires(typename Lane::F f, float* p) {
  { Lane::pair(f, f) } -> std::same_as<typename Lane::F>;
  Lane::fstore_pair(p, p, f);
};

// A lane may also supply a register P of twice its width in floats:
//   pair(low, high) -> P   the lanes of group g's F, then those of g + 1
//   pset1(float), padd, pabs, ppeak, pstore(float*, P)   as for F
// and then keeps the float peaks of two groups in one register: one
// instruction does the work of two, for the price of the pairing. Where the
// float side otherwise fills half registers (AVX-512: eight doubles, eight
// floats), a step of a block of four vectors takes 93 instructions, not 110.
// Groups left over from the pairs keep their peaks as above.
template <class Lane>
concept PairsGroups = requires(typename Lane::F f, typename Lane::P p, float* fp) {
  { Lane::pair(f, f) } -> std::same_as<typename Lane::P>;
  { Lane::pset1(0.0f) } -> std::same_as<typename Lane::P>;
  { Lane::padd(p, p) } -> std::same_as<typename Lane::P>;
  { Lane::pabs(p) } -> std::same_as<typename Lane::P>;
  { Lane::ppeak(p, p) } -> std::same_as<typename Lane::P>;
  Lane::pstore(fp, p);
};

// A lane may also fold the magnitude into the peak:
//   peak_abs(p, v) = the larger of p and |v|, fpeak_abs and ppeak_abs
//   likewise, one instruction instead of two,
// where a NaN v leaves p as it is (x86's VRANGE). peak(p, v) instead takes
// the NaN and forgets everything before it at the next value. The two rules
// agree on every sequence without a NaN, so such a lane also names
//   Exact   the same lane with peak(), for the oscillators that met one.
// Which ones may have: a NaN or an infinity in the state never leaves it
// (each new value sums a multiple of both, and inf * 0 is NaN), so a state
// finite at the end was finite all along; and from a finite state, finite
// w2 and hw2 and a finite dy, every value that reaches a peak is a number.
// So a block whose end state, w2 or hw2 is not finite in some lane runs
// again on Exact, and so does every block of a dy that is not.
template <class Lane>
concept FoldsPeaks = requires(typename Lane::D d, typename Lane::F f) {
  { Lane::peak_abs(d, d) } -> std::same_as<typename Lane::D>;
  { Lane::fpeak_abs(f, f) } -> std::same_as<typename Lane::F>;
  requires SweepLane<typename Lane::Exact>;
  requires !requires { Lane::Exact::peak_abs(d, d); };
};

template <SweepLane L>
RURA_ALWAYS_INLINE typename L::D peak_of_magnitude(typename L::D p, typename L::D v) {
  if constexpr (FoldsPeaks<L>)
    return L::peak_abs(p, v);
  else
    return L::peak(p, L::abs(v));
}
template <SweepLane L>
RURA_ALWAYS_INLINE typename L::F fpeak_of_magnitude(typename L::F p, typename L::F v) {
  if constexpr (FoldsPeaks<L>)
    return L::fpeak_abs(p, v);
  else
    return L::fpeak(p, L::fabs(v));
}
template <SweepLane L, class P>
RURA_ALWAYS_INLINE P ppeak_of_magnitude(P p, P v) {
  if constexpr (FoldsPeaks<L>)
    return L::ppeak_abs(p, v);
  else
    return L::ppeak(p, L::pabs(v));
}

// The register of two groups' float peaks; F, unused, where there is none.
template <class Lane>
struct PairOf {
  using type = typename Lane::F;
};
template <PairsGroups Lane>
struct PairOf<Lane> {
  using type = typename Lane::P;
};

inline bool finite(double v) { return v - v == 0.0; }

// Whether dy[1..nn) holds numbers only (the peaks never read dy[0]).
inline bool finite_after_first(const float* dy, std::int32_t nn) {
  bool all = true;
  for (std::int32_t m = 1; m < nn; ++m) all &= finite(dy[m]);
  return all;
}

template <SweepLane Lane, int Groups>
void sweep_block(const SweepInput& in, const float* w, std::int32_t count, Peaks* out) {
  using L = Lane;
  using D = typename L::D;
  using F = typename L::F;
  using P = typename PairOf<L>::type;
  constexpr int kLanes = L::kWidth * Groups;
  // Groups [0, kPaired) keep their float peaks two by two; the rest alone.
  constexpr int kPaired = PairsGroups<L> ? Groups / 2 * 2 : 0;
  constexpr int kPairs = kPaired / 2 > 0 ? kPaired / 2 : 1;

  for (std::int32_t base = 0; base < count; base += kLanes) {
    // Coefficients lane by lane; lanes past the end repeat the last
    // frequency and their peaks are dropped.
    alignas(64) double table[10][kLanes];
    for (int k = 0; k < kLanes; ++k) {
      const StepCoefficients c = step_coefficients(in.h, w[std::min(base + k, count - 1)], in.dt);
      const float row[10] = {c.a11, c.a12, c.a21, c.a22, c.b11, c.b12, c.b21, c.b22, 0, c.w2};
      for (int r = 0; r < 10; ++r) table[r][k] = row[r];
      table[8][k] = static_cast<double>(c.hw) + c.hw;
    }
    Coefficients<L> co[Groups];
    State<L> st[Groups];
    D sa[Groups];
    F sv[Groups], asv[Groups], sd[Groups];
    P psv[kPairs], pasv[kPairs], psd[kPairs];
    const float start_velocity = static_cast<float>(-(static_cast<double>(in.ddy[0]) * in.dt));
    for (int g = 0; g < Groups; ++g) {
      const int o = g * L::kWidth;
      co[g] = {L::load(&table[0][o]), L::load(&table[1][o]), L::load(&table[2][o]),
               L::load(&table[3][o]), L::load(&table[4][o]), L::load(&table[5][o]),
               L::load(&table[6][o]), L::load(&table[7][o]), L::load(&table[8][o]),
               L::load(&table[9][o])};
      st[g] = {L::set1(0.0), L::set1(start_velocity), L::fset1(0.0f), L::fset1(start_velocity)};
      sa[g] = L::set1(0.0);
      sv[g] = asv[g] = sd[g] = L::fset1(0.0f);
    }
    if constexpr (kPaired > 0)
      for (int p = 0; p < kPairs; ++p) psv[p] = pasv[p] = psd[p] = L::pset1(0.0f);

    // The ground acceleration widened to double a stretch at a time, so
    // that a step broadcasts it straight from memory.
    constexpr std::int32_t kStretch = 512;
    alignas(64) double wide[kStretch + 1];
    for (std::int32_t first = 1; first < in.nn; first += kStretch) {
      const std::int32_t last = std::min(in.nn, first + kStretch);
      for (std::int32_t m = first - 1; m < last; ++m) wide[m - first + 1] = in.ddy[m];
      for (std::int32_t m = first; m < last; ++m) {
        const D ddyf = L::set1(wide[m - first]);
        const D ddym = L::set1(wide[m - first + 1]);
        const F dym = L::fset1(in.dy[m]);
        RURA_UNROLL(16)
        for (int g = 0; g < Groups; ++g) {
          advance(co[g], st[g], ddyf, ddym);
          sa[g] = peak_of_magnitude<L>(sa[g], absolute_acceleration_negated(co[g], st[g]));
        }
        if constexpr (kPaired > 0) {
          const P dym2 = L::pset1(in.dy[m]);
          RURA_UNROLL(8)
          for (int p = 0; p < kPairs; ++p) {
            const P dx = L::pair(st[2 * p].dx32, st[2 * p + 1].dx32);
            const P x = L::pair(st[2 * p].x32, st[2 * p + 1].x32);
            psv[p] = ppeak_of_magnitude<L>(psv[p], dx);
            pasv[p] = ppeak_of_magnitude<L>(pasv[p], L::padd(dx, dym2));
            psd[p] = ppeak_of_magnitude<L>(psd[p], x);
          }
        }
        RURA_UNROLL(16)
        for (int g = kPaired; g < Groups; ++g) {
          if constexpr (PairsPeaks<L>) {
            sv[g] = fpeak_of_magnitude<L>(sv[g], L::pair(st[g].dx32, st[g].x32));  // |dx| and |x|
          } else {
            sv[g] = fpeak_of_magnitude<L>(sv[g], st[g].dx32);
            sd[g] = fpeak_of_magnitude<L>(sd[g], st[g].x32);
          }
          asv[g] = fpeak_of_magnitude<L>(asv[g], L::fadd(st[g].dx32, dym));
        }
      }
    }

    if constexpr (FoldsPeaks<L>) {
      alignas(64) double end_state[2][kLanes];
      for (int g = 0; g < Groups; ++g) {
        L::store(&end_state[0][g * L::kWidth], st[g].x);
        L::store(&end_state[1][g * L::kWidth], st[g].dx);
      }
      bool numbers_only = true;
      for (int k = 0; k < kLanes; ++k)
        numbers_only &= finite(end_state[0][k]) & finite(end_state[1][k]) &
                        finite(table[8][k]) & finite(table[9][k]);
      if (!numbers_only) {
        const std::int32_t lanes = std::min<std::int32_t>(kLanes, count - base);
        sweep_block<typename L::Exact, Groups>(in, w + base, lanes, out + base);
        continue;
      }
    }

    alignas(64) double acc_peaks[kLanes];
    float peaks[3][kLanes];
    for (int g = 0; g < Groups; ++g) L::store(&acc_peaks[g * L::kWidth], sa[g]);
    if constexpr (kPaired > 0) {
      for (int p = 0; p < kPairs; ++p) {
        const int o = 2 * p * L::kWidth;
        L::pstore(&peaks[0][o], psv[p]);
        L::pstore(&peaks[1][o], pasv[p]);
        L::pstore(&peaks[2][o], psd[p]);
      }
    }
    for (int g = kPaired; g < Groups; ++g) {
      const int o = g * L::kWidth;
      if constexpr (PairsPeaks<L>) {
        L::fstore_pair(&peaks[0][o], &peaks[2][o], sv[g]);
      } else {
        L::fstore(&peaks[0][o], sv[g]);
        L::fstore(&peaks[2][o], sd[g]);
      }
      L::fstore(&peaks[1][o], asv[g]);
    }
    for (int k = 0; k < kLanes && base + k < count; ++k)
      out[base + k] = {static_cast<float>(acc_peaks[k]), peaks[0][k], peaks[1][k], peaks[2][k]};
  }
}

// How the oscillators are cut into blocks. A block of fewer vectors than
// `Groups` waits on its own recurrence (about 25 cycles a step) instead of
// keeping the multiply units busy, so the lanes go into whole vectors but
// the last, in blocks of `Groups` and, at the end, up to Groups - 1 blocks
// of one vector fewer:
//   300 periods, 8 lanes a vector: 38 vectors = 8 blocks of 4 + 2 of 3
//   300 periods, 4 lanes a vector: 75 vectors = 18 blocks of 4 + 1 of 3
// Too few vectors for that (fewer than (Groups - 1)^2 or so): whole blocks,
// then one block just wide enough for the rest.
template <SweepLane Lane, int Groups>
void sweep_cut(const SweepInput& in, const float* w, std::int32_t count, Peaks* out) {
  constexpr std::int32_t kWidth = Lane::kWidth;
  if constexpr (Groups > 1) {
    const std::int32_t vectors = (count + kWidth - 1) / kWidth;
    const std::int32_t narrow = (Groups - vectors % Groups) % Groups;
    if (narrow > 0 && vectors >= narrow * (Groups - 1)) {
      const std::int32_t wide = (vectors - narrow * (Groups - 1)) / Groups * Groups * kWidth;
      sweep_block<Lane, Groups>(in, w, wide, out);
      sweep_block<Lane, Groups - 1>(in, w + wide, count - wide, out + wide);
      return;
    }
  }
  constexpr std::int32_t kLanes = kWidth * Groups;
  const std::int32_t whole = count / kLanes * kLanes;
  sweep_block<Lane, Groups>(in, w, whole, out);
  const std::int32_t rest = count - whole;
  if (rest == 0) return;
  if constexpr (Groups > 1) {
    if (rest <= kLanes - kWidth) {
      sweep_cut<Lane, Groups - 1>(in, w + whole, rest, out + whole);
      return;
    }
  }
  sweep_block<Lane, Groups>(in, w + whole, rest, out + whole);
}

// The sweep of `count` oscillators on one lane type. A lane that folds its
// peaks runs a record with a NaN or an infinity in dy on its exact twin.
template <SweepLane Lane, int Groups>
void sweep_lanes(const SweepInput& in, const float* w, std::int32_t count, Peaks* out) {
  if constexpr (FoldsPeaks<Lane>) {
    if (!finite_after_first(in.dy, in.nn)) {
      sweep_cut<typename Lane::Exact, Groups>(in, w, count, out);
      return;
    }
  }
  sweep_cut<Lane, Groups>(in, w, count, out);
}

}  // namespace rura::step
