#include "import/stated_band.h"

#include <string>

#include "import/text_scan.h"

namespace rura::import {
namespace {

// The header lines come first: a filter statement is never this far down.
constexpr std::size_t kHeaderBytes = 1 << 14;

// The number that starts at `at` in `text` (blanks before it skipped), and
// where it ends.
std::optional<double> number_at(std::string_view text, std::size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
  std::size_t end = at;
  while (end < text.size() && (std::string_view("0123456789.+-eE").find(text[end]) != std::string_view::npos) &&
         !(end > at && text[end] == '-' && text[end - 1] != 'e' && text[end - 1] != 'E'))
    ++end;
  const std::optional<double> v = parse_number(text.substr(at, end - at));
  at = end;
  return v;
}

// The number after `key` on the line, or nullopt.
std::optional<double> after(std::string_view line, std::string_view key) {
  std::size_t at = line.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  at += key.size();
  return number_at(line, at);
}

}  // namespace

std::optional<FrequencyBand> stated_band(std::string_view content) {
  std::optional<double> low, high;
  for (std::string_view line : split_lines(content.substr(0, kHeaderBytes))) {
    if (!low) low = after(line, "LOW_CUT_FREQUENCY_HZ:");
    if (!high) high = after(line, "HIGH_CUT_FREQUENCY_HZ:");
    if (std::size_t at = line.find("bandpass filtered with 3 dB pts at"); at != std::string_view::npos && !low) {
      at += 34;
      low = number_at(line, at);
      if (line.substr(at, 5) == " and ") {
        at += 5;
        high = number_at(line, at);
      }
    }
    if (line.find("Record filtered below") != std::string_view::npos && !low) {
      low = after(line, "filtered below");
      high = after(line, "and above");
    }
    if (std::size_t at = line.find("transition bands are"); at != std::string_view::npos && !low) {
      at += 20;
      // low transition A-B, high transition C-D: the band passed is B to C.
      if (number_at(line, at) && at < line.size() && line[at] == '-') {
        ++at;
        low = number_at(line, at);
        const std::size_t and_at = line.find(" and ", at);
        if (and_at != std::string_view::npos) {
          at = and_at + 5;
          high = number_at(line, at);
        }
      }
    }
    if (low && high) break;
  }
  if (!low || !high || !(*low >= 0) || !(*high > *low)) return std::nullopt;
  return FrequencyBand{*low, *high};
}

}  // namespace rura::import
