// Importing a record in memory: files in any format rura-import reads in,
// the record the program would read out (joined, windowed, as floats),
// nothing written. rura-import writes what this returns; other commands
// (rura-spectra, the Python module) take it as it is.
//
// The steps, each returning a Result (the value, or what went wrong and
// where), in this order for each file, then for the whole:
//   read -> recognise -> parse -> agree with the first file (format, step,
//   station, origin time)
//   -> join (each direction once; convert to one unit, cut to the shortest)
//   -> window -> floats
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "import/delimited_columns.h"
#include "import/imported_record.h"
#include "import/units.h"
#include "record/record_layout.h"

namespace rura::import {

// What shapes the record (everything but where it is written).
struct ImportOptions {
  std::string format;             // "" recognised from the content, a row's name or alias
                                  // (format_table.h), or "columns"
  Unit unit = Unit::cm_s2;        // of the record's accelerations
  std::optional<Unit> input_unit; // of delimited columns (default: `unit`)
  ColumnOptions columns;          // --dt, --columns, --decimal-comma (its unit is ignored)
  std::optional<double> start, end;  // seconds; the window kept
  bool strong = false;            // over capacity: keep the strongest window
  // The most samples the record may hold: the program's layout holds
  // kCapacity. A caller that writes no layout (the Python module) may lift it.
  std::size_t capacity = record_layout::kCapacity;
  bool allow_mixed = false;       // join components of different stations or origin
                                  // times, or one direction twice (the header says so)
};

// One input: its name as given (for messages and the header) and its bytes.
struct InputFile {
  std::string name;
  std::string content;
};

// The record as the program will hold it.
struct ImportedRecord {
  double dt = 0;                              // seconds, as the files state it
  std::vector<std::vector<float>> components; // 1 to 3, of equal length, in `unit`,
                                              // each value as the record stores it
  std::vector<std::string> names;             // of the components: "NS", "H1", "column 2"
  std::vector<Orientation> orientations;      // of the components, as the files state them
  Unit unit = Unit::cm_s2;
  std::string format;                         // of the files: "CSMIP V2", "record"
  std::string event, station, origin;         // empty where the files give none
  std::string title;                          // of a record in the program's layout: its first
                                              // header value ("PEER NGA AT2: a.AT2"); else empty
  RecordMetadata metadata;                    // the first file's, each fact a later file adds
  std::vector<std::string> files;             // the files' names, without folders
  std::array<std::string, 4> header;          // the record's four header lines, unquoted
  std::size_t first = 0;                      // first sample kept, in the joined files
  std::vector<std::string> notes;             // what the caller should tell (components
                                              // cut to the shortest), without "note: "
};

// The record of `files` (one to three), or the first thing wrong. The notes
// found before a failure stay in `value.notes`, to be told before it.
//   PEER H1, H2 of 3 and 4 samples at 0.02 s, unit g
//     -> dt 0.02, 2 components of 3 floats, names {"H1", "H2"},
//        header[0] "PEER NGA AT2: H1.AT2, H2.AT2",
//        notes {"the components have 3, 4 samples; all are cut to the shortest, 3"}
Result<ImportedRecord> import_record(const std::vector<InputFile>& files, const ImportOptions& options);

// The same from files on disk, read one at a time through the operating-
// system layer (a file that cannot be read stops the import where it comes).
Result<ImportedRecord> import_files(const std::vector<std::string>& paths, const ImportOptions& options);

// read: every byte of one named file, through the operating-system layer,
// at most os::kInputLimit bytes.
Result<std::string> read_input(const std::string& path);

// Why an input cannot be read, from the error of the operating-system layer:
//   ENOENT -> "cannot be read: No such file or directory"
//   EISDIR -> "is a folder, not a file"
//   EFBIG  -> "holds more than 64 MiB, the most an input may hold"
std::string unreadable(int error);

// recognise -> parse: one file's components in its own unit, each with the
// orientation its format or its code states.
Result<ParsedFile> parse_file(const InputFile& in, const ImportOptions& options);

// The one rule for the options that shape how delimited columns are read:
// --input-unit, --dt and --decimal-comma are refused (bad usage) for a file
// in any other format, which states its unit, step and numbers itself. The
// first of them set, and what the other formats state instead; {nullptr,
// nullptr} when none is. (--columns applies to every format: it picks the
// columns of delimited columns, and picks and orders the components of any
// other format, numbered as the files are joined.)
std::pair<const char*, const char*> column_only_option(const ImportOptions& options);

// The checks that join files into one record, the same for every command
// that reads several: `file` agrees with the first file (one format, one
// step; unless mixing is allowed, one station and one origin time where both
// give them) ...
Result<bool> agree_with_first(const ParsedFile& file, const std::string& name, const ParsedFile& first,
                              const std::string& first_name, bool allow_mixed);
// ... and the components of all the files hold each direction once and come
// from one sensor (KiK-net's surface or borehole). With mixing allowed,
// what differs, for the record's header: "joined with --allow-mixed:
// stations AOM003, CHB002; direction NS twice", or "".
Result<std::string> check_components(const std::vector<ParsedFile>& parsed, const std::vector<std::string>& names,
                                     bool allow_mixed);

// The name of the format `content` is in, as --format takes it: a row's
// name, "columns" when no row recognises it, or "record" when it already
// starts as a record in the program's layout.
std::string format_of(std::string_view content);

}  // namespace rura::import
