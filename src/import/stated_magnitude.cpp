#include "import/stated_magnitude.h"

#include <cctype>
#include <cmath>

#include "import/text_scan.h"

namespace rura::import {

std::optional<StatedMagnitude> stated_magnitude(std::string_view line) {
  const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != 'M' || (i > 0 && letter(line[i - 1]))) continue;
    std::size_t k = i + 1;
    while (k < line.size() && k - i < 3 && letter(line[k])) ++k;
    if (k < line.size() && letter(line[k])) continue;  // a word, not a magnitude's name
    if (line.substr(i, k - i) == "Mag") continue;       // "Moment Mag=": the word, its type before it
    std::size_t v = k;
    while (v < line.size() && line[v] == ' ') ++v;
    if (v < line.size() && (line[v] == '=' || line[v] == ':')) ++v;
    while (v < line.size() && line[v] == ' ') ++v;
    if (v == k) continue;  // "M5": no separator
    std::size_t end = v;
    while (end < line.size() && line[end] != ' ' && line[end] != ',') ++end;
    std::string_view number = line.substr(v, end - v);
    if (!number.empty() && number.back() == '.') number.remove_suffix(1);
    const auto value = parse_number(number);
    if (value && std::isfinite(*value) && *value > -3 && *value < 11)
      return StatedMagnitude{*value, std::string(line.substr(i, k - i))};
  }
  return std::nullopt;
}

}  // namespace rura::import
