// Intensity measures read from response spectra at 5 % damping:
//   spectrum intensity (Housner 1952): the integral of PSV over the
//     periods 0.1 s to 2.5 s, by the trapezoidal rule on its own grid of
//     kIntensityPeriods periods 0.01 s apart, cm;
//   Sa_avg(T) (Eads, Miranda and Lignos 2015): the geometric mean of PSA at
//     10 periods equally spaced from 0.2 T to 3 T, cm/s2.
// Per component, and of RotD50 for the horizontal pair.
//   PSV 10 cm/s at every period -> SI = 10 * 2.4 = 24 cm
#pragma once

#include <vector>

#include "analysis/spectra_compute.h"

namespace rura::analysis {

inline constexpr double kIntensityDamping = 0.05;
inline constexpr int kIntensityPeriods = 241;   // 0.10, 0.11, ..., 2.50 s
inline constexpr int kAveragePeriods = 10;

// The grids: 0.1 + 0.01 k, and 0.2 T + (2.8 T / 9) k.
std::vector<double> intensity_periods();
std::vector<double> average_periods(double t);

struct SpectralMeasures {
  std::vector<double> si, sa_avg;         // per component; sa_avg empty without a period
  double si_rotd50 = 0, sa_avg_rotd50 = 0;  // of the pair's RotD50 (with a pair)
};

// `pair`: whether request.horizontals names the two horizontals to rotate.
// sa_avg_period <= 0: no Sa_avg.
SpectralMeasures spectral_measures(const Motion& motion, const SpectraRequest& request, bool pair,
                                   double sa_avg_period);

}  // namespace rura::analysis
