// The record file the program reads, as the program and rura-import both
// see it:
//   four header values, one a line (rura-import writes each quoted);
//   then one sample a line: its time and the three ground accelerations,
//   separated by blanks, at most kCapacity samples.
// A value is written as text that the program's own number scanner turns
// back into the very float that was meant (see read_back below).
#pragma once

#include <cstdint>
#include <string_view>

namespace rura::record_layout {

inline constexpr std::int32_t kCapacity = 33000;  // samples a record may hold
inline constexpr int kHeaderValues = 4;            // values before the first sample
inline constexpr int kComponents = 3;              // accelerations per sample

// The float the program reads from the text of one value: the same scanner
// as the record reader's. NaN when the text is not one whole number, so that
// no such text passes for a value.
//   "0.05" -> 0.05f    "1e-05" -> 1e-05f    "-0" -> -0.0f    "1 2" -> NaN
float read_back(std::string_view text);

// True when `content` starts as a record rura-import wrote: after a UTF-8
// byte-order mark and blanks or line ends, its first header value opens with a quote
// (either kind the program reads). Such a file is in the program's layout,
// whatever format its header names.
//   "\"PEER NGA AT2: a.AT2\"\n..." -> true    "PEER NGA ..." -> false
inline bool starts_as_record(std::string_view content) {
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  const std::size_t first = content.find_first_not_of(" \t\v\f\r\n");
  return first != std::string_view::npos && (content[first] == '"' || content[first] == '\'');
}

// True when the content's last line holds something and has no line end:
// a record cut short may end inside its last number there ("...4.7369"
// of "4.736900E-01"). Every record rura-import writes ends in a line end.
//   "0 1 2 3\n" -> false    "0 1 2 3" -> true    "0 1 2 3\n  " -> false
inline bool ends_inside_line(std::string_view content) {
  if (content.empty() || content.back() == '\n') return false;
  const std::size_t line = content.rfind('\n');
  const std::string_view last = content.substr(line == std::string_view::npos ? 0 : line + 1);
  return last.find_first_not_of(" \t\v\f\r") != std::string_view::npos;
}

}  // namespace rura::record_layout
