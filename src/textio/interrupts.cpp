#include "textio/interrupts.h"

#include <csignal>
#include <unistd.h>

#include "textio/file_unit.h"

namespace rura {
namespace {

// Only async-signal-safe calls: write, ftruncate, close, _exit.
template <std::size_t N>
[[noreturn]] void end_on_signal(const char (&word)[N]) {
  (void)!::write(STDERR_FILENO, word, N - 1);
  close_file_unit_from_signal();
  ::_exit(1);
}

extern "C" void on_interrupt(int) { end_on_signal("Interrupt\n"); }
extern "C" void on_terminate(int) { end_on_signal("Killed\n"); }

void install(int sig, void (*handler)(int)) {
  struct sigaction sa{};
  sa.sa_handler = handler;
  sigfillset(&sa.sa_mask);  // one handler at a time
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void install_interrupt_handlers() {
  install(SIGINT, on_interrupt);
  install(SIGTERM, on_terminate);
}

}  // namespace rura
