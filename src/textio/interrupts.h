// Console interrupt and termination request: the run ends at once with
// "Interrupt" or "Killed" on standard error and exit status 1, after the
// open file is cut off at what was written and closed.
#pragma once

namespace rura {

void install_interrupt_handlers();

}  // namespace rura
