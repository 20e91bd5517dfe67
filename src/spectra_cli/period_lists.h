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

// The periods a record gives a meaningful peak at: at least a hundredth of
// its step (below, the oscillator only follows the ground), and at most ten
// times its duration or 20 s (the longest NGA-West2 period), whichever is
// more (beyond, the peak is the drift of the ground's own displacement).
// "" when all are within; else the message for the first outside:
//   {0.01, 1}, dt 0.01, 4000 samples -> ""
//   {1e-300}, dt 0.01 -> "1e-300 s is shorter than a hundredth of the record's step (0.01 s)"
inline constexpr double kShortestPeriodInSteps = 0.01;
inline constexpr double kLongestPeriodInDurations = 10;
inline constexpr double kLongestPeriodAlways = 20;
std::string period_bounds_fault(std::span<const double> periods, double dt, std::size_t samples);

// A list "a,b,c" of numbers; nullopt-like failure gives the bad field.
bool split_numbers(std::string_view text, std::vector<double>& values, std::string& bad);

}  // namespace rura::spectra_cli
