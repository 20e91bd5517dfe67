// The period lists --periods names, and the reading of the others.
//   "nga-west2"       -> the 111 periods of the NGA-West2 flatfile, 0.01 s to 20 s
//   "program"         -> the program's 300: 0.05 s to 15 s by 0.05 s
//   "0.1,0.2,1"       -> {0.1, 0.2, 1}
//   "log:0.1:10:3"    -> {0.1, 1, 10} (N periods evenly spaced in log T)
//   "@FILE"           -> one period a line (blank lines and # comments skipped)
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rura::spectra_cli {

std::span<const double> nga_west2_periods();

// Reads the --periods text into `periods`; "" on success, else the message
// (without the option's name): "\"-1\" is not a positive finite period".
// `file_text` reads the file of "@FILE"; it gives false with a message when
// the file cannot be read.
using FileText = bool (*)(const std::string& name, std::string& content, std::string& error);
std::string read_periods(std::string_view text, std::vector<double>& periods, FileText file_text);

// A list "a,b,c" of numbers; nullopt-like failure gives the bad field.
bool split_numbers(std::string_view text, std::vector<double>& values, std::string& bad);

}  // namespace rura::spectra_cli
