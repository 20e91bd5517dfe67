// The numeric core of rura-spectra: from the samples of a record to the
// response spectra of every component at any periods and dampings, the
// orientation-independent RotDnn spectra of two horizontal components, and
// the intensity measures. Samples in, numbers out; no files.
//
// Units: accelerations in cm/s2, velocities in cm/s, displacements in cm,
// periods in s. Double precision throughout.
//
//   Motion m = prepare_motion(0.01, {ns, ew, ud});
//   SpectraRequest r;  r.periods = {0.1, 1.0};  r.dampings = {0.05};
//   r.percentiles = {50, 100};
//   std::vector<SpectrumRow> rows = compute_spectra(m, r);
//   rows[1].comps[0].psa  -> PSA of component 1 at T = 1 s, cm/s2
//   rows[1].rotd.values[0] -> RotD50 of PSA at T = 1 s, cm/s2
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "analysis/ground_motion.h"
#include "analysis/response_kernel.h"
#include "analysis/rotation.h"

namespace rura::analysis {

// A record's components with their ground velocity and displacement.
struct Motion {
  double dt = 0;
  std::vector<std::vector<double>> acc, vel, dis;  // [component][sample]
  std::size_t samples() const { return acc.empty() ? 0 : acc[0].size(); }
};
// The components must be of one length. Without `displacement`, dis stays
// empty (the spectra do not need it; the measures do).
Motion prepare_motion(double dt, std::vector<std::vector<double>> acc, bool displacement = true);

struct SpectraRequest {
  std::vector<double> periods;       // > 0
  std::vector<double> dampings;      // 0 <= h < 1
  std::vector<double> percentiles;   // RotDnn wanted
  bool geometric_means = false;      // GMRotD50 and GMRotI50 wanted (rotation.h, geometric_mean_rotation.h)
  std::array<std::size_t, 2> horizontals{0, 1};
  const ResponseKernel* kernel = nullptr;  // null: the widest this CPU runs
};

// One component at one period and damping; psa = w^2 sd, psv = w sd.
struct ComponentSpectrum {
  double psa = 0, psv = 0, sd = 0, sa = 0, sv = 0, avel = 0;
};

struct SpectrumRow {
  double damping = 0, period = 0;
  std::vector<ComponentSpectrum> comps;
  RotD rotd;  // of PSA; values empty without rotation
  // With geometric_means, of PSA: GMRotD50, and GMRotI50 at the one angle
  // (degrees) chosen over every period of the damping.
  double gmrotd50 = 0, gmroti50 = 0;
  int gmroti50_angle = 0;
};

// Where the time goes, for a timing program: `clock` (supplied by the
// caller, in any unit) is read around each stage and the differences summed.
struct StageTimes {
  double (*clock)() = nullptr;
  double oscillators = 0, rotation = 0;
};

// The rows of one damping, period by period. The horizontal pair runs in
// slices of kSlice periods, each rotated while its orbit trace is fresh.
inline constexpr std::size_t kSlice = 16;
std::vector<SpectrumRow> damping_rows(const Motion& motion, double h, const SpectraRequest& request,
                                      const AngleTable& angles, StageTimes* times = nullptr);

// Every damping, then every period, in the request's order.
std::vector<SpectrumRow> compute_spectra(const Motion& motion, const SpectraRequest& request,
                                         StageTimes* times = nullptr);

// RotDnn of the ground acceleration, velocity and displacement of the
// horizontal pair, as the percentiles asked.
struct GroundRotD {
  RotD acc, vel, dis;
};
GroundRotD ground_rotd(const Motion& motion, const SpectraRequest& request);

// 2 pi / T.
double circular_frequency(double period);

}  // namespace rura::analysis
