// What a component is: its direction (a horizontal, with its azimuth where
// the file states it, or the vertical) and, for a station with two sensors
// (KiK-net's surface and borehole), which sensor recorded it. The formats
// name components by codes; one classifier reads them all, and the record
// layout's header writes and reads back the same short text.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rura::import {

enum class Direction : unsigned char { unknown, horizontal, vertical };
enum class Sensor : unsigned char { one, surface, borehole };  // one: the station's only sensor

struct Orientation {
  Direction direction = Direction::unknown;
  std::optional<double> azimuth;  // horizontals: degrees clockwise from north, [0, 360)
  Sensor sensor = Sensor::one;
  bool operator==(const Orientation&) const = default;
};

// The orientation a component code states:
//   "NS" "N-S" "N" "HNN" "BHN00" -> horizontal 0     "EW" "E" "HNE" -> horizontal 90
//   "UD" "U-D" "Up" "Down" "Z" "HNZ" "BHZ00" "DWN" "V" -> vertical
//   "360 deg" "90 Deg" -> horizontal 0, 90 (a bare number is no code: "1" -> unknown)
//   "S16W" -> horizontal 196    "N74E" -> 74    "S74E" -> 106    "N16W" -> 344
//   "H1" "H2" "BH1" "HN2" "BH100" -> horizontal, no azimuth
//   "NS2" "EW1" "UD2" -> as "NS", "EW", "UD" (the digit is KiK-net's sensor: set by its parser)
//   "column 2" "x" -> unknown
Orientation orientation_of_code(std::string_view code);

// The text the record layout's header gives a component's orientation, and
// back: "0 deg", "horizontal", "vertical", "unknown", then ", surface" or
// ", borehole" for a station with two sensors.
//   {horizontal, 90, one} -> "90 deg"     {vertical, -, borehole} -> "vertical, borehole"
std::string orientation_text(const Orientation& o);
// nullopt for text that is no orientation ("zeros").
std::optional<Orientation> orientation_from_text(std::string_view text);

// "horizontal", "vertical", "unknown"; "surface", "borehole", "".
std::string_view direction_name(Direction d);
std::string_view sensor_name(Sensor s);

// The horizontal pair a record's components give by default (positions from
// 0): the first two horizontals of one sensor; when no component states its
// direction at all (delimited columns without direction titles, an older
// record), the first two components, as the columns come. nullopt:
// no pair (one component; a horizontal and the vertical).
//   {H1, Up, H2} -> {0, 2}     {1, 2, 3 unknown} -> {0, 1}     {NS, UD} -> nullopt
std::optional<std::array<std::size_t, 2>> default_horizontals(const std::vector<Orientation>& components);

// An azimuth in [0, 360): 360 -> 0, -90 -> 270.
double normal_azimuth(double degrees);

}  // namespace rura::import
