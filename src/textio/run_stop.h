// Run diagnostics: how every input or output failure ends the run.
//
// The program keeps a note of its most recent transfer (unit, direction,
// layout); a failure prints that note with the reason, for example
//   list in: end of file
//   apparent state: unit 5 (unnamed)
//   last format: list io
//   lately reading sequential formatted external IO
// then closes the open file and ends the process with status 2.
#pragma once

#include <string>
#include <string_view>

#include "textio/line_source.h"
#include "textio/list_read.h"

namespace rura {

inline constexpr int kConsoleIn = 5;
inline constexpr int kConsoleOut = 6;
inline constexpr int kFileUnit = 11;

enum class Direction { reading, writing };
// The layout of the most recent transfer: free-format reads and list lines
// are "list io", name line reads "(A40)"; completed name line reads and
// fixed-field rows leave no layout to report.
enum class Layout { none, list_io, name_line };

struct TransferNote {
  int unit = kConsoleOut;
  Direction direction = Direction::writing;
  Layout layout = Layout::list_io;
};

// The note every transfer updates before it starts.
TransferNote& transfer_note();
void note_transfer(int unit, Direction direction, Layout layout);

// The four (or three) lines of the diagnostic for the current note, each
// ending in LF (written out as the platform's line end). The file name is the
// one unit 11 was last opened with.
std::string format_diagnostic(std::string_view context, std::string_view reason);

// Ends the run: formats the diagnostic and hands it to the stop handler.
[[noreturn]] void run_stop(std::string_view context, std::string_view reason);
// The same with the system's text for an error of the os layer as the reason.
[[noreturn]] void run_stop_errno(std::string_view context, int err);

// Stops the run for a failed free-format read of `src` (any status but ok):
//   invalid_number -> "invalid number: incomprehensible list input"
//   end_of_file    -> "list in: end of file"
//   read_error     -> "list in: " and the system's error text
[[noreturn]] void stop_for_list_status(ListStatus status, const LineSource& src);

// The stop handler receives the formatted diagnostic and must not return.
// The program's handler writes it to standard error, closes the open file
// and exits with status 2; tests install one that closes and throws.
using StopHandler = void (*)(const std::string& diagnostic);
void set_stop_handler(StopHandler handler);
[[noreturn]] void default_stop_handler(const std::string& diagnostic);

}  // namespace rura
