#include "import/time_step.h"

#include <cmath>
#include <cstdio>

#include "textio/decimal_scan.h"

namespace rura::import {
namespace {

std::string short_number(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}

// Through the shared scanner, never the locale's decimal mark.
double round_to_12_digits(double x) { return decimal::round_to_digits(x, 12); }

}  // namespace

std::string step_fault(double dt) {
  if (dt >= kLeastStep && dt <= kGreatestStep) return "";
  return "the step " + short_number(dt) + " s is outside the steps of a strong-motion record (" +
         short_number(kLeastStep) + " s to " + short_number(kGreatestStep) + " s)";
}

std::string count_fault(const std::string& what, double count) {
  if (count > kMostSamples)
    return what + " says " + short_number(count) + " samples, more than a record holds (at most " +
           std::to_string(static_cast<long long>(kMostSamples)) + ")";
  if (!(count >= 1) || count != std::floor(count)) return what + " must be a whole number of samples, at least 1";
  return "";
}

RegularStep regular_step(std::span<const double> times) {
  RegularStep r;
  const std::size_t n = times.size();
  r.stray = n;
  if (n < 2) return r;
  const double t0 = times.front();
  r.step = round_to_12_digits((times.back() - t0) / static_cast<double>(n - 1));
  if (!(r.step > 0) || !std::isfinite(r.step)) {
    r.stray = 1;
    return r;
  }
  for (std::size_t k = 0; k < n; ++k)
    if (!(std::fabs(times[k] - (t0 + static_cast<double>(k) * r.step)) <= r.step * 1e-3)) {
      r.stray = k;
      break;
    }
  return r;
}

std::string stray_message(double step) {
  return "the time strays from the regular step " + short_number(step) +
         " s; the program needs equally spaced samples";
}

}  // namespace rura::import
