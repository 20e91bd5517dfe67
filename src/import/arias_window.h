// Arias intensity of a record: where its energy lies in time. Used to tell
// an engineer which part of a long record matters, and to pick the window
// that fits the program's 33000 samples.
#pragma once

#include <cstddef>
#include <vector>

namespace rura::import {

// Energy of each sample: the sum over components of acc^2. Arias intensity
// is pi/(2 g) times its running sum times dt; only fractions are used here,
// so the constant and the step drop out.
std::vector<double> sample_energy(const std::vector<std::vector<double>>& components, std::size_t count);

struct AriasInterval {
  std::size_t first = 0;  // first sample with at least 5 % of the total
  std::size_t last = 0;   // first sample with at least 95 %
  bool any = false;       // false for a record of zeros
};

// The 5-95 % interval. Energies {0, 1, 1, 0} -> first 1, last 2.
AriasInterval arias_5_95(const std::vector<double>& energy);

// Start of the `length`-sample window with the greatest energy. Windows
// within a billionth of the greatest count as equal (a record's quiet ends
// add only rounding noise), and of those the one whose middle lies nearest
// the middle of the 5-95 % interval is taken; then the earliest.
// length >= energy.size() -> 0.
// Energies {0, 1, 5, 0}, length 2 -> 1; {1, 1, 1, 1}, length 2 -> 1.
std::size_t strongest_window(const std::vector<double>& energy, std::size_t length);

}  // namespace rura::import
