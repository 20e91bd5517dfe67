#include "import/arias_window.h"

#include <algorithm>
#include <cmath>

namespace rura::import {

std::vector<double> sample_energy(const std::vector<std::vector<double>>& components, std::size_t count) {
  std::vector<double> energy(count, 0.0);
  for (const auto& acc : components)
    for (std::size_t i = 0; i < count; ++i) energy[i] += acc[i] * acc[i];
  return energy;
}

AriasInterval arias_5_95(const std::vector<double>& energy) {
  double total = 0;
  for (double e : energy) total += e;
  AriasInterval r;
  if (!(total > 0)) return r;
  r.any = true;
  double sum = 0;
  bool found_first = false;
  for (std::size_t i = 0; i < energy.size(); ++i) {
    sum += energy[i];
    if (!found_first && sum >= 0.05 * total) {
      r.first = i;
      found_first = true;
    }
    if (sum >= 0.95 * total) {
      r.last = i;
      break;
    }
  }
  return r;
}

std::size_t strongest_window(const std::vector<double>& energy, std::size_t length) {
  if (length >= energy.size()) return 0;
  // Running sums from the start: each window's energy is a difference of
  // two of them, so no window sum drifts from adding and taking away.
  std::vector<double> prefix(energy.size() + 1, 0.0);
  for (std::size_t i = 0; i < energy.size(); ++i) prefix[i + 1] = prefix[i] + energy[i];
  double greatest = 0;
  for (std::size_t s = 0; s + length <= energy.size(); ++s)
    greatest = std::max(greatest, prefix[s + length] - prefix[s]);
  const AriasInterval a = arias_5_95(energy);
  // Twice the middles, to stay in whole numbers.
  const double middle2 = static_cast<double>(a.first + a.last);
  std::size_t best = 0;
  double best_distance = -1;
  for (std::size_t s = 0; s + length <= energy.size(); ++s) {
    if (prefix[s + length] - prefix[s] < greatest * (1 - 1e-9)) continue;
    const double distance = std::fabs(static_cast<double>(2 * s + length - 1) - middle2);
    if (best_distance < 0 || distance < best_distance) {
      best_distance = distance;
      best = s;
    }
  }
  return best;
}

}  // namespace rura::import
