#include "import/record_header.h"

#include "import/text_scan.h"
#include "record/record_layout.h"

namespace rura::import {
namespace {

// A name as the components value can hold it: no comma or parenthesis of its own.
std::string header_name(std::string name) {
  for (char& c : name) {
    if (c == ',') c = ';';
    else if (c == '(') c = '[';
    else if (c == ')') c = ']';
  }
  return name;
}

// "a (b, c), d" -> {"a (b, c)", "d"}: commas outside parentheses.
std::vector<std::string_view> items_of(std::string_view list) {
  std::vector<std::string_view> items;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t k = 0; k <= list.size(); ++k) {
    if (k == list.size() || (list[k] == ',' && depth == 0)) {
      items.push_back(trim(list.substr(start, k - start)));
      start = k + 1;
    } else if (list[k] == '(') {
      ++depth;
    } else if (list[k] == ')' && depth > 0) {
      --depth;
    }
  }
  return items;
}

HeaderComponent component_of(std::string_view item) {
  HeaderComponent c;
  if (item == "none (zeros)" || item == "none") {
    c.name = "none";
    c.present = false;
    return c;
  }
  const std::size_t open = item.rfind(" (");
  if (open != std::string_view::npos && item.back() == ')')
    if (auto o = orientation_from_text(item.substr(open + 2, item.size() - open - 3))) {
      c.name = std::string(trim(item.substr(0, open)));
      c.orientation = *o;
      return c;
    }
  c.name = std::string(item);
  c.orientation = orientation_of_code(item);
  return c;
}

// The text after "key:" when `value` starts with it.
std::optional<std::string_view> after_key(std::string_view value, std::string_view key) {
  if (value.substr(0, key.size()) != key) return std::nullopt;
  return trim(value.substr(key.size()));
}

}  // namespace

std::string components_text(const std::vector<std::string>& names, const std::vector<Orientation>& orientations) {
  std::string t = "components:";
  for (std::size_t k = 0; k < static_cast<std::size_t>(record_layout::kComponents); ++k) {
    t += k ? ", " : " ";
    const Orientation o = k < orientations.size() ? orientations[k] : Orientation{};
    // A name alone where nothing is known of it, as before orientations were written.
    if (k < names.size())
      t += header_name(names[k]) + (o == Orientation{} ? std::string() : " (" + orientation_text(o) + ")");
    else
      t += "none (zeros)";
  }
  return t;
}

std::vector<std::string> header_values(std::string_view content, std::size_t count) {
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  std::vector<std::string> values;
  std::size_t at = 0;
  while (values.size() < count) {
    while (at < content.size() && std::string_view(" \t\v\f\r\n,").find(content[at]) != std::string_view::npos) ++at;
    if (at >= content.size()) break;
    std::string v;
    const char q = content[at];
    if (q == '"' || q == '\'') {
      for (++at; at < content.size(); ++at) {
        const char c = content[at];
        if (c == q) {
          if (at + 1 < content.size() && content[at + 1] == q) {
            v += q;
            ++at;
          } else {
            ++at;
            break;
          }
        } else if (c != '\n' && c != '\r') {
          v += c;
        }
      }
    } else {
      while (at < content.size() && std::string_view(" \t\r\n,/").find(content[at]) == std::string_view::npos)
        v += content[at++];
    }
    values.push_back(std::move(v));
  }
  return values;
}

RecordHeader read_record_header(std::string_view content) {
  RecordHeader h;
  const std::vector<std::string> values = header_values(content, record_layout::kHeaderValues);
  for (std::size_t k = 0; k < values.size(); ++k) {
    const std::string_view v = trim(values[k]);
    if (auto list = after_key(v, "components:")) {
      h.components.clear();
      for (std::string_view item : items_of(*list)) h.components.push_back(component_of(item));
      // A header of names alone (a record written by hand or by another
      // tool): a bare whole number of degrees other than the component's
      // own position is its azimuth. "360, 270, UP" are two horizontals and
      // the vertical; "1, 2, 3" are positions.
      for (std::size_t c = 0; c < h.components.size(); ++c) {
        HeaderComponent& hc = h.components[c];
        if (hc.orientation.direction != Direction::unknown || hc.name.empty() || hc.name.size() > 3) continue;
        if (hc.name.find_first_not_of("0123456789") != std::string::npos) continue;
        int degrees = 0;
        for (char d : hc.name) degrees = degrees * 10 + (d - '0');
        if (degrees > 360 || degrees == static_cast<int>(c + 1)) continue;
        hc.orientation.direction = Direction::horizontal;
        hc.orientation.azimuth = normal_azimuth(degrees);
      }
    } else if (auto u = after_key(v, "unit:"); u || (u = after_key(v, "units:"))) {
      if (auto unit = unit_from_text(*u)) h.unit = *unit;
    } else if (after_key(v, "joined with --allow-mixed:")) {
      h.mixed = std::string(v);
    } else if (auto e = after_key(v, "event:"); e || after_key(v, "station:")) {
      // "event: E; station: S", either part alone.
      std::string_view rest = v;
      const std::size_t st = rest.find("station:");
      if (st != std::string_view::npos) {
        h.station = std::string(trim(rest.substr(st + 8)));
        rest = rest.substr(0, st);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == ';')) rest.remove_suffix(1);
      }
      if (auto ev = after_key(rest, "event:")) h.event = std::string(*ev);
    } else if (k == 0) {
      h.source = std::string(v);
    }
  }
  return h;
}

}  // namespace rura::import
