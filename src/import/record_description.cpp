#include "import/record_description.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "import/text_scan.h"
#include "record/record_layout.h"

namespace rura::import {
namespace {

std::string number_text(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.12g", v);
  return text;
}

std::string optional_number(const std::optional<double>& v) {
  return v && std::isfinite(*v) ? number_text(*v) : std::string("null");
}

}  // namespace

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // A byte that is not part of UTF-8 (a name in another code page) as
      // its printable escape, so that the text stays JSON.
      const std::size_t n = utf8_length(text, i);
      if (n == 0) {
        out += "\\" + printable(text.substr(i, 1));
      } else {
        out.append(text, i, n);
        i += n - 1;
      }
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      char e[8];
      std::snprintf(e, sizeof e, "\\u%04x", c);
      out += e;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string describe_json(const ImportedRecord& r, const std::vector<std::string>& files) {
  const std::size_t n = r.components.empty() ? 0 : r.components[0].size();
  std::string j = "{\"format\":" + json_string(r.format) + ",\"files\":[";
  for (std::size_t k = 0; k < files.size(); ++k) j += (k ? "," : "") + json_string(files[k]);
  j += "],\"event\":" + json_string(r.event) + ",\"station\":" + json_string(r.station) +
       ",\"origin\":" + json_string(r.origin) + ",\"title\":" + json_string(r.title) +
       ",\"station_name\":" + json_string(r.metadata.station_name) + ",\"latitude\":" + optional_number(r.metadata.latitude) +
       ",\"longitude\":" + optional_number(r.metadata.longitude) +
       ",\"magnitude\":" + optional_number(r.metadata.magnitude) +
       ",\"magnitude_type\":" + json_string(r.metadata.magnitude_type) + ",\"dt\":" + number_text(r.dt) +
       ",\"samples\":" + std::to_string(n) +
       ",\"duration\":" + number_text(n > 0 ? static_cast<double>(n - 1) * r.dt : 0.0) +
       ",\"unit\":" + json_string(unit_name(r.unit)) + ",\n \"components\":[";
  for (std::size_t k = 0; k < static_cast<std::size_t>(record_layout::kComponents); ++k) {
    const bool present = k < r.names.size();
    const Orientation o = present && k < r.orientations.size() ? r.orientations[k] : Orientation{};
    j += std::string(k ? ",\n  " : "\n  ") + "{\"number\":" + std::to_string(k + 1) +
         ",\"name\":" + json_string(present ? r.names[k] : std::string()) +
         ",\"direction\":" + json_string(std::string(direction_name(o.direction))) +
         ",\"azimuth\":" + (o.azimuth ? number_text(*o.azimuth) : std::string("null"));
    if (o.sensor != Sensor::one) j += ",\"sensor\":" + json_string(std::string(sensor_name(o.sensor)));
    j += std::string(",\"present\":") + (present ? "true" : "false") + "}";
  }
  const auto pair = default_horizontals(r.orientations);
  j += "],\n \"horizontals\":" +
       (pair ? "[" + std::to_string((*pair)[0] + 1) + "," + std::to_string((*pair)[1] + 1) + "]" : std::string("null")) +
       "}\n";
  return j;
}

}  // namespace rura::import
