// The rura-spectra command: options, reading the record, computing, and
// writing one file through a temporary one, so that a failed run leaves no
// file. Everything but the process itself, so that tests can run it.
#pragma once

#include <string>
#include <vector>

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

}  // namespace rura::spectra_cli
