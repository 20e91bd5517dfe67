#include "spectra_cli/spectra_options.h"

#include <algorithm>

#include <cmath>

#include "import/import_record.h"
#include "import/help_text.h"
#include "import/text_scan.h"
#include "import/units.h"
#include "os/os.h"
#include "spectra_cli/horizontal_pair.h"
#include "spectra_cli/number_text.h"
#include "spectra/period_grid.h"
#include "spectra_cli/period_lists.h"

namespace rura::spectra_cli {
namespace {

bool read_file_text(const std::string& name, std::string& content, std::string& error) {
  os::FileContent c = os::read_file(name.c_str());
  if (c.error != 0) {
    error = name + ": " + import::unreadable(c.error);
    return false;
  }
  content = std::move(c.bytes);
  return true;
}

std::string quoted(const std::string& s) { return "\"" + import::shown(s) + "\""; }

}  // namespace

std::string unit_list();

std::string usage_text() {
  return std::string(
    "Usage: rura-spectra [options] FILE... -o OUT\n"
    "Response spectra of a record at any periods and dampings, in double\n"
    "precision: pseudo-spectral and true values per component, the\n"
    "orientation-independent RotD00/50/100 of two horizontals, and intensity\n"
    "measures.\n"
    "\n"
    "FILE: a record in the program's layout, or the files rura-import reads\n"
    "(PEER .AT2, K-NET/KiK-net, COSMOS Volume 2, ESM ASCII, GeoNet .V2A, CSMIP\n"
    "Volume 2, USGS SMC, delimited columns in cm/s2).\n"
    "\n"
    "Options:\n"
    "  -o, --output OUT      the file to write; - for standard output; -o again for\n"
    "                        more files from the same computation\n"
         ) +
         import::help_option("  --periods P", "nga-west2 (default: the " + std::to_string(nga_west2_periods().size()) +
                                                  " periods of the NGA-West2 flatfile, 0.01 s to 20 s), program (the " +
                                                  std::to_string(kPeriodCount) +
                                                  " of rura-vUv, 0.05 s to 15 s by 0.05 s), a list 0.1,0.2,1, "
                                                  "log:START:END:N, or @FILE (one period a line); each from a hundredth of the step to "
                                                  "ten times the duration (or 20 s)", 24) +
         std::string(
    "  --damping LIST        fractions of critical damping, 0 <= h < 1 (default 0.05)\n") +
         import::help_option("  --unit U", unit_list() + " for accelerations (default g; gal is cm/s2); "
                                                            "velocities are in cm/s, displacements in cm", 24) +
         std::string(
    "  --rotd LIST           RotD percentiles, e.g. 0,50,100 (default 50,100 with\n"
    "                        two horizontal components), gmrotd50, gmroti50, or none\n"
    "  --horizontals I,J     the horizontal pair RotD rotates, by number (1,3), name\n"
    "                        (H1,H2 or NS,EW) or azimuth (90,360); default: the\n"
    "                        record's two horizontals of one sensor, as the files\n"
    "                        state them (no RotD without two)\n"
    "  --pair-vertical       let --horizontals name a vertical component\n"
    "  --allow-mixed         join files of different stations or origin times, or\n"
    "                        one direction twice, as rura-import --allow-mixed does\n"
    "  --measures            add PGA, PGV, PGD, Arias intensity, D5-75, D5-95, CAV,\n"
    "                        CAV5 and Housner's spectrum intensity\n"
    "  --sa-avg T            add Sa_avg(T) to the measures: the geometric mean of PSA\n"
    "                        at 10 periods from 0.2 T to 3 T (5 % damping)\n"
    "  --ductility LIST      constant-ductility spectra for these ductilities, e.g.\n"
    "                        2,4,6: the yield strength of a bilinear oscillator\n"
    "  --hardening A         its post-yield stiffness over the elastic (default 0.02)\n"
    "  --ductility-tolerance X  how near the ductility is reached (default 0.01)\n"
    "  --oversample K        interpolate the record band-limited (zero-padded FFT)\n"
    "                        by K = 2, 4 or 8 before the spectra, so peaks between\n"
    "                        samples count at short periods (default: peaks at the\n"
    "                        record's samples); measures use the record as recorded\n"
    "  --format F            csv or json (default: json for OUT ending in .json)\n"
    "  -h, --help            show this help\n"
    "  --version             show the version\n");
}
const char* unit_label(AccUnit unit) {
  switch (unit) {
    case AccUnit::g: return "g";
    case AccUnit::m_s2: return "m/s2";
    case AccUnit::mm_s2: return "mm/s2";
    default: return "cm/s2";
  }
}

double unit_divisor(AccUnit unit) {
  switch (unit) {
    case AccUnit::g: return 980.665;
    case AccUnit::m_s2: return 100.0;
    case AccUnit::mm_s2: return 0.1;
    default: return 1.0;
  }
}

bool ductility_in_range(double mu) { return mu >= 1 && mu <= 100; }
bool hardening_in_range(double a) { return a >= 0 && a <= 1; }
bool ductility_tolerance_in_range(double x) { return x >= 1e-6 && x <= 0.2; }
bool sa_avg_period_in_range(double t) { return t > 0 && t <= 100; }

namespace {
constexpr AccUnit kUnits[] = {AccUnit::g, AccUnit::cm_s2, AccUnit::m_s2, AccUnit::mm_s2};
}  // namespace

// "g, cm/s2, m/s2 or mm/s2"
std::string unit_list() {
  std::string s;
  for (std::size_t k = 0; k < std::size(kUnits); ++k)
    s += std::string(k == 0 ? "" : k + 1 == std::size(kUnits) ? " or " : ", ") + unit_label(kUnits[k]);
  return s;
}

std::span<const AccUnit> all_units() { return kUnits; }

std::optional<AccUnit> unit_named(std::string_view text) {
  const std::optional<import::Unit> u = import::unit_from_text(text);
  if (!u) return std::nullopt;
  switch (*u) {
    case import::Unit::g: return AccUnit::g;
    case import::Unit::m_s2: return AccUnit::m_s2;
    case import::Unit::mm_s2: return AccUnit::mm_s2;
    default: return AccUnit::cm_s2;
  }
}

double to_unit(double cm_s2, AccUnit unit) {
  switch (unit) {
    case AccUnit::g: return cm_s2 / 980.665;
    case AccUnit::m_s2: return cm_s2 / 100.0;
    case AccUnit::mm_s2: return cm_s2 * 10.0;
    default: return cm_s2;
  }
}

std::string parse_options(const std::vector<std::string>& args, Options& o, bool& help,
                          bool& version) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool has_value = false;
    if (name.size() > 2 && name.substr(0, 2) == "--") {
      const std::size_t eq = name.find('=');
      if (eq != std::string::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
        has_value = true;
      }
    }
    auto take = [&](std::string& v) -> bool {
      if (has_value) {
        v = value;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    static constexpr const char* kValued[] = {"-o", "--output", "--periods", "--damping", "--unit",
                                              "--rotd", "--horizontals", "--format", "--kernel",
                                              "--oversample", "--ductility", "--hardening",
                                              "--ductility-tolerance", "--sa-avg"};
    bool valued = false;
    for (const char* v : kValued) valued |= name == v;
    std::string v;
    if (valued && !take(v)) return name + ": a value must follow";
    if (!valued && has_value) return name + ": takes no value";

    if (name == "-h" || name == "--help") {
      help = true;
    } else if (name == "--version") {
      version = true;
    } else if (name == "-o" || name == "--output") {
      for (const std::string& named : o.outputs)
        if (named == v && !v.empty()) return "-o: " + quoted(v) + " is named twice";
      o.outputs.push_back(v);
    } else if (name == "--periods") {
      o.periods_text = v;
    } else if (name == "--damping") {
      std::string bad;
      if (!split_numbers(v, o.dampings, bad)) return "--damping: " + quoted(bad) + " is not a number";
      for (double h : o.dampings)
        if (!(h >= 0 && h < 1)) return "--damping: " + quoted(double_text(h)) + " is out of range (0 <= h < 1)";
    } else if (name == "--unit") {
      if (const std::optional<AccUnit> u = unit_named(v)) o.unit = *u;
      else return "--unit: unknown unit " + quoted(v) + " (" + unit_list() + ")";
    } else if (name == "--rotd") {
      std::vector<double> ps;
      o.gmrotd50 = o.gmroti50 = false;
      if (v != "none") {
        // The geometric-mean measures by name, the percentiles as numbers.
        std::string numbers;
        for (std::size_t at = 0; at <= v.size();) {
          std::size_t end = v.find(',', at);
          if (end == std::string::npos) end = v.size();
          const std::string item = v.substr(at, end - at);
          if (item == kGmrotd50Name) o.gmrotd50 = true;
          else if (item == kGmroti50Name) o.gmroti50 = true;
          else numbers += (numbers.empty() ? "" : ",") + item;
          at = end + 1;
        }
        std::string bad;
        if (!numbers.empty() && !split_numbers(numbers, ps, bad))
          return "--rotd: " + quoted(bad) + " is not a percentile (or gmrotd50, gmroti50)";
        for (double p : ps)
          if (!(p >= 0 && p <= 100 && p == std::floor(p)))
            return "--rotd: " + quoted(v) + " holds a value that is not a whole percentile from 0 to 100";
        // Each percentile once: a column or key per percentile.
        std::vector<double> once;
        for (double p : ps)
          if (std::find(once.begin(), once.end(), p) == once.end()) once.push_back(p);
        ps = std::move(once);
      }
      o.rotd = ps;
    } else if (name == "--horizontals") {
      if (!pair_text_well_formed(v))
        return "--horizontals: " + quoted(v) +
               " is not two different components (numbers from 1, names or azimuths), e.g. 1,2 or NS,EW";
      o.horizontals = v;
    } else if (name == "--pair-vertical") {
      o.pair_vertical = true;
    } else if (name == "--allow-mixed") {
      o.allow_mixed = true;
    } else if (name == "--measures") {
      o.measures = true;
    } else if (name == "--sa-avg") {
      std::vector<double> t;
      std::string bad;
      if (!split_numbers(v, t, bad) || t.size() != 1 || !sa_avg_period_in_range(t[0]))
        return "--sa-avg: " + quoted(v) + " is not one period from 0 to 100 s";
      o.sa_avg_period = t[0];
      o.measures = true;
    } else if (name == "--ductility") {
      std::string bad;
      o.ductilities.clear();
      if (!split_numbers(v, o.ductilities, bad)) return "--ductility: " + quoted(bad) + " is not a number";
      for (double mu : o.ductilities)
        if (!ductility_in_range(mu))
          return "--ductility: " + quoted(double_text(mu)) + " is out of range (1 <= mu <= 100)";
    } else if (name == "--hardening") {
      std::vector<double> a;
      std::string bad;
      if (!split_numbers(v, a, bad) || a.size() != 1 || !hardening_in_range(a[0]))
        return "--hardening: " + quoted(v) + " is not one ratio from 0 to 1";
      o.hardening = a[0];
    } else if (name == "--ductility-tolerance") {
      std::vector<double> a;
      std::string bad;
      if (!split_numbers(v, a, bad) || a.size() != 1 || !ductility_tolerance_in_range(a[0]))
        return "--ductility-tolerance: " + quoted(v) + " is not one fraction from 1e-6 to 0.2";
      o.ductility_tolerance = a[0];
    } else if (name == "--format") {
      if (v == "csv") o.format = OutputFormat::csv;
      else if (v == "json") o.format = OutputFormat::json;
      else return "--format: unknown format " + quoted(v) + " (csv or json)";
    } else if (name == "--kernel") {
      o.kernel = v;
    } else if (name == "--oversample") {
      if (v == "2") o.oversample = 2;
      else if (v == "4") o.oversample = 4;
      else if (v == "8") o.oversample = 8;
      else return "--oversample: " + quoted(v) + " is not a factor the record is interpolated by (2, 4 or 8)";
    } else if (name.size() > 1 && name[0] == '-' && name != "-") {
      return "unknown option " + quoted(name);
    } else {
      o.files.push_back(name);
    }
  }
  if (help || version) return "";
  if (o.files.empty()) return "name a record file";
  if (o.outputs.empty() || std::find(o.outputs.begin(), o.outputs.end(), "") != o.outputs.end())
    return "name the output with -o (- for standard output)";
  const std::string e = read_periods(o.periods_text, o.periods, read_file_text);
  if (!e.empty()) return "--periods: " + e;
  return "";
}

}  // namespace rura::spectra_cli
