// The time step of a record: the steps a strong-motion record can have, and
// the one rule by which a column of times gives a regular step. Every reader
// of records (rura-import's formats, rura-spectra's record layout) applies
// these, so a record refused by one is refused by all.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace rura::import {

// Strong-motion accelerographs sample at 1 to 10 000 samples a second: a
// step outside 0.0001 s to 1 s is a damaged header or a typing error, and
// beyond it the times and peaks of a record leave single precision's range.
inline constexpr double kLeastStep = 1e-4;
inline constexpr double kGreatestStep = 1.0;

// "" for a step within the bounds; else why it is refused:
//   0.01 -> ""
//   1e300 -> "the step 1e+300 s is outside the steps of a strong-motion record (0.0001 s to 1 s)"
std::string step_fault(double dt);

// The most samples a record's header may state: 10^8 (more than a week at
// 100 samples a second). "" for a count from 1 to that; else the fault:
//   count_fault("NPTS", 1e12) -> "NPTS says 1e+12 samples, more than a record holds (at most 100000000)"
//   count_fault("NPTS", 2.5) -> "NPTS must be a whole number of samples, at least 1"
inline constexpr double kMostSamples = 1e8;
std::string count_fault(const std::string& what, double count);

// The regular step of times t[0..n-1], n >= 2: (t[n-1] - t[0]) / (n - 1)
// rounded to 12 significant digits (so that 0.005 stays 0.005), and the
// first time that strays from t[0] + k * step by more than a thousandth of
// the step (n when none does):
//   {0, 0.01, 0.02}  -> {0.01, 3}
//   {0, 0.01, 0.002, 0.03} -> {0.01, 2}
struct RegularStep {
  double step = 0;
  std::size_t stray = 0;
};
RegularStep regular_step(std::span<const double> times);

// The message for a time that strays: "the time strays from the regular
// step 0.01 s; the program needs equally spaced samples".
std::string stray_message(double step);

}  // namespace rura::import
