// The rura-spectra command: options, reading the record, computing, and
// writing every output or none, so that a failed run leaves no file
// half-written and replaces none. Everything but the process itself, so that tests can run it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rura::spectra_cli {

constexpr int kDone = 0;
constexpr int kBadInput = 1;
constexpr int kBadUsage = 2;

// Writes each (target, text), "-" for standard output, every one or none
// (os::write_outputs). "" or the message.
std::string write_all_or_none(const std::vector<std::pair<std::string, std::string>>& files);

// args: the command-line arguments without the program name. `out` and
// `err` receive what goes to standard output and standard error.
int run_spectra(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace rura::spectra_cli
