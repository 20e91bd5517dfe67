// A record already in the program's layout, read as one more format: the
// samples by the program's own free-format reader (the values are the floats
// the program stores), the unit, names and orientations from the header
// (record_header.h); components the header calls "none (zeros)" are left out.
// The step is the one delimited columns give a time column,
// (last - first) / (n - 1) rounded to 12 significant digits, from the times
// as written, so that 0.005 stays 0.005.
#pragma once

#include <string_view>

#include "import/imported_record.h"
#include "textio/line_source.h"

namespace rura::import {

// The recognition rule of the layout: after a UTF-8 byte-order mark and
// blanks or line ends, the first header value opens with a quote (either).
bool looks_like_record_layout(std::string_view content);

// The record from lines as they come (a file streamed), `head` its first
// bytes (enough for the header).
ParseResult parse_record_layout(rura::LineSource& lines, std::string_view head);
ParseResult parse_record_layout(std::string_view content);

}  // namespace rura::import
