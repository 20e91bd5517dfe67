#include "spectra_cli/spectra_run.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/band_limited.h"
#include "analysis/constant_ductility.h"
#include "analysis/spectra_compute.h"
#include "analysis/spectral_measures.h"
#include "analysis/yield_kernel.h"
#include "import/record_writer.h"
#include "os/os.h"
#include "spectra_cli/horizontal_pair.h"
#include "spectra_cli/period_lists.h"
#include "spectra_cli/record_input.h"
#include "spectra_cli/spectra_options.h"
#include "spectra_cli/spectra_output.h"

#ifndef RURA_VERSION
#define RURA_VERSION "0.1.0"
#endif

namespace rura::spectra_cli {

// Every output or none, standard output among them: see os::write_outputs.
std::string write_all_or_none(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<os::Output> outputs;
  for (const auto& [target, text] : files) {
    os::Output o;
    if (target == "-") o.file = os::standard_output();
    else o.path = target;
    o.bytes = text;
    outputs.push_back(std::move(o));
  }
  const os::OutputFailure f = os::write_outputs(outputs);
  if (f.step == os::OutputStep::none) return "";
  const std::string& target = files[f.index].first;
  return target == "-" ? "cannot write to standard output: " + os::error_text(f.error)
                       : import::output_failure_text(target, f);
}

// The outputs named twice or that cannot be files, refused before the
// record is read.
std::string unwritable_outputs(const std::vector<std::string>& outputs) {
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    const std::string& a = outputs[k];
    if (a != "-" && os::is_folder(a.c_str())) return a + " is a folder; name a file with -o";
    for (std::size_t j = 0; j < k; ++j) {
      const std::string& b = outputs[j];
      if ((a == "-") != (b == "-")) continue;
      if (a == "-" || os::same_file(a.c_str(), b.c_str()))
        return "-o " + a + (a == b ? " is named twice" : " names the same file as -o " + b) +
               "; name each output once";
    }
  }
  return "";
}

std::vector<InelasticRow> inelastic_rows(const analysis::Motion& motion, const Options& o) {
  std::vector<InelasticRow> rows;
  for (double h : o.dampings) {
    analysis::DuctilityRequest r;
    r.damping = h;
    r.alpha = o.hardening;
    r.targets = o.ductilities;
    r.tolerance = o.ductility_tolerance;
    // --kernel names the yield kernel too (every one gives the same numbers).
    if (!o.kernel.empty()) r.kernel = analysis::find_yield_kernel(o.kernel);
    const std::size_t first = rows.size();
    for (double period : o.periods)
      for (double mu : o.ductilities) rows.push_back({h, period, mu, {}});
    for (const auto& acc : motion.acc) {
      const auto points = analysis::constant_ductility(acc, motion.dt, o.periods, r);  // [period][target]
      for (std::size_t k = 0; k < points.size(); ++k)
        for (std::size_t j = 0; j < points[k].size(); ++j)
          rows[first + k * o.ductilities.size() + j].comps.push_back(points[k][j]);
    }
  }
  return rows;
}

int run_spectra(const std::vector<std::string>& args, std::string& out, std::string& err) {
  return run_spectra(args, out, err, [](const std::vector<std::string>& files, bool allow_mixed) {
    return load_record(files, allow_mixed);
  });
}

int run_spectra(const std::vector<std::string>& args, std::string& out, std::string& err,
                const RecordLoader& load, const OutputWriter& write) {
  Options o;
  bool help = false, version = false;
  const std::string usage = parse_options(args, o, help, version);
  if (!usage.empty()) {
    err += "rura-spectra: " + usage + "\n";
    return kBadUsage;
  }
  if (help) {
    out += usage_text();
    return kDone;
  }
  if (version) {
    out += "rura-spectra " RURA_VERSION "\n";
    return kDone;
  }
  // Never an input as an output, however it is named ("./in.txt", "in.txt", a link).
  for (const auto& f : o.files)
    for (const auto& output : o.outputs)
      if (output != "-" && (f == output || os::same_file(output.c_str(), f.c_str()))) {
        err += "rura-spectra: the output " + output + " is an input file; name another with -o\n";
        return kBadUsage;
      }
  if (const std::string refused = unwritable_outputs(o.outputs); !refused.empty()) {
    err += "rura-spectra: " + refused + "\n";
    return kBadUsage;
  }
  analysis::SpectraRequest request;
  if (!o.kernel.empty()) {
    request.kernel = analysis::find_response_kernel(o.kernel);
    if (!request.kernel) {
      err += "rura-spectra: --kernel: no kernel \"" + o.kernel + "\" runs here\n";
      return kBadUsage;
    }
  }

  LoadResult loaded = load(o.files, o.allow_mixed);
  if (!loaded.ok) {
    err += "rura-spectra: " + loaded.error + "\n";
    return kBadInput;
  }
  LoadedRecord& rec = loaded.record;
  const std::size_t comps = rec.acc.size();
  const std::string periods_fault = period_bounds_fault(o.periods, rec.dt, rec.acc[0].size());
  if (!periods_fault.empty()) {
    err += "rura-spectra: --periods: " + periods_fault + "\n";
    return kBadUsage;
  }
  // The pair RotD rotates: the record's two horizontals, or the ones named
  // (a pair this record cannot give is a mistake of the command line).
  const PairChoice choice = choose_pair(o.horizontals, rec.names, rec.orientations, o.pair_vertical);
  if (!choice.error.empty()) {
    err += "rura-spectra: --horizontals: " + choice.error + "\n";
    return kBadUsage;
  }
  const bool pair = choice.pair.has_value();
  if (((o.rotd && !o.rotd->empty()) || o.gmrotd50 || o.gmroti50) && !pair) {
    std::size_t horizontal = 0;
    for (const auto& c : rec.orientations) horizontal += c.direction == import::Direction::horizontal;
    err += "rura-spectra: --rotd: needs two horizontal components; the record has " +
           (comps == 1 ? std::string("one component") :
            std::to_string(comps) + " components, " + std::to_string(horizontal) + " of them horizontal") +
           " (name a pair with --horizontals)\n";
    return kBadInput;
  }
  request.periods = o.periods;
  request.dampings = o.dampings;
  request.percentiles = o.rotd ? *o.rotd : (pair ? std::vector<double>{50, 100} : std::vector<double>{});
  request.geometric_means = pair && (o.gmrotd50 || o.gmroti50);
  if (pair) request.horizontals = {(*choice.pair)[0], (*choice.pair)[1]};

  // With --oversample the spectra come from the record interpolated by K;
  // the measures always from the record as recorded.
  std::optional<analysis::Motion> interpolated;
  if (o.oversample > 1) {
    std::vector<std::vector<double>> fine;
    const analysis::BandLimitedInterpolator interpolate(rec.acc.empty() ? 0 : rec.acc[0].size(), o.oversample);
    for (const auto& a : rec.acc) fine.push_back(interpolate(a));
    interpolated = analysis::prepare_motion(rec.dt / o.oversample, std::move(fine), false);
  }
  const std::size_t samples = rec.acc[0].size();
  const analysis::Motion motion = analysis::prepare_motion(rec.dt, std::move(rec.acc), o.measures);
  OutputTables t;
  t.input_files = o.files;
  t.format = rec.format;
  t.component_names = rec.names;
  t.command = "rura-spectra";
  for (const auto& a : args) t.command += " " + a;
  t.unit = o.unit;
  t.percentiles = request.percentiles;
  t.gmrotd50 = request.geometric_means && o.gmrotd50;
  t.gmroti50 = request.geometric_means && o.gmroti50;
  if (pair) {
    t.horizontals = {static_cast<int>((*choice.pair)[0] + 1), static_cast<int>((*choice.pair)[1] + 1)};
    t.pair_orientations = {rec.orientations[(*choice.pair)[0]], rec.orientations[(*choice.pair)[1]]};
  }
  t.orientations = rec.orientations;
  t.mixed = rec.mixed;
  t.oversample = o.oversample;
  t.periods = request.periods;
  t.dampings = request.dampings;
  t.dt = rec.dt;
  t.samples = samples;
  t.event = rec.event;
  t.station = rec.station;
  if (rec.band) t.band_hz = std::pair{rec.band->low_hz, rec.band->high_hz};
  const analysis::Motion& spectra_motion = interpolated ? *interpolated : motion;
  t.rows = analysis::compute_spectra(spectra_motion, request);
  if (!o.ductilities.empty()) t.inelastic = inelastic_rows(spectra_motion, o);
  t.hardening = o.hardening;
  t.ductility_tolerance = o.ductility_tolerance;
  if (o.measures) {
    for (std::size_t c = 0; c < comps; ++c)
      t.measures.push_back(
          analysis::intensity_measures(motion.acc[c], motion.vel[c], motion.dis[c], motion.dt));
    if (pair) {
      analysis::SpectraRequest r50 = request;
      r50.percentiles = {50};
      t.ground_rotd50 = analysis::ground_rotd(motion, r50);
    }
    t.spectral = analysis::spectral_measures(motion, request, pair, o.sa_avg_period);
    t.sa_avg_period = o.sa_avg_period;
  }

  // Within the bounds every value is finite; a value that is not would be
  // a number the engineer cannot use, written as if it were one.
  if (!all_finite(t)) {
    err += "rura-spectra: the record gives values beyond double precision at these periods; nothing written\n";
    return kBadInput;
  }

  // Each output in the format --format names, else the one its name says.
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& output : o.outputs) {
    const bool json = o.format == OutputFormat::json ||
                      (o.format == OutputFormat::automatic && output.size() >= 5 &&
                       output.substr(output.size() - 5) == ".json");
    files.emplace_back(output, json ? json_text(t) : csv_text(t));
  }
  const std::string error = write(files);
  if (!error.empty()) {
    err += "rura-spectra: " + error + "\n";
    return kBadInput;
  }
  for (const std::string& note : loaded.notes) err += "rura-spectra: note: " + note + "\n";
  return kDone;
}

}  // namespace rura::spectra_cli
