// Runs the program in a fresh temporary folder with console answers on
// standard input, and collects everything it leaves behind. The program and
// the launcher put before it come from the build (RURA_E2E_PROGRAM,
// RURA_E2E_LAUNCHER). For a program that writes CR LF line ends
// (RURA_E2E_CRLF) every line end of its output is checked to be one and the
// outcome holds the text with LF line ends, so that one set of expectations
// serves both.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace rura::e2e {

struct Setup {
  std::map<std::string, std::string> files;  // name -> contents, written before the run
  std::string input;                         // the console answers
};

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;  // exit status; 128 + signal number when killed by a signal
  // Every entry of the folder after the run: file contents, or "<folder>".
  std::map<std::string, std::string> files;
};

// Runs to the end with `setup.input` as standard input.
Outcome run(const Setup& setup);

// Runs to the end with writes to files limited to `bytes` bytes each, with
// SIGXFSZ at its default action: a write beyond them fails ("File too large"
// on Linux) only if the program ignores the signal.
Outcome run_with_size_limit(const Setup& setup, long long bytes);

// The same with settings ("NAME=value") added to the program's environment.
Outcome run_with_environment(const Setup& setup, const std::vector<std::string>& environment);

// Runs with a console that stays open, sends `signal` once standard output
// holds `wait_for`, and collects the outcome.
Outcome run_and_signal(const Setup& setup, const std::string& wait_for, int signal);

// The folder marker in Outcome::files.
inline const std::string kFolder = "<folder>";

std::string read_file(const std::string& path);

}  // namespace rura::e2e
