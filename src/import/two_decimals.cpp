#include "import/two_decimals.h"

#include <cmath>
#include <cstdio>

namespace rura::import {
namespace {

std::string three_digits(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  return text;
}

}  // namespace

std::string two_decimals_note(const std::vector<std::vector<float>>& components,
                              const std::vector<std::string>& names, Unit unit) {
  double peak = 0;
  std::size_t where = 0;
  for (std::size_t k = 0; k < components.size(); ++k)
    for (float v : components[k])
      if (std::fabs(static_cast<double>(v)) > peak) {
        peak = std::fabs(static_cast<double>(v));
        where = k;
      }
  if (peak == 0 || peak >= 1) return "";
  std::string note = "the peak acceleration is " + three_digits(peak) + " " + unit_name(unit);
  if (where < names.size()) note += " (" + names[where] + ")";
  note += "; the program writes velocities and spectra with two decimals, which keep fewer than "
          "three significant digits of it";
  // Coarsest first: the first unit in which the peak reads 1 or more.
  for (Unit u : {Unit::g, Unit::m_s2, Unit::cm_s2, Unit::mm_s2}) {
    const double in_u = convert(peak, unit, u);
    if (in_u >= 1 && convert(1, unit, u) > 1)
      return note + ": with --unit " + unit_name(u) + " it reads " + three_digits(in_u) + " " + unit_name(u);
  }
  const double finest = convert(peak, unit, Unit::mm_s2);
  if (unit == Unit::mm_s2)
    return note + ", even in mm/s2, the finest unit; rura-spectra writes every digit";
  return note + "; even with --unit mm/s2, the finest unit, it reads " + three_digits(finest) +
         " mm/s2; rura-spectra writes every digit";
}

}  // namespace rura::import
