// Small text helpers shared by the format parsers: the file split into
// lines, blanks trimmed, and numbers read from whole fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rura::import {

// The content split at LF; a CR before the LF and a UTF-8 byte-order mark
// at the start are dropped. "a\r\nb" -> {"a", "b"}; "a\n" -> {"a"}.
std::vector<std::string_view> split_lines(std::string_view content);

// "" unless the content's lines end in CR alone (old Mac text), which no
// reader splits; then the message saying so. Looks at the first 64 KiB.
//   "a\r\nb\r\n" -> ""    "a\rb\r" -> "the lines end in CR alone (...)"
std::string line_end_fault(std::string_view content);

// "  a b \t" -> "a b"
std::string_view trim(std::string_view text);

// Fields separated by runs of blanks and tabs. " 1  2\t3 " -> {"1","2","3"}
std::vector<std::string_view> blank_fields(std::string_view line);

// A decimal number filling the whole field: optional sign, digits with at
// most one point, optional exponent introduced by E, e, D or d (the
// Fortran forms). No hexadecimal, infinity or NaN; the nearest double.
// "1.5E3" -> 1500; "-.5d-1" -> -0.05; "1e400" -> nullopt (not finite);
// "12a" -> nullopt. decimal_comma: the comma is the decimal mark.
std::optional<double> parse_number(std::string_view field, bool decimal_comma = false);

// A decimal integer filling the whole field, in the range of int64.
// "-71742" -> -71742; "+3" -> 3; "3.0" -> nullopt.
std::optional<std::int64_t> parse_integer(std::string_view field);

// The file's shown form of a field in a message: cut to 20 characters,
// then printable.
std::string shown(std::string_view field);

// Text from a file or a file name made safe to show on a terminal or to
// write in a comment line: control characters and bytes that are not UTF-8
// are escaped, the text otherwise kept (a backslash stays one).
//   "a\rb" -> "a\\rb"; "x\ny" -> "x\\ny"; "\xe9t\xc3\xa9" -> "\\xe9t\xc3\xa9"
// keep_line_ends keeps LF, for a message of several lines.
std::string printable(std::string_view text, bool keep_line_ends = false);

// The length of the UTF-8 character that starts at `at`, 0 when the bytes
// there are not one (a stray continuation byte, an overlong form, a
// surrogate, a cut sequence). "\xc3\xa9" at 0 -> 2; "\xc3" -> 0.
std::size_t utf8_length(std::string_view text, std::size_t at);

// ASCII letters in one case, for matching header words. "Cm/Sec2" -> "cm/sec2"
std::string lower(std::string_view text);
std::string upper(std::string_view text);  // "hnE" -> "HNE"

// Runs of blanks and tabs as one blank, none at the ends. "  a   b " -> "a b"
std::string squeezed(std::string_view text);

}  // namespace rura::import
