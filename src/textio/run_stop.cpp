#include "textio/run_stop.h"

#include <cstdlib>

#include "os/os.h"
#include "textio/file_unit.h"

namespace rura {
namespace {
TransferNote g_note;
StopHandler g_handler = default_stop_handler;

}  // namespace

TransferNote& transfer_note() { return g_note; }

void note_transfer(int unit, Direction direction, Layout layout) {
  g_note = {unit, direction, layout};
}

std::string format_diagnostic(std::string_view context, std::string_view reason) {
  std::string out;
  out.append(context).append(": ").append(reason).append("\n");
  out += "apparent state: unit " + std::to_string(g_note.unit) + " ";
  if (g_note.unit == kFileUnit) {
    out.append("named ").append(file_unit().name());
  } else {
    out += "(unnamed)";
  }
  out += "\n";
  if (g_note.layout == Layout::list_io) out += "last format: list io\n";
  if (g_note.layout == Layout::name_line) out += "last format: (A40)\n";
  out += g_note.direction == Direction::reading ? "lately reading" : "lately writing";
  out += " sequential formatted external IO\n";
  return out;
}

void run_stop(std::string_view context, std::string_view reason) {
  g_handler(format_diagnostic(context, reason));
  std::abort();  // a handler that returns breaks its contract
}

void run_stop_errno(std::string_view context, int err) {
  run_stop(context, os::error_text(err));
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

void set_stop_handler(StopHandler handler) {
  g_handler = handler ? handler : default_stop_handler;
}

void default_stop_handler(const std::string& diagnostic) {
  os::shut_out_stop_handlers();  // one ending message, not two
  (void)os::write_text(os::standard_error(), diagnostic);  // nowhere left to report a failure
  file_unit().close_after_failure();
  std::exit(2);
}

}  // namespace rura
