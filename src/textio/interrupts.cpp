#include "textio/interrupts.h"

#include <string>

#include "os/os.h"
#include "textio/file_unit.h"

namespace rura {
namespace {

// "Interrupt" or "Killed" and the line end, made before any handler runs:
// a handler may only write, cut off, close and end the process.
std::string g_interrupt_text;
std::string g_killed_text;

[[noreturn]] void end_on_signal(const std::string& text) {
  (void)os::write_all(os::standard_error(), text);
  close_file_unit_from_signal();
  os::end_process(1);
}

void on_interrupt() { end_on_signal(g_interrupt_text); }
void on_terminate() { end_on_signal(g_killed_text); }

}  // namespace

void install_interrupt_handlers() {
  g_interrupt_text = std::string("Interrupt").append(os::kLineEnd);
  g_killed_text = std::string("Killed").append(os::kLineEnd);
  os::install_stop_handlers(on_interrupt, on_terminate);
}

}  // namespace rura
