#include "textio/console.h"

#include <cerrno>
#include <unistd.h>

#include "textio/run_stop.h"

namespace rura {

void console_write(const ListLine& line) {
  note_transfer(kConsoleOut, Direction::writing, Layout::list_io);
  std::string text = line.text();
  text += '\n';
  std::string_view rest = text;
  while (!rest.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) run_stop_errno("write", n < 0 ? errno : EIO);
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

Text40 console_read_name(LineSource& console) {
  note_transfer(kConsoleIn, Direction::reading, Layout::name_line);
  std::string_view line;
  if (!console.next_line(line)) {
    if (console.error() != 0) run_stop_errno("fmt", console.error());
    run_stop("fmt", "end of file");
  }
  transfer_note().layout = Layout::none;  // a completed name line leaves no layout
  return Text40::from(line);
}

void console_read_number(LineSource& console, float& value) {
  note_transfer(kConsoleIn, Direction::reading, Layout::list_io);
  float* target = &value;
  ListStatus status = read_list(console, &target, 1);
  if (status != ListStatus::ok) stop_for_list_status(status, console);
}

void stop_for_list_status(ListStatus status, const LineSource& src) {
  constexpr const char* kBadInput = "incomprehensible list input";
  switch (status) {
    case ListStatus::invalid_number: run_stop("invalid number", kBadInput);
    case ListStatus::bad_repetition_count: run_stop("bad repetition count", kBadInput);
    case ListStatus::exponent_field: run_stop("exponent field", kBadInput);
    case ListStatus::read_error: run_stop_errno("list in", src.error());
    case ListStatus::end_of_file:
    case ListStatus::ok: break;
  }
  run_stop("list in", "end of file");
}

}  // namespace rura
