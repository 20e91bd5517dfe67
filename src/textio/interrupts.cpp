#include "textio/interrupts.h"

#include <array>
#include <atomic>
#include <string_view>

#include "os/os.h"

namespace rura {
namespace {

// The one object a handler reaches: the file unit to cut off and close.
std::atomic<FileUnit*> g_stopping_unit{nullptr};

// `word` and the line end as one text, made at compile time: a handler may
// only write, cut off, close and end the process.
template <std::size_t N>
constexpr auto with_line_end(const char (&word)[N]) {
  std::array<char, N - 1 + os::kLineEnd.size()> text{};
  for (std::size_t i = 0; i + 1 < N; ++i) text[i] = word[i];
  for (std::size_t i = 0; i < os::kLineEnd.size(); ++i) text[N - 1 + i] = os::kLineEnd[i];
  return text;
}
constexpr auto kInterruptText = with_line_end("Interrupt");
constexpr auto kKilledText = with_line_end("Killed");

[[noreturn]] void end_on_signal(std::string_view text) {
  (void)os::write_all(os::standard_error(), text);
  if (FileUnit* unit = g_stopping_unit.load()) unit->close_from_signal();
  os::end_process(1);
}

void on_interrupt() { end_on_signal({kInterruptText.data(), kInterruptText.size()}); }
void on_terminate() { end_on_signal({kKilledText.data(), kKilledText.size()}); }

}  // namespace

InterruptHandlers::InterruptHandlers(FileUnit& unit) {
  g_stopping_unit.store(&unit);
  os::install_stop_handlers(on_interrupt, on_terminate);
}

InterruptHandlers::~InterruptHandlers() { g_stopping_unit.store(nullptr); }

}  // namespace rura
