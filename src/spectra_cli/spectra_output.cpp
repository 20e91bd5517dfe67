#include "spectra_cli/spectra_output.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "import/record_description.h"
#include "import/text_scan.h"
#include "spectra_cli/horizontal_pair.h"
#include "spectra_cli/number_text.h"
#include "textio/decimal_scan.h"

namespace rura::spectra_cli {
namespace {

constexpr const char* kPerComponent[] = {"psa", "psv", "sd", "sa", "sv", "avel"};
constexpr const char* kMeasureColumns[] = {"pga", "pgv", "pgd", "arias", "d5_75", "d5_95", "cav", "cav5", "si"};
constexpr const char* kInelasticColumns[] = {"cy", "fy", "uy", "umax", "r_mu", "psa_y", "mu", "excursions"};

// "1 (H1)", "3 (H2, azimuth 90 deg)": member k of the RotD pair.
std::string pair_member(const OutputTables& t, std::size_t k) {
  const int number = t.horizontals[k];
  std::string s = std::to_string(number) + " (" + t.component_names[static_cast<std::size_t>(number - 1)];
  if (k < t.pair_orientations.size() && t.pair_orientations[k].azimuth)
    s += ", azimuth " + double_text(*t.pair_orientations[k].azimuth) + " deg";
  return s + ")";
}

// A row's values in the order of spectra_columns(), in the output unit.
std::vector<double> row_values(const OutputTables& t, const analysis::SpectrumRow& r) {
  std::vector<double> v{r.damping, r.period};
  for (const auto& c : r.comps) {
    const double x[] = {to_unit(c.psa, t.unit), c.psv, c.sd, to_unit(c.sa, t.unit), c.sv, c.avel};
    v.insert(v.end(), std::begin(x), std::end(x));
  }
  if (!t.percentiles.empty()) {
    for (double x : r.rotd.values) v.push_back(to_unit(x, t.unit));
    v.push_back(r.rotd.angle_min);
    v.push_back(r.rotd.angle_max);
    if (rotd_azimuths(t)) {
      const import::Orientation& a = t.pair_orientations[0];
      const import::Orientation& b = t.pair_orientations[1];
      v.push_back(*azimuth_of_angle(a, b, r.rotd.angle_min));
      v.push_back(*azimuth_of_angle(a, b, r.rotd.angle_max));
    }
  }
  if (t.gmrotd50) v.push_back(to_unit(r.gmrotd50, t.unit));
  if (t.gmroti50) {
    v.push_back(to_unit(r.gmroti50, t.unit));
    v.push_back(r.gmroti50_angle);
  }
  return v;
}

// Measure rows: per component, then the RotD50 row; absent values are NaN.
std::vector<std::pair<std::string, std::vector<double>>> measure_rows(const OutputTables& t) {
  std::vector<std::pair<std::string, std::vector<double>>> rows;
  for (std::size_t c = 0; c < t.measures.size(); ++c) {
    const auto& m = t.measures[c];
    std::vector<double> v{to_unit(m.pga, t.unit), m.pgv, m.pgd, m.arias, m.d5_75, m.d5_95, m.cav, m.cav5};
    v.push_back(t.spectral ? t.spectral->si[c] : 0.0);
    if (t.sa_avg_period > 0) v.push_back(to_unit(t.spectral->sa_avg[c], t.unit));
    rows.push_back({std::to_string(c + 1), v});
  }
  if (t.ground_rotd50) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> v{to_unit(t.ground_rotd50->acc.values[0], t.unit), t.ground_rotd50->vel.values[0],
                          t.ground_rotd50->dis.values[0], nan, nan, nan, nan, nan};
    v.push_back(t.spectral ? t.spectral->si_rotd50 : nan);
    if (t.sa_avg_period > 0) v.push_back(to_unit(t.spectral->sa_avg_rotd50, t.unit));
    rows.push_back({"rotd50", v});
  }
  return rows;
}

// JSON strings as rura-import's --describe writes them (a byte that is not
// UTF-8 as its printable escape, so that the file stays JSON).
using import::json_string;

std::string json_number(double v) { return v == v ? double_text(v) : "null"; }

// What the constant-ductility table holds, and the rows whose ductility
// stayed outside the tolerance.
std::string inelastic_note(const OutputTables& t) {
  std::string out = "# inelastic: bilinear oscillator (kinematic hardening, post-yield stiffness " +
                    double_text(t.hardening) +
                    " of the elastic, viscous damping on the elastic stiffness) from rest; for each "
                    "ductility the largest yield strength whose peak displacement is that ductility "
                    "times the yield displacement, within " + double_text(100 * t.ductility_tolerance) +
                    " %; cy = fy / g; fy and psa_y (w^2 uy) in " + unit_label(t.unit) +
                    "; uy and umax in cm; r_mu = elastic strength / fy; mu the ductility reached; "
                    "excursions into yielding\n";
  if (t.hardening == 0)
    out += "# inelastic: hardening 0 (elastic-perfectly plastic): several strengths can give one "
           "ductility, and its peak displacement can change much with the strength\n";
  std::size_t missed = 0;
  for (const InelasticRow& r : t.inelastic)
    for (const analysis::DuctilityPoint& p : r.comps) missed += !p.converged;
  if (missed)
    out += "# inelastic: " + std::to_string(missed) + " value" + (missed == 1 ? "" : "s") +
           " did not reach the tolerance; their mu column says how near they came\n";
  return out;
}

// The record's facts, one comment line each.
std::string record_lines(const OutputTables& t) {
  std::string out = "# step: " + double_text(t.dt) + " s\n# samples: " + std::to_string(t.samples) +
                    "\n# duration: " + double_text(duration(t)) + " s\n";
  // What the file states, printable: a CR or a line end stays in its line.
  if (!t.event.empty()) out += "# event: " + import::printable(t.event) + "\n";
  if (!t.station.empty()) out += "# station: " + import::printable(t.station) + "\n";
  if (t.band_hz)
    out += "# usable band: " + double_text(t.band_hz->first) + " to " + double_text(t.band_hz->second) +
           " Hz, as the record states\n";
  const std::vector<double> short_ones = short_periods(t);
  if (!short_ones.empty()) {
    const double below = 10 * t.dt / t.oversample;
    out += "# short periods: " + std::to_string(short_ones.size()) + " period" +
           (short_ones.size() == 1 ? "" : "s") + ", " + double_text(short_ones.front()) +
           (short_ones.size() == 1 ? "" : " to " + double_text(short_ones.back())) +
           " s, lie below ten steps of the record (" + double_text(below) +
           " s): peaks between samples are missed there; ";
    const unsigned k = oversample_for(t, short_ones.front());
    out += k != 0 ? "--oversample " + std::to_string(k) + " lowers that limit to " +
                        double_text(10 * t.dt / k) + " s\n"
                  : "no --oversample lowers that limit further\n";
  }
  return out;
}

// How many periods and which dampings the table holds, so that a table cut
// short is seen: it has (dampings x periods) rows.
std::string periods_lines(const OutputTables& t) {
  std::string out = "# periods: " + std::to_string(t.periods.size());
  if (!t.periods.empty())
    out += ", " + double_text(*std::min_element(t.periods.begin(), t.periods.end())) + " to " +
           double_text(*std::max_element(t.periods.begin(), t.periods.end())) + " s";
  out += "\n# dampings:";
  for (std::size_t k = 0; k < t.dampings.size(); ++k) out += (k ? ", " : " ") + double_text(t.dampings[k]);
  return out + "\n";
}

}  // namespace

// A constant-ductility row's values in the order of inelastic_columns().
std::vector<double> inelastic_values(const OutputTables& t, const InelasticRow& r) {
  std::vector<double> v{r.damping, r.period, r.ductility};
  for (const analysis::DuctilityPoint& p : r.comps) {
    const double x[] = {p.fy / analysis::kGravityCm, to_unit(p.fy, t.unit), p.uy, p.umax, p.r_mu, to_unit(p.fy, t.unit), p.mu,
                        static_cast<double>(p.excursions)};
    v.insert(v.end(), std::begin(x), std::end(x));
  }
  return v;
}

bool all_finite(const OutputTables& t) {
  for (const auto& r : t.rows)
    for (double x : row_values(t, r))
      if (!std::isfinite(x)) return false;
  // Among the measures NaN stands for a value that does not exist (the
  // durations of a component without motion, the RotD50 row's integrals).
  for (const auto& [name, values] : measure_rows(t))
    for (double x : values)
      if (std::isinf(x)) return false;
  return true;
}

std::vector<double> short_periods(const OutputTables& t) {
  std::vector<double> periods;
  const double below = 10 * t.dt / t.oversample;
  for (const auto& r : t.rows)
    if (r.period < below && (periods.empty() || periods.back() < r.period)) periods.push_back(r.period);
  return periods;
}

unsigned oversample_for(const OutputTables& t, double shortest) {
  for (unsigned k : {2u, 4u, 8u})
    if (k > t.oversample && 10 * t.dt / k <= shortest) return k;
  return t.oversample < 8 ? 8 : 0;
}

double duration(const OutputTables& t) {
  // (n - 1) * dt to 12 significant digits: 10200 samples at 0.01 s last 101.99 s.
  return decimal::round_to_digits(static_cast<double>(t.samples - 1) * t.dt, 12);
}

bool rotd_azimuths(const OutputTables& t) {
  return !t.percentiles.empty() && t.pair_orientations.size() == 2 &&
         azimuth_of_angle(t.pair_orientations[0], t.pair_orientations[1], 0).has_value();
}

std::string rotd_column(double percentile) {
  char text[16];
  std::snprintf(text, sizeof text, "rotd%02d", static_cast<int>(percentile));
  return text;
}

std::vector<std::string> measure_columns(const OutputTables& t) {
  std::vector<std::string> cols{"component"};
  cols.insert(cols.end(), std::begin(kMeasureColumns), std::end(kMeasureColumns));
  if (t.sa_avg_period > 0) cols.push_back("sa_avg");
  return cols;
}

std::vector<std::string> inelastic_columns(const OutputTables& t) {
  std::vector<std::string> cols{"damping", "period", "ductility"};
  const std::size_t comps = t.inelastic.empty() ? 0 : t.inelastic[0].comps.size();
  for (std::size_t c = 0; c < comps; ++c)
    for (const char* q : kInelasticColumns) cols.push_back(std::string(q) + "_" + std::to_string(c + 1));
  return cols;
}

std::vector<std::string> spectra_columns(const OutputTables& t) {
  std::vector<std::string> cols{"damping", "period"};
  for (std::size_t c = 0; c < t.component_names.size(); ++c)
    for (const char* q : kPerComponent) cols.push_back(std::string(q) + "_" + std::to_string(c + 1));
  if (!t.percentiles.empty()) {
    for (double p : t.percentiles) cols.push_back(rotd_column(p));
    cols.push_back("rotd00_angle");
    cols.push_back("rotd100_angle");
    if (rotd_azimuths(t)) {
      cols.push_back("rotd00_azimuth");
      cols.push_back("rotd100_azimuth");
    }
  }
  if (t.gmrotd50) cols.push_back("gmrotd50");
  if (t.gmroti50) {
    cols.push_back("gmroti50");
    cols.push_back("gmroti50_angle");
  }
  return cols;
}

std::string csv_text(const OutputTables& t) {
  std::string out = "# rura-spectra\n# input: ";
  // Names and the command printable, so that each comment stays one line.
  for (std::size_t i = 0; i < t.input_files.size(); ++i)
    out += (i ? ", " : "") + import::printable(t.input_files[i]);
  out += " (" + t.format + ")\n" + record_lines(t) + "# components:";
  for (std::size_t c = 0; c < t.component_names.size(); ++c)
    out += (c ? ", " : " ") + std::to_string(c + 1) + " = " + import::printable(t.component_names[c]);
  out += "\n" + periods_lines(t) + "# unit: psa, sa in " + std::string(unit_label(t.unit)) +
         "; psv, sv, avel in cm/s; sd in cm; period in s; damping as a fraction of critical\n";
  if (!t.percentiles.empty()) {
    out += "# rotd: percentiles of psa over angles 0..179 deg from component " + pair_member(t, 0) +
           " towards component " + pair_member(t, 1) + "; angles in degrees";
    if (rotd_azimuths(t)) out += "; azimuths in degrees from north, 0..179";
    out += "\n";
  }
  if (!t.mixed.empty()) out += "# " + t.mixed + "\n";
  if (t.oversample > 1)
    out += "# oversample: spectra of the record interpolated band-limited (zero-padded FFT) by " +
           std::to_string(t.oversample) + ", step dt/" + std::to_string(t.oversample) +
           "; measures from the record as recorded\n";
  if (t.gmrotd50 || t.gmroti50)
    out += "# gmrot: geometric mean of psa of the pair rotated to theta and theta + 90 deg, theta 0..89 "
           "deg from component " + pair_member(t, 0) +
           "; gmrotd50 its median per period, gmroti50 at the one angle (gmroti50_angle) nearest "
           "gmrotd50 over every period of the damping\n";
  if (!t.measures.empty()) {
    out += "# measures: pga in " + std::string(unit_label(t.unit)) +
           ", pgv in cm/s, pgd in cm (trapezoidal integration, no baseline correction), arias in m/s, "
           "d5_75 and d5_95 in s, cav in cm/s, cav5 in cm/s (samples below 5 cm/s2 count as 0), "
           "si in cm (integral of psv from 0.1 to 2.5 s at 5 %)";
    if (t.sa_avg_period > 0)
      out += ", sa_avg in " + std::string(unit_label(t.unit)) + " (geometric mean of psa at 5 % at 10 periods from " +
             double_text(0.2 * t.sa_avg_period) + " to " + double_text(3 * t.sa_avg_period) + " s)";
    out += "\n";
  }
  if (!t.inelastic.empty()) out += inelastic_note(t);
  out += "# command: " + import::printable(t.command) + "\n";
  const auto cols = spectra_columns(t);
  for (std::size_t i = 0; i < cols.size(); ++i) out += (i ? "," : "") + cols[i];
  out += "\n";
  out.reserve(out.size() + t.rows.size() * 24 * (cols.size() + 1));
  for (const auto& r : t.rows) {
    const auto v = row_values(t, r);
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i) out += ',';
      append_double_text(out, v[i]);
    }
    out += '\n';
  }
  if (!t.measures.empty()) {
    out += "\n";
    const auto cols = measure_columns(t);
    for (std::size_t i = 0; i < cols.size(); ++i) out += (i ? "," : "") + cols[i];
    out += "\n";
    for (const auto& [name, v] : measure_rows(t)) {
      out += name;
      for (double x : v) out += "," + (x == x ? double_text(x) : std::string());
      out += "\n";
    }
  }
  if (!t.inelastic.empty()) {
    out += "\n";
    const auto cols = inelastic_columns(t);
    for (std::size_t i = 0; i < cols.size(); ++i) out += (i ? "," : "") + cols[i];
    out += "\n";
    for (const InelasticRow& r : t.inelastic) {
      const auto v = inelastic_values(t, r);
      for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + double_text(v[i]);
      out += "\n";
    }
  }
  return out;
}

std::string json_text(const OutputTables& t) {
  std::string out = "{\n  \"input\": [";
  for (std::size_t i = 0; i < t.input_files.size(); ++i)
    out += (i ? ", " : "") + json_string(t.input_files[i]);
  out += "],\n  \"format\": " + json_string(t.format) + ",\n  \"components\": [";
  for (std::size_t c = 0; c < t.component_names.size(); ++c)
    out += (c ? ", " : "") + json_string(t.component_names[c]);
  out += "],\n  \"record\": {\"dt\": " + double_text(t.dt) + ", \"samples\": " + std::to_string(t.samples) +
         ", \"duration\": " + double_text(duration(t)) +
         ", \"event\": " + json_string(t.event) + ", \"station\": " + json_string(t.station) +
         ", \"usable_band_hz\": " +
         (t.band_hz ? "[" + double_text(t.band_hz->first) + ", " + double_text(t.band_hz->second) + "]"
                    : std::string("null")) +
         "},\n";
  if (const std::vector<double> short_ones = short_periods(t); !short_ones.empty()) {
    // Below ten steps the oscillator's peak can fall between samples.
    out += "  \"short_periods\": {\"below\": " + double_text(10 * t.dt / t.oversample) + ", \"periods\": [";
    for (std::size_t k = 0; k < short_ones.size(); ++k) out += (k ? ", " : "") + double_text(short_ones[k]);
    const unsigned k = oversample_for(t, short_ones.front());
    out += "], \"oversample\": " + (k != 0 ? std::to_string(k) : std::string("null")) + "},\n";
  }
  out += "  \"unit\": {\"acceleration\": " + json_string(unit_label(t.unit)) +
         ", \"velocity\": \"cm/s\", \"displacement\": \"cm\"},\n";
  if (!t.percentiles.empty()) {
    out += "  \"horizontals\": [" + std::to_string(t.horizontals[0]) + ", " +
           std::to_string(t.horizontals[1]) + "],\n";
    // The pair by name and azimuth (null where the files state none).
    out += "  \"horizontal_pair\": {\"names\": [";
    for (int k = 0; k < 2; ++k)
      out += (k ? ", " : "") + json_string(t.component_names[static_cast<std::size_t>(t.horizontals[static_cast<std::size_t>(k)] - 1)]);
    out += "], \"azimuths\": [";
    for (std::size_t k = 0; k < 2; ++k)
      out += (k ? ", " : "") + (t.pair_orientations[k].azimuth ? double_text(*t.pair_orientations[k].azimuth) : std::string("null"));
    out += "]},\n";
  }
  if (!t.mixed.empty()) out += "  \"mixed\": " + json_string(t.mixed) + ",\n";
  if (t.oversample > 1)  // spectra of the record interpolated by this factor
    out += "  \"oversample\": " + std::to_string(t.oversample) + ",\n";
  out += "  \"command\": " + json_string(t.command) + ",\n  \"columns\": {\n";
  const auto cols = spectra_columns(t);
  std::vector<std::vector<double>> values;
  for (const auto& r : t.rows) values.push_back(row_values(t, r));
  for (std::size_t i = 0; i < cols.size(); ++i) {
    out += "    " + json_string(cols[i]) + ": [";
    for (std::size_t k = 0; k < values.size(); ++k) out += (k ? ", " : "") + json_number(values[k][i]);
    out += i + 1 < cols.size() ? "],\n" : "]\n";
  }
  out += "  }";
  if (!t.measures.empty()) {
    const auto rows = measure_rows(t);
    out += ",\n  \"measures\": {\n    \"component\": [";
    for (std::size_t k = 0; k < rows.size(); ++k) out += (k ? ", " : "") + json_string(rows[k].first);
    out += "]";
    const auto cols = measure_columns(t);
    for (std::size_t i = 0; i + 1 < cols.size(); ++i) {
      out += ",\n    " + json_string(cols[i + 1]) + ": [";
      for (std::size_t k = 0; k < rows.size(); ++k)
        out += (k ? ", " : "") + json_number(rows[k].second[i]);
      out += "]";
    }
    out += "\n  }";
  }
  if (!t.inelastic.empty()) {
    out += ",\n  \"inelastic\": {\"hardening\": " + double_text(t.hardening) +
           ", \"tolerance\": " + double_text(t.ductility_tolerance) + ", \"columns\": {\n";
    const auto cols = inelastic_columns(t);
    std::vector<std::vector<double>> values;
    for (const InelasticRow& r : t.inelastic) values.push_back(inelastic_values(t, r));
    for (std::size_t i = 0; i < cols.size(); ++i) {
      out += "    " + json_string(cols[i]) + ": [";
      for (std::size_t k = 0; k < values.size(); ++k) out += (k ? ", " : "") + json_number(values[k][i]);
      out += i + 1 < cols.size() ? "],\n" : "]\n";
    }
    out += "  }}";
  }
  return out + "\n}\n";
}

}  // namespace rura::spectra_cli
