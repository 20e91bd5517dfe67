// Runs the built program in a fresh temporary folder with console answers on
// standard input, and collects everything it leaves behind.
#pragma once

#include <map>
#include <string>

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

// Runs with a console that stays open, sends `signal` once standard output
// holds `wait_for`, and collects the outcome.
Outcome run_and_signal(const Setup& setup, const std::string& wait_for, int signal);

// The folder marker in Outcome::files.
inline const std::string kFolder = "<folder>";

std::string read_file(const std::string& path);

}  // namespace rura::e2e
