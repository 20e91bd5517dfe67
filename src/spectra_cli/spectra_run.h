// The rura-spectra command: options, reading the record, computing, and
// writing one file through a temporary one, so that a failed run leaves no
// file. Everything but the process itself, so that tests can run it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "spectra_cli/record_input.h"

namespace rura::spectra_cli {

constexpr int kDone = 0;
constexpr int kBadInput = 1;
constexpr int kBadUsage = 2;

// Writes `text` to `target` through `target`.partial and a rename: target
// is either untouched or complete. "" or the message.
std::string write_replacing(const std::string& target, const std::string& text);

// args: the command-line arguments without the program name. `out` and
// `err` receive what goes to standard output and standard error.
int run_spectra(const std::vector<std::string>& args, std::string& out, std::string& err);

// The same with the record files read by `load` (load_record_texts for
// files held in memory, as the fuzz target does).
// `allow_mixed`: as --allow-mixed asks.
using RecordLoader = std::function<LoadResult(const std::vector<std::string>& files, bool allow_mixed)>;
int run_spectra(const std::vector<std::string>& args, std::string& out, std::string& err,
                const RecordLoader& load);

}  // namespace rura::spectra_cli
