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
//   component,pga,pgv,pgd,arias,d5_75,d5_95,cav
// JSON: {"input":..., "record": {"dt", "samples", "duration", "event",
//   "station", "usable_band_hz": [low, high] or null}, "short_periods":
//   {...} (only where some are), "oversample": K (only with --oversample),
//   "columns": {"damping": [...], ...}, "measures": {...}}
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/spectra_compute.h"
#include "spectra_cli/spectra_options.h"

namespace rura::spectra_cli {

struct OutputTables {
  std::vector<std::string> input_files;
  std::string format;                       // of the input
  std::vector<std::string> component_names;
  std::string command;
  AccUnit unit = AccUnit::g;
  std::vector<double> percentiles;           // RotD columns; empty: none
  std::vector<int> horizontals;              // 1-based
  unsigned oversample = 1;                   // spectra of the record interpolated by this factor
  double dt = 0;                             // the record's step, s
  std::size_t samples = 0;
  std::string event, station;                // "" when the record gives none
  std::optional<std::pair<double, double>> band_hz;  // usable band the record states
  std::vector<double> periods, dampings;      // as asked: rows are dampings x periods
  std::vector<analysis::SpectrumRow> rows;
  std::vector<analysis::IntensityMeasures> measures;   // empty without --measures
  std::optional<analysis::GroundRotD> ground_rotd50;   // PGA, PGV, PGD RotD50
};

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
