// The command line of rura-import: its options, read into one structure.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/import_record.h"

namespace rura::import {

// What --help prints; its lists of formats and units come from their tables.
std::string usage_text();

struct Options {
  std::vector<std::string> files;
  std::string output;
  bool force = false;      // --force: the default name may replace a file
  bool recognise = false;  // --recognise: name each file's format, write nothing
  bool describe = false;   // --describe: the record the files make, as JSON; write nothing
  ImportOptions import;
};

// Reads the arguments (without the program name) into `o`; "" on success,
// else what is wrong, for a usage message. "--name=value" and
// "--name value" are the same.
// {"a.AT2", "-o", "r.txt"} -> "" with files {"a.AT2"}, output "r.txt";
// {"--unit", "furlong"} -> "unknown unit \"furlong\" (cm/s2, m/s2, mm/s2 or g)".
std::string parse_options(const std::vector<std::string>& args, Options& o, bool& help, bool& version);

}  // namespace rura::import
