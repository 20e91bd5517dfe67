// The run diagnostic a stopped run must write, as README "When a run
// stops" lays it out: the line saying what went wrong, then the channel,
// the kind of the last transfer (absent after a completed name or a data
// row) and the direction, each line given here as the literal text it is.
//   stop_text("list in: end of file", file_channel("rec.txt"), kListIo, kReading) ->
//     "list in: end of file\n"
//     "apparent state: unit 11 named rec.txt\n"
//     "last format: list io\n"
//     "lately reading sequential formatted external IO\n"
#pragma once

#include <string>
#include <string_view>

namespace rura::testing {

// Line 2: the channel. The console input is unit 5; unit 11, the one file,
// carries the name it was opened with.
inline constexpr std::string_view kConsoleChannel = "apparent state: unit 5 (unnamed)\n";
inline std::string file_channel(std::string_view name) {
  return "apparent state: unit 11 named " + std::string(name) + "\n";
}

// Line 3: the kind of the last transfer, or no line at all.
inline constexpr std::string_view kListIo = "last format: list io\n";
inline constexpr std::string_view kNameLine = "last format: (A40)\n";
inline constexpr std::string_view kNoFormat = "";

// Line 4: the direction.
inline constexpr std::string_view kReading = "lately reading sequential formatted external IO\n";
inline constexpr std::string_view kWriting = "lately writing sequential formatted external IO\n";

// The whole diagnostic: `first` ("context: reason"), then the three lines.
inline std::string stop_text(std::string_view first, std::string_view channel,
                             std::string_view format, std::string_view direction) {
  std::string d(first);
  d += '\n';
  d += channel;
  d += format;
  d += direction;
  return d;
}

// A stop at a free-format read of the console (the damping factor).
inline std::string console_stop(std::string_view first) {
  return stop_text(first, kConsoleChannel, kListIo, kReading);
}

}  // namespace rura::testing
