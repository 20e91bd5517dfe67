// The rura-spectra command: options, reading the record, computing, and
// writing every output or none, so that a failed run leaves no file
// half-written and replaces none. Everything but the process itself, so that tests can run it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/spectra_compute.h"
#include "spectra_cli/record_input.h"
#include "spectra_cli/spectra_options.h"
#include "spectra_cli/spectra_output.h"

namespace rura::spectra_cli {

constexpr int kDone = 0;
constexpr int kBadInput = 1;
constexpr int kBadUsage = 2;

// Writes each (target, text), "-" for standard output, every one or none
// (os::write_outputs). "" or the message.
std::string write_all_or_none(const std::vector<std::pair<std::string, std::string>>& files);

// The constant-ductility table of --ductility: every damping, period and
// ductility of `o`, in the order asked, each with every component of
// `motion` (o.hardening, o.ductility_tolerance). The Python module calls it too.
std::vector<InelasticRow> inelastic_rows(const analysis::Motion& motion, const Options& o);

// args: the command-line arguments without the program name. `out` and
// `err` receive what the command says on standard output (its help and
// version) and standard error; the spectra themselves, "-" included, are
// written by write_all_or_none.
int run_spectra(const std::vector<std::string>& args, std::string& out, std::string& err);

// The same with the record files read by `load` (load_record_texts for
// files held in memory, as the fuzz target does) and the outputs handed to
// `write` ("" or the message, as write_all_or_none gives; a stand-in that
// keeps them in memory writes nothing).
// `allow_mixed`: as --allow-mixed asks.
using RecordLoader = std::function<LoadResult(const std::vector<std::string>& files, bool allow_mixed)>;
using OutputWriter = std::function<std::string(const std::vector<std::pair<std::string, std::string>>& files)>;
int run_spectra(const std::vector<std::string>& args, std::string& out, std::string& err,
                const RecordLoader& load, const OutputWriter& write = write_all_or_none);

}  // namespace rura::spectra_cli
