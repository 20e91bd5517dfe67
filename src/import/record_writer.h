// Writing the record in the layout the program reads (record_layout.h):
// four quoted header lines, then "time acc1 acc2 acc3" per sample.
#pragma once

#include <string>

#include "import/import_record.h"
#include "os/os.h"

namespace rura::import {

// "say \"hi\"" -> "\"say \"\"hi\"\"\"": a doubled quote is the program's
// quote inside quoted text; line ends and other control characters become
// blanks.
std::string quoted(const std::string& text);

// The whole file. Sample i (from 0) has time float(i * dt); every number is
// float_text of its value, separated by one blank; components the record
// lacks are zeros; LF line ends.
// dt 0.01, one component {1.5, 0} -> header, "0 1.5 0 0\n0.01 0 0 0\n".
std::string record_text(const ImportedRecord& record);

// Writes `text` to `target` through os::write_outputs, so that `target` is
// either untouched or complete. What went wrong, with the temporary file
// removed, on failure.
Result<bool> write_replacing(const std::string& target, const std::string& text);

// The message for an output that os::write_outputs could not write:
//   create, EACCES -> "cannot create ro/out.txt: Permission denied"
//   create, EISDIR -> "out is a folder; name a file with -o"
//   write, EFBIG   -> "cannot write out.txt: File too large"
std::string output_failure_text(const std::string& target, const os::OutputFailure& f);

}  // namespace rura::import
