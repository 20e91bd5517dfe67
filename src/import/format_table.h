// The formats rura-import reads: one row each, with its names, how a file
// of it is recognised and its parser. Everything that names, recognises or
// dispatches a format (the options, the messages, the recognition the web
// page asks for) reads this table; a new format is a new row.
//
// Delimited columns are not a row: they are what a file no row recognises
// is read as, and their parser takes the column options.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "import/imported_record.h"

namespace rura::import {

// How sure a recognition is: an `exact` signature (a fixed first line) is
// tried before a `loose` one (a word in the title, a line that parses), so
// that a loose recogniser never takes a file another format claims.
enum class Recognition : unsigned char { exact, loose };

struct FileFormat {
  std::string_view name;     // as --format takes it: "knet"
  std::string_view alias;    // another name --format takes ("kiknet"), or ""
  std::string_view label;    // the short name in messages: "K-NET"
  std::string_view display;  // the record's first header line: "K-NET ASCII"
  Recognition recognition;
  bool (*looks_like)(std::string_view content);
  ParseResult (*parse)(std::string_view content);
};

// What --format takes for delimited columns, and their display name.
inline constexpr std::string_view kColumnsName = "columns";
// The row of a record already in the program's layout.
inline constexpr std::string_view kRecordName = "record";

// Every row, in the order the help and the messages list them.
std::span<const FileFormat> file_formats();

// The row --format names (its name or alias); nullptr for any other text.
// "kiknet" -> the K-NET row; "columns" -> nullptr.
const FileFormat* format_named(std::string_view name);

// The row whose recogniser claims `content` (exact ones first, then loose,
// each in table order); nullptr: delimited columns.
const FileFormat* recognise(std::string_view content);

// "peer, knet, cosmos, record or columns": what --format takes.
std::string format_names();
// "PEER, K-NET or COSMOS": the database formats recognised from their content.
std::string format_labels();

}  // namespace rura::import
