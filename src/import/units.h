// Acceleration units and the conversion between them, in double precision
// with standard gravity 9.80665 m/s2.
#pragma once

#include <optional>
#include <span>
#include <span>
#include <string>
#include <string_view>

namespace rura::import {

enum class Unit { cm_s2, m_s2, mm_s2, g };

// "cm/s2" -> cm_s2; also "gal", "m/s2", "mm/s2", "g" (case-insensitive)
// and the spellings "cm/sec2", "cm/s^2", "cm/s/s". Anything else -> nullopt.
std::optional<Unit> unit_from_text(std::string_view text);

// cm_s2 -> "cm/s2"
std::string unit_name(Unit unit);

// Every unit, in the order the help and the messages list them.
std::span<const Unit> all_units();
// "cm/s2, m/s2, mm/s2 or g": what --unit takes (other spellings, such as
// gal, are read too).
std::string unit_names();

// value in `from` -> value in `to`: value * (from in mm/s2) / (to in mm/s2),
// so cm/s2 -> m/s2 is value * 10 / 1000 and g -> cm/s2 is value * 9806.65 / 10.
// Exact for a unit to itself.
double convert(double value, Unit from, Unit to);

// convert() of every value, in place, each bit for bit as one call gives it.
void convert_all(std::span<double> values, Unit from, Unit to);

}  // namespace rura::import
