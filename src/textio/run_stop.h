// Run diagnostics: how every input or output failure ends the run.
//
// The run keeps a note of its most recent transfer (unit, direction,
// layout), a value main() owns and lends to the console and the file unit;
// a failure throws a RunStopped that carries that note with the reason,
// for example
//   list in: end of file
//   apparent state: unit 5 (unnamed)
//   last format: list io
//   lately reading sequential formatted external IO
// main() catches it, closes the open file, writes the diagnostic to
// standard error and ends with status 2.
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

// The note every transfer updates before it starts.
struct TransferNote {
  int unit = kConsoleOut;
  Direction direction = Direction::writing;
  Layout layout = Layout::list_io;
  // The name unit 11 was last opened with, kept after it is closed: the
  // diagnostic names it whenever the note is on unit 11.
  std::string file_name;

  void set(int to_unit, Direction to_direction, Layout to_layout) {
    unit = to_unit;
    direction = to_direction;
    layout = to_layout;
  }
};

// The four (or three) lines of the diagnostic for `note`, each ending in LF
// (written out as the platform's line end).
std::string format_diagnostic(const TransferNote& note, std::string_view context,
                              std::string_view reason);

// A failure that ends the run, with its complete diagnostic.
struct RunStopped {
  std::string diagnostic;
  // The first line, without its LF: "context: reason".
  std::string first_line() const { return diagnostic.substr(0, diagnostic.find('\n')); }
};

// Ends the run: throws RunStopped with the diagnostic for `note`.
[[noreturn]] void run_stop(const TransferNote& note, std::string_view context,
                           std::string_view reason);
// The same with the system's text for an error of the os layer as the reason.
[[noreturn]] void run_stop_errno(const TransferNote& note, std::string_view context, int err);

// Stops the run for a failed free-format read of `src` (any status but ok):
//   invalid_number -> "invalid number: incomprehensible list input"
//   end_of_file    -> "list in: end of file"
//   read_error     -> "list in: " and the system's error text
[[noreturn]] void stop_for_list_status(const TransferNote& note, ListStatus status,
                                       const LineSource& src);

}  // namespace rura
