// In-process observation of the run diagnostic: while a StopCapture lives,
// a failure that would end the run throws RunStopped with the diagnostic
// text instead, after closing the open file as the program would.
#pragma once

#include <string>

#include "textio/file_unit.h"
#include "textio/run_stop.h"

namespace rura::testing {

struct RunStopped {
  std::string diagnostic;
  // The first line: "context: reason".
  std::string first_line() const { return diagnostic.substr(0, diagnostic.find('\n')); }
};

inline void throw_run_stopped(const std::string& diagnostic) {
  file_unit().close_after_failure();
  throw RunStopped{diagnostic};
}

class StopCapture {
 public:
  StopCapture() { set_stop_handler(throw_run_stopped); }
  ~StopCapture() { set_stop_handler(nullptr); }
  StopCapture(const StopCapture&) = delete;
  StopCapture& operator=(const StopCapture&) = delete;
};

}  // namespace rura::testing
