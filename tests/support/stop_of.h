// In-process observation of the run diagnostic: a failure throws RunStopped
// through the library; these catch it. A file unit the step used closes its
// file when it goes out of scope, as main()'s does on the way out.
#pragma once

#include <string>
#include <utility>

#include "textio/run_stop.h"

namespace rura::testing {

// The diagnostic `step` stopped with, empty when it ran to its end.
//   diagnostic_of([&] { console_read_name(empty); }) -> "fmt: end of file\n..."
template <class Step>
std::string diagnostic_of(Step&& step) {
  try {
    std::forward<Step>(step)();
  } catch (const RunStopped& stop) {
    return stop.diagnostic;
  }
  return {};
}

// Its first line only ("context: reason"); empty when `step` ran to its end.
template <class Step>
std::string stop_of(Step&& step) {
  return RunStopped{diagnostic_of(std::forward<Step>(step))}.first_line();
}

}  // namespace rura::testing
