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
#include "textio/plain_line.h"
#include "textio/text40.h"

namespace rura {

// What the text of one value said, whatever the source.
enum class TextStatus : std::uint8_t {
  ok,
  invalid_number,        // a number with no digit, such as a word
  bad_repetition_count,  // "*5", "-2*5", "0*5"
  exponent_field,        // "1.5e", "1.5-", "1e123456789"
};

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

// A number at the start of `s`: optional sign, digits with at most one point
// (at least one digit), optional exponent introduced by E, e, D, d or directly
// by a sign, of at most 99999999 in magnitude. The decimal text is converted
// to the nearest double and then rounded to float. `ptr` is where the
// number stopped (the character there is not part of it), or where the
// scan found the fault.
//   "1.5+3,"  -> ok, 1500, ptr s + 5    "12abc" -> ok, 12, ptr s + 2
//   ".5"      -> ok, 0.5                "1e39"  -> ok, +inf (beyond float)
//   "abc"     -> invalid_number         "1.5e"  -> exponent_field
struct NumberScan {
  const char* ptr;
  TextStatus status;
  float value;
};
NumberScan scan_number(std::string_view s);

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
