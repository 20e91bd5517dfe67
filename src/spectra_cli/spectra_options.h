// The command line of rura-spectra, read into one structure.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

namespace rura::spectra_cli {

// What --help prints; its lists of units and counts of periods come from
// their tables.
std::string usage_text();
// "g, cm/s2, m/s2 or mm/s2": what --unit lists.
std::string unit_list();

enum class AccUnit { g, cm_s2, m_s2, mm_s2 };
enum class OutputFormat { automatic, csv, json };

struct Options {
  std::vector<std::string> files;
  std::vector<std::string> outputs;    // each -o, in order; "-": standard output
  std::string periods_text = "nga-west2";
  std::vector<double> periods;
  std::vector<double> dampings{0.05};
  AccUnit unit = AccUnit::g;
  std::optional<std::vector<double>> rotd;  // unset: 50,100 where two horizontals; empty: none
  bool gmrotd50 = false, gmroti50 = false;  // --rotd gmrotd50, gmroti50
  std::string horizontals;             // --horizontals as given ("1,3", "H1,H2", "NS,EW", "90,360"); "": by direction
  bool pair_vertical = false;          // --pair-vertical: the pair may hold the vertical
  bool allow_mixed = false;            // --allow-mixed: join as rura-import --allow-mixed does
  bool measures = false;
  double sa_avg_period = 0;            // --sa-avg T (with the measures); 0: none
  std::vector<double> ductilities;     // --ductility: constant-ductility spectra; empty: none
  double hardening = 0.02;             // --hardening: post-yield stiffness over elastic
  double ductility_tolerance = 0.01;   // --ductility-tolerance: on mu, relative
  unsigned oversample = 1;             // --oversample K: spectra of the record interpolated by K
  OutputFormat format = OutputFormat::automatic;
  std::string kernel;                  // --kernel NAME (tests, timing)
};

// The ranges the inelastic and Sa_avg options take (the command and the
// module check by these): a ductility 1 <= mu <= 100, a hardening ratio
// 0 <= a <= 1, a tolerance on mu 1e-6 <= x <= 0.2, an Sa_avg period
// 0 < T <= 100 s. NaN is in none.
bool ductility_in_range(double mu);
bool hardening_in_range(double a);
bool ductility_tolerance_in_range(double x);
bool sa_avg_period_in_range(double t);

// The geometric-mean measures --rotd takes by name beside the percentiles.
inline constexpr const char* kGmrotd50Name = "gmrotd50";
inline constexpr const char* kGmroti50Name = "gmroti50";

// Reads the arguments (without the program name); "" on success, else one
// line naming the option: {"--damping", "1"} ->
// "--damping: \"1\" is out of range (0 <= h < 1)".
std::string parse_options(const std::vector<std::string>& args, Options& o, bool& help,
                          bool& version);

// "g", "cm/s2", "m/s2", "mm/s2"
const char* unit_label(AccUnit unit);
// The unit --unit names: any spelling rura-import reads ("g", "gal",
// "cm/s2", "mm/s2", "m/s^2" ...); nullopt for another text.
std::optional<AccUnit> unit_named(std::string_view text);
// Every unit, in the order the help lists them (g first, the default).
std::span<const AccUnit> all_units();
// A value in cm/s2 in the unit: x / 980.665 for g, x / 100 for m/s2, x for
// cm/s2, x * 10 for mm/s2.
double to_unit(double cm_s2, AccUnit unit);
// cm/s2 in the unit: 980.665 for g, 100 for m/s2, 1 for cm/s2.
double unit_divisor(AccUnit unit);

}  // namespace rura::spectra_cli
