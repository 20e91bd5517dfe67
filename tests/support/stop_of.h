// In-process observation of the run diagnostic: a failure throws RunStopped
// through the library; these catch it and close the open file the way main()
// does, so that the next test starts with no file open.
#pragma once

#include <string>
#include <utility>

#include "textio/file_unit.h"
#include "textio/run_stop.h"

namespace rura::testing {

// The diagnostic `step` stopped with, empty when it ran to its end.
//   diagnostic_of([&] { console_read_name(empty); }) -> "fmt: end of file\n..."
template <class Step>
std::string diagnostic_of(Step&& step) {
  try {
    std::forward<Step>(step)();
  } catch (const RunStopped& stop) {
    file_unit().close_after_failure();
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
