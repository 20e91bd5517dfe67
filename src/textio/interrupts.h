// Console interrupt and termination request: the run ends at once with
// "Interrupt" or "Killed" on standard error and exit status 1, after the
// open file is cut off at what was written and closed.
#pragma once

#include "textio/file_unit.h"

namespace rura {

// Installs the handlers and lends them `unit` for as long as this object
// lives: the one place where the pointer the handlers keep is set and
// cleared. A stop after that only writes its message and ends the process.
class InterruptHandlers {
 public:
  explicit InterruptHandlers(FileUnit& unit);
  ~InterruptHandlers();
  InterruptHandlers(const InterruptHandlers&) = delete;
  InterruptHandlers& operator=(const InterruptHandlers&) = delete;
};

}  // namespace rura
