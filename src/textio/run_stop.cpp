#include "textio/run_stop.h"

#include "os/os.h"

namespace rura {
namespace {
TransferNote g_note;
std::string g_file_name;

}  // namespace

TransferNote& transfer_note() { return g_note; }

void note_transfer(int unit, Direction direction, Layout layout) {
  g_note = {unit, direction, layout};
}

void note_file_name(std::string_view name) { g_file_name = name; }

std::string format_diagnostic(std::string_view context, std::string_view reason) {
  std::string out;
  out.append(context).append(": ").append(reason).append("\n");
  out += "apparent state: unit " + std::to_string(g_note.unit) + " ";
  if (g_note.unit == kFileUnit) {
    out.append("named ").append(g_file_name);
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
  throw RunStopped{format_diagnostic(context, reason)};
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

}  // namespace rura
