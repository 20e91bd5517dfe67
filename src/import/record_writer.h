// Writing the record in the layout the program reads: four quoted header
// lines, then "time acc1 acc2 acc3" per sample.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace rura::import {

struct OutputRecord {
  std::array<std::string, 4> header;          // written quoted, one a line
  double dt = 0;                              // the step, seconds
  std::array<std::vector<float>, 3> acc;      // equal lengths
};

// "say \"hi\"" -> "\"say \"\"hi\"\"\"": a doubled quote is the program's
// quote inside quoted text; line ends and other control characters become
// blanks.
std::string quoted(const std::string& text);

// The whole file. Sample i (from 0) has time float(i * dt); every number is
// float_text of its value, separated by one blank; LF line ends.
// dt 0.01, samples {1.5, 0, -2} -> "0 1.5 0 -2\n0.01 ...".
std::string record_text(const OutputRecord& record);

// Writes `text` to a temporary file beside `target` and renames it into
// place, so `target` is either untouched or complete. false with a message
// on failure (the temporary file is removed).
bool write_replacing(const std::filesystem::path& target, const std::string& text, std::string& error);

}  // namespace rura::import
