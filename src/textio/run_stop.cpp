#include "textio/run_stop.h"

#include "os/os.h"

namespace rura {

std::string format_diagnostic(const TransferNote& note, std::string_view context,
                              std::string_view reason) {
  std::string out;
  out.append(context).append(": ").append(reason).append("\n");
  out += "apparent state: unit " + std::to_string(note.unit) + " ";
  if (note.unit == kFileUnit) {
    out.append("named ").append(note.file_name);
  } else {
    out += "(unnamed)";
  }
  out += "\n";
  if (note.layout == Layout::list_io) out += "last format: list io\n";
  if (note.layout == Layout::name_line) out += "last format: (A40)\n";
  out += note.direction == Direction::reading ? "lately reading" : "lately writing";
  out += " sequential formatted external IO\n";
  return out;
}

void run_stop(const TransferNote& note, std::string_view context, std::string_view reason) {
  throw RunStopped{format_diagnostic(note, context, reason)};
}

void run_stop_errno(const TransferNote& note, std::string_view context, int err) {
  run_stop(note, context, os::error_text(err));
}

void stop_for_list_status(const TransferNote& note, ListStatus status, const LineSource& src) {
  constexpr const char* kBadInput = "incomprehensible list input";
  switch (status) {
    case ListStatus::invalid_number: run_stop(note, "invalid number", kBadInput);
    case ListStatus::bad_repetition_count: run_stop(note, "bad repetition count", kBadInput);
    case ListStatus::exponent_field: run_stop(note, "exponent field", kBadInput);
    case ListStatus::read_error: run_stop(note, "list in", src.error_text());
    case ListStatus::end_of_file:
    case ListStatus::ok: break;
  }
  run_stop(note, "list in", "end of file");
}

}  // namespace rura
