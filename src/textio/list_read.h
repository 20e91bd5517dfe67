// Free-format reading: numbers and words separated by blanks, tabs, commas or
// line ends, wherever they lie on the lines.
//
// One read fills its targets in order and then skips the rest of the line it
// stopped on. Besides plain values it knows
//   an empty value   "1,,3"     -> 1, (unchanged), 3
//   a slash          "1 2 / 9"  -> 1, 2, (unchanged), (unchanged)
//   repeat counts    "2*7 8"    -> 7, 7, 8      "2* 8" -> (unchanged) x2, 8
//   exponents        "1.5E3", "1.5d3", "1.5+3" -> 1500
//   quoted words     'it''s', "a, b" (line ends inside a quote are dropped)
// Parsers here never stop the run: they return what went wrong and the
// caller decides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textio/line_source.h"
#include "textio/number_scan.h"
#include "textio/plain_line.h"
#include "textio/text40.h"

namespace rura {

// How a read ended: what the text said, or what became of the source.
enum class ListStatus : std::uint8_t {
  ok,
  end_of_file,           // the input ended before every target was reached
  read_error,            // the source failed; its error() says why
  invalid_number,        // as TextStatus
  bad_repetition_count,
  exponent_field,
};
constexpr ListStatus list_status(TextStatus s) {
  switch (s) {
    case TextStatus::invalid_number: return ListStatus::invalid_number;
    case TextStatus::bad_repetition_count: return ListStatus::bad_repetition_count;
    case TextStatus::exponent_field: return ListStatus::exponent_field;
    case TextStatus::ok: break;
  }
  return ListStatus::ok;
}

// What one reader (the record's, the console's) keeps from one read to the
// next: the shapes of the values it last read, which the next line is tried
// in first, and room to rebuild the text of a long number. Neither changes
// what a read gives, only how quickly it gets there.
struct ReadMemory {
  PlainShapes shapes;
  std::string number_text;
};

// Free-format reads of `count` targets from `src`. A target that receives no
// value keeps its contents. Values already stored stay stored when the read
// ends early. Successive reads of one source share one `memory`.
ListStatus read_list(LineSource& src, ReadMemory& memory, float* const* targets,
                     std::size_t count);
ListStatus read_list(LineSource& src, Text40* const* targets, std::size_t count);

namespace detail {
// The general reader alone, without the shortcut read_list() takes for a
// line of plain numbers; the two must agree on every input.
ListStatus read_list_general(LineSource& src, ReadMemory& memory, float* const* targets,
                             std::size_t count);
}  // namespace detail

}  // namespace rura
