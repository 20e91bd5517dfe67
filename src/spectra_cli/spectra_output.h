// The text rura-spectra writes: one table of spectra (a row per damping and
// period) and, with --measures, one of intensity measures, as CSV or JSON.
// The column names and units are defined here and nowhere else.
//
// CSV: comment lines (#) naming the input, unit, components, the oversampling
//   (with --oversample K) and the command;
//   damping,period,psa_1,psv_1,sd_1,sa_1,sv_1,avel_1,...,rotd50,rotd100,rotd00_angle,rotd100_angle
//   0.05,0.01,0.4312,...
// then, with measures, a blank line and
//   component,pga,pgv,pgd,arias,d5_75,d5_95,cav
// JSON: {"input":..., "oversample": K (only with --oversample), "columns":
//   {"damping": [...], ...}, "measures": {...}}
#pragma once

#include <optional>
#include <string>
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

std::string csv_text(const OutputTables& t);
std::string json_text(const OutputTables& t);

}  // namespace rura::spectra_cli
