#include "import/component_direction.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "import/text_scan.h"

namespace rura::import {
namespace {

std::string upper_case(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

Orientation horizontal(std::optional<double> azimuth) {
  Orientation o;
  o.direction = Direction::horizontal;
  if (azimuth) o.azimuth = normal_azimuth(*azimuth);
  return o;
}

Orientation vertical() {
  Orientation o;
  o.direction = Direction::vertical;
  return o;
}

// A whole number of degrees, 0 to 360: "230", "90".
std::optional<double> degrees(std::string_view s) {
  if (s.empty() || s.size() > 3) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  const int d = std::stoi(std::string(s));
  if (d > 360) return std::nullopt;
  return d;
}

// The last letter of a seismic channel code (band, instrument, orientation:
// "HNE", "BHZ"), or of a direction word.
std::optional<Orientation> of_letter(char c) {
  switch (c) {
    case 'N': return horizontal(0.0);
    case 'E': return horizontal(90.0);
    case 'Z': return vertical();
    case '1': case '2': case '3': return horizontal(std::nullopt);
    default: return std::nullopt;
  }
}

}  // namespace

double normal_azimuth(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  return a == 360.0 ? 0.0 : a;
}

Orientation orientation_of_code(std::string_view code) {
  std::string u = upper_case(trim(code));
  // "360 deg", "90 DEG", "90DEG", "360 degrees".
  for (std::string_view unit : {"DEGREES", "DEGREE", "DEG"}) {
    const std::size_t at = u.rfind(unit);
    if (at != std::string::npos && at + unit.size() == u.size()) {
      if (auto d = degrees(trim(std::string_view(u).substr(0, at)))) return horizontal(*d);
      break;
    }
  }
  if (u == "NS" || u == "N-S" || u == "N" || u == "NORTH" || u == "NS1" || u == "NS2") return horizontal(0.0);
  if (u == "EW" || u == "E-W" || u == "E" || u == "EAST" || u == "EW1" || u == "EW2") return horizontal(90.0);
  if (u == "UD" || u == "U-D" || u == "UP" || u == "DOWN" || u == "DWN" || u == "Z" || u == "V" ||
      u == "VER" || u == "VERT" || u == "VERTICAL" || u == "UD1" || u == "UD2")
    return vertical();
  if (u == "H1" || u == "H2" || u == "HOR" || u == "HORIZONTAL") return horizontal(std::nullopt);
  // Quadrant bearings: "S16W" = 16 deg west of south.
  if (u.size() >= 3 && (u[0] == 'N' || u[0] == 'S') && (u.back() == 'E' || u.back() == 'W'))
    if (auto d = degrees(std::string_view(u).substr(1, u.size() - 2)); d && *d <= 90) {
      const bool north = u[0] == 'N', east = u.back() == 'E';
      return horizontal(north ? (east ? *d : 360 - *d) : (east ? 180 - *d : 180 + *d));
    }
  // Channel codes: three letters or digits ("HNE", "BH1"), maybe with a
  // two-digit location ("BHZ00", "BH100", as PEER titles write them).
  std::string_view ch = u;
  if (ch.size() == 5 && std::isdigit(static_cast<unsigned char>(ch[3])) &&
      std::isdigit(static_cast<unsigned char>(ch[4])))
    ch = ch.substr(0, 3);
  if (ch.size() == 3 && std::isalpha(static_cast<unsigned char>(ch[0])) &&
      std::isalpha(static_cast<unsigned char>(ch[1])))
    if (auto o = of_letter(ch[2])) return *o;
  return {};
}

std::optional<std::array<std::size_t, 2>> default_horizontals(const std::vector<Orientation>& components) {
  bool any_known = false;
  for (const Orientation& o : components) any_known |= o.direction != Direction::unknown;
  if (!any_known) {
    if (components.size() < 2) return std::nullopt;
    return std::array<std::size_t, 2>{0, 1};
  }
  for (std::size_t a = 0; a < components.size(); ++a)
    for (std::size_t b = a + 1; b < components.size(); ++b)
      if (components[a].direction == Direction::horizontal && components[b].direction == Direction::horizontal &&
          components[a].sensor == components[b].sensor)
        return std::array<std::size_t, 2>{a, b};
  return std::nullopt;
}

std::string_view direction_name(Direction d) {
  switch (d) {
    case Direction::horizontal: return "horizontal";
    case Direction::vertical: return "vertical";
    default: return "unknown";
  }
}

std::string_view sensor_name(Sensor s) {
  switch (s) {
    case Sensor::surface: return "surface";
    case Sensor::borehole: return "borehole";
    default: return "";
  }
}

std::string orientation_text(const Orientation& o) {
  std::string t;
  if (o.direction == Direction::horizontal && o.azimuth) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g deg", *o.azimuth);
    t = text;
  } else {
    t = std::string(direction_name(o.direction));
  }
  if (o.sensor != Sensor::one) t += ", " + std::string(sensor_name(o.sensor));
  return t;
}

std::optional<Orientation> orientation_from_text(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::string_view rest = text;;) {
    const std::size_t comma = rest.find(',');
    parts.push_back(trim(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (parts.size() > 2) return std::nullopt;
  Orientation o;
  const std::string_view d = parts[0];
  if (d == "horizontal") {
    o.direction = Direction::horizontal;
  } else if (d == "vertical") {
    o.direction = Direction::vertical;
  } else if (d == "unknown") {
  } else if (d.size() > 4 && d.substr(d.size() - 4) == " deg") {
    const std::optional<double> a = parse_number(d.substr(0, d.size() - 4));
    if (!a || !std::isfinite(*a)) return std::nullopt;
    o = horizontal(*a);
  } else {
    return std::nullopt;
  }
  if (parts.size() == 2) {
    if (parts[1] == "surface") o.sensor = Sensor::surface;
    else if (parts[1] == "borehole") o.sensor = Sensor::borehole;
    else return std::nullopt;
  }
  return o;
}

}  // namespace rura::import
