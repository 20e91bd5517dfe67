// The text rura-spectra writes: one table of spectra (a row per damping and
// period) and, with --measures, one of intensity measures, as CSV or JSON.
// The column names and units are defined here and nowhere else.
//
// CSV: comment lines (#) naming the input, the record's facts (step,
//   samples, duration, event and station where given, the usable band where
//   the record states one), the periods below ten steps of the record (with
//   the --oversample that reaches them), unit, components, the oversampling
//   (with --oversample K), the number of periods and the dampings (rows are
//   dampings x periods), and the command;
//   damping,period,psa_1,psv_1,sd_1,sa_1,sv_1,avel_1,...,rotd50,rotd100,rotd00_angle,rotd100_angle
//   0.05,0.01,0.4312,...
// then, with measures, a blank line and
//   component,pga,pgv,pgd,arias,d5_75,d5_95,cav,cav5,si[,sa_avg]
// then, with --ductility, a blank line and the constant-ductility table
//   damping,period,ductility,cy_1,fy_1,uy_1,umax_1,r_mu_1,psa_y_1,mu_1,excursions_1,...
// JSON: {"input":..., "record": {"dt", "samples", "duration", "event",
//   "station", "usable_band_hz": [low, high] or null}, "short_periods":
//   {...} (only where some are), "oversample": K (only with --oversample),
//   "columns": {"damping": [...], ...}, "measures": {...},
//   "inelastic": {"hardening", "tolerance", "columns": {...}} (with --ductility)}
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/constant_ductility.h"
#include "analysis/spectra_compute.h"
#include "analysis/spectral_measures.h"
#include "import/component_direction.h"
#include "spectra_cli/spectra_options.h"

namespace rura::spectra_cli {

// One row of the constant-ductility table: a damping, a period and a
// ductility, with the result for each component.
struct InelasticRow {
  double damping = 0, period = 0, ductility = 0;
  std::vector<analysis::DuctilityPoint> comps;
};

struct OutputTables {
  std::vector<std::string> input_files;
  std::string format;                       // of the input
  std::vector<std::string> component_names;
  std::string command;
  AccUnit unit = AccUnit::g;
  std::vector<double> percentiles;           // RotD columns; empty: none
  bool gmrotd50 = false, gmroti50 = false;   // their columns
  std::vector<int> horizontals;              // the RotD pair, numbers from 1; empty: none
  std::vector<import::Orientation> pair_orientations;  // of the pair, as the files state them
  std::vector<import::Orientation> orientations;       // of every component
  std::string mixed;                         // what --allow-mixed let differ, or ""
  unsigned oversample = 1;                   // spectra of the record interpolated by this factor
  double dt = 0;                             // the record's step, s
  std::size_t samples = 0;
  std::string event, station;                // "" when the record gives none
  std::optional<std::pair<double, double>> band_hz;  // usable band the record states
  std::vector<double> periods, dampings;      // as asked: rows are dampings x periods
  std::vector<analysis::SpectrumRow> rows;
  std::vector<analysis::IntensityMeasures> measures;   // empty without --measures
  std::optional<analysis::GroundRotD> ground_rotd50;   // PGA, PGV, PGD RotD50
  std::optional<analysis::SpectralMeasures> spectral;  // with the measures: SI, Sa_avg
  double sa_avg_period = 0;                            // 0: no Sa_avg column
  std::vector<InelasticRow> inelastic;                 // empty without --ductility
  double hardening = 0.02, ductility_tolerance = 0.01;
};

// Whether the RotD angles are also given as azimuths from north
// (rotd00_azimuth, rotd100_azimuth): the pair's azimuths are known and at
// right angles.
bool rotd_azimuths(const OutputTables& t);
// The constant-ductility table's columns: damping, period, ductility, then
// per component cy_N, fy_N, uy_N, umax_N, r_mu_N, psa_y_N, mu_N, excursions_N.
std::vector<std::string> inelastic_columns(const OutputTables& t);
// A row's values in that order, fy and psa_y in t.unit:
//   fy 490.3325 cm/s2, unit g -> cy 0.5, fy 0.5, psa_y 0.5, ...
std::vector<double> inelastic_values(const OutputTables& t, const InelasticRow& r);
// The measures table's columns: component, pga, ..., cav, cav5, si[, sa_avg].
std::vector<std::string> measure_columns(const OutputTables& t);

// "rotd00", "rotd50", "rotd100"
std::string rotd_column(double percentile);
std::vector<std::string> spectra_columns(const OutputTables& t);

// True when every spectral value is finite and no measure infinite: what
// may be written.
bool all_finite(const OutputTables& t);
// The periods of the rows below ten steps of the record as computed
// (dt / oversample), where the oscillator's peak can fall between samples:
// step 0.01 s, periods 0.05, 0.1, 0.2 -> {0.05}.
std::vector<double> short_periods(const OutputTables& t);
// The --oversample factor (2, 4 or 8, above the one in use) that brings ten
// steps down to the shortest of them, else 8 (the finest), else 0 (8 in use).
unsigned oversample_for(const OutputTables& t, double shortest);
// The record's duration, (samples - 1) * dt to 12 significant digits.
double duration(const OutputTables& t);

std::string csv_text(const OutputTables& t);
std::string json_text(const OutputTables& t);

}  // namespace rura::spectra_cli
