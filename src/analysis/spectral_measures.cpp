#include "analysis/spectral_measures.h"

#include <cmath>

#include "analysis/portable_math.h"

namespace rura::analysis {
namespace {

// Trapezoidal integral over periods of PSV, of each component or of RotD50.
double integral(const std::vector<SpectrumRow>& rows, const std::vector<double>& periods, int c) {
  double sum = 0;
  auto psv = [&](std::size_t k) {
    return c >= 0 ? rows[k].comps[static_cast<std::size_t>(c)].psv
                  : rows[k].rotd.values[0] / circular_frequency(periods[k]);
  };
  for (std::size_t k = 1; k < rows.size(); ++k)
    sum += (psv(k - 1) + psv(k)) * (periods[k] - periods[k - 1]) / 2.0;
  return sum;
}

double geometric_mean(const std::vector<SpectrumRow>& rows, int c) {
  double logs = 0;
  for (const SpectrumRow& r : rows)
    logs += portable::log(c >= 0 ? r.comps[static_cast<std::size_t>(c)].psa : r.rotd.values[0]);
  return portable::exp(logs / static_cast<double>(rows.size()));
}

}  // namespace

std::vector<double> intensity_periods() {
  std::vector<double> t;
  for (int k = 0; k < kIntensityPeriods; ++k) t.push_back((10 + k) / 100.0);
  return t;
}

std::vector<double> average_periods(double t) {
  std::vector<double> p;
  for (int k = 0; k < kAveragePeriods; ++k) p.push_back(0.2 * t + (2.8 * t) * k / (kAveragePeriods - 1));
  return p;
}

SpectralMeasures spectral_measures(const Motion& motion, const SpectraRequest& request, bool pair,
                                   double sa_avg_period) {
  SpectralMeasures m;
  const int comps = static_cast<int>(motion.acc.size());
  SpectraRequest r = request;
  r.dampings = {kIntensityDamping};
  r.percentiles = pair ? std::vector<double>{50} : std::vector<double>{};
  r.geometric_means = false;
  r.periods = intensity_periods();
  const std::vector<SpectrumRow> si_rows = compute_spectra(motion, r);
  for (int c = 0; c < comps; ++c) m.si.push_back(integral(si_rows, r.periods, c));
  if (pair) m.si_rotd50 = integral(si_rows, r.periods, -1);
  if (sa_avg_period > 0) {
    r.periods = average_periods(sa_avg_period);
    const std::vector<SpectrumRow> rows = compute_spectra(motion, r);
    for (int c = 0; c < comps; ++c) m.sa_avg.push_back(geometric_mean(rows, c));
    if (pair) m.sa_avg_rotd50 = geometric_mean(rows, -1);
  }
  return m;
}

}  // namespace rura::analysis
