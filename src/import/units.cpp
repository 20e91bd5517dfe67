#include "import/units.h"

#include <cctype>

namespace rura::import {
namespace {

std::string lower_without_blanks(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t') s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

double in_mm_s2(Unit unit) {
  switch (unit) {
    case Unit::mm_s2: return 1;
    case Unit::cm_s2: return 10;
    case Unit::m_s2: return 1000;
    case Unit::g: return 9806.65;
  }
  return 1;
}

}  // namespace

std::optional<Unit> unit_from_text(std::string_view text) {
  std::string s = lower_without_blanks(text);
  if (s == "g" || s == "g's") return Unit::g;
  if (s == "gal") return Unit::cm_s2;
  for (const char* tail : {"/s2", "/sec2", "/s^2", "/sec^2", "/s/s", "/sec/sec", "/s**2", "/sec**2"}) {
    std::string t = tail;
    if (s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0) {
      std::string head = s.substr(0, s.size() - t.size());
      if (head == "cm") return Unit::cm_s2;
      if (head == "m") return Unit::m_s2;
      if (head == "mm") return Unit::mm_s2;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::string unit_name(Unit unit) {
  switch (unit) {
    case Unit::cm_s2: return "cm/s2";
    case Unit::m_s2: return "m/s2";
    case Unit::mm_s2: return "mm/s2";
    case Unit::g: return "g";
  }
  return "?";
}

double convert(double value, Unit from, Unit to) {
  if (from == to) return value;
  return value * in_mm_s2(from) / in_mm_s2(to);
}

void convert_all(std::span<double> values, Unit from, Unit to) {
  if (from == to) return;
  const double times = in_mm_s2(from), divided_by = in_mm_s2(to);
  for (double& v : values) v = v * times / divided_by;
}

namespace {
constexpr Unit kUnits[] = {Unit::cm_s2, Unit::m_s2, Unit::mm_s2, Unit::g};
}  // namespace

std::span<const Unit> all_units() { return kUnits; }

std::string unit_names() {
  std::string s;
  for (std::size_t k = 0; k < std::size(kUnits); ++k)
    s += (k == 0 ? "" : k + 1 == std::size(kUnits) ? " or " : ", ") + unit_name(kUnits[k]);
  return s;
}

}  // namespace rura::import
