#include "spectra_cli/horizontal_pair.h"

#include <cctype>
#include <cmath>

#include "import/text_scan.h"

namespace rura::spectra_cli {
namespace {

using import::Direction;
using import::Orientation;

std::vector<std::string> items_of(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    items.emplace_back(import::trim(std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
  return true;
}

std::optional<int> whole_number(std::string_view s) {
  if (s.empty() || s.size() > 3) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoi(std::string(s));
}

// An azimuth the item states: "90", "360", "90 deg", "90deg" (not 1 to 3 alone).
std::optional<double> azimuth_item(std::string_view item) {
  std::string_view s = item;
  bool deg = false;
  for (std::string_view unit : {"deg", "DEG", "Deg"})
    if (s.size() > unit.size() && s.substr(s.size() - unit.size()) == unit) {
      s = import::trim(s.substr(0, s.size() - unit.size()));
      deg = true;
      break;
    }
  const std::optional<int> n = whole_number(s);
  if (!n || *n > 360 || (!deg && *n >= 1 && *n <= 3)) return std::nullopt;
  return import::normal_azimuth(*n);
}

std::string shown(std::size_t k, const std::vector<std::string>& names) {
  return "component " + std::to_string(k + 1) + " (" + names[k] + ")";
}

// "1 and 3", "1, 2 and 3"
std::string numbers(const std::vector<std::size_t>& ks) {
  std::string s;
  for (std::size_t i = 0; i < ks.size(); ++i)
    s += (i == 0 ? "" : i + 1 == ks.size() ? " and " : ", ") + std::to_string(ks[i] + 1);
  return s;
}

// The one component the item names, or the message.
std::optional<std::size_t> find(const std::string& item, const std::vector<std::string>& names,
                                const std::vector<Orientation>& orientations, std::string& error) {
  const std::size_t n = names.size();
  if (const std::optional<int> k = whole_number(item); k && *k >= 1 && *k <= 3) {
    if (static_cast<std::size_t>(*k) > n) {
      error = "component " + item + " is not in the record (it holds " +
              (n == 1 ? std::string("component 1 only") : "components " + numbers([&] {
                 std::vector<std::size_t> all;
                 for (std::size_t c = 0; c < n; ++c) all.push_back(c);
                 return all;
               }())) + ")";
      return std::nullopt;
    }
    return static_cast<std::size_t>(*k - 1);
  }
  std::vector<std::size_t> found;
  for (std::size_t c = 0; c < n; ++c)
    if (same_text(names[c], item)) found.push_back(c);
  if (found.empty()) {
    // A direction: the azimuth it states ("90", "NS"), or the vertical ("UD").
    std::optional<double> az = azimuth_item(item);
    Orientation wanted;
    if (az) {
      wanted.direction = Direction::horizontal;
      wanted.azimuth = az;
    } else {
      wanted = import::orientation_of_code(item);
    }
    for (std::size_t c = 0; c < n; ++c) {
      const Orientation& o = orientations[c];
      if (wanted.direction == Direction::horizontal && wanted.azimuth && o.azimuth &&
          std::fabs(*o.azimuth - *wanted.azimuth) < 1e-9)
        found.push_back(c);
      else if (wanted.direction == Direction::vertical && o.direction == Direction::vertical)
        found.push_back(c);
    }
  }
  if (found.size() == 1) return found[0];
  if (found.empty()) {
    std::string listed;
    for (std::size_t c = 0; c < n; ++c) listed += (c ? ", " : "") + std::to_string(c + 1) + " = " + names[c];
    error = "no component of the record is \"" + item + "\" (" + listed + ")";
  } else {
    error = "\"" + item + "\" names components " + numbers(found) + "; name one by its number";
  }
  return std::nullopt;
}

}  // namespace

bool pair_text_well_formed(const std::string& text) {
  const std::vector<std::string> items = items_of(text);
  if (items.size() != 2 || items[0].empty() || items[1].empty() || same_text(items[0], items[1])) return false;
  for (const std::string& item : items) {
    // A number must be a component's number or an azimuth.
    bool digits = true;
    for (char c : item) digits &= c >= '0' && c <= '9';
    if (digits && !whole_number(item)) return false;
    if (digits && *whole_number(item) > 360) return false;
  }
  return true;
}

PairChoice choose_pair(const std::string& text, const std::vector<std::string>& names,
                       const std::vector<Orientation>& orientations, bool vertical_allowed) {
  PairChoice choice;
  if (text.empty()) {
    choice.pair = import::default_horizontals(orientations);
    return choice;
  }
  const std::vector<std::string> items = items_of(text);
  std::array<std::size_t, 2> pair{};
  for (int k = 0; k < 2; ++k) {
    const std::optional<std::size_t> c = find(items[static_cast<std::size_t>(k)], names, orientations, choice.error);
    if (!c) return choice;
    pair[static_cast<std::size_t>(k)] = *c;
  }
  if (pair[0] == pair[1]) {
    choice.error = "\"" + items[0] + "\" and \"" + items[1] + "\" are both " + shown(pair[0], names);
    return choice;
  }
  for (std::size_t c : pair)
    if (orientations[c].direction == Direction::vertical && !vertical_allowed) {
      std::vector<std::size_t> horizontals;
      for (std::size_t h = 0; h < orientations.size(); ++h)
        if (orientations[h].direction == Direction::horizontal) horizontals.push_back(h);
      choice.error = shown(c, names) + " is vertical; name two horizontal components" +
                     (horizontals.size() >= 2 ? " (the record's are " + numbers(horizontals) + ")" : std::string()) +
                     ", or add --pair-vertical to rotate this pair anyway";
      return choice;
    }
  choice.pair = pair;
  return choice;
}

std::optional<double> azimuth_of_angle(const Orientation& a, const Orientation& b, double degrees) {
  if (!a.azimuth || !b.azimuth) return std::nullopt;
  const double turn = import::normal_azimuth(*b.azimuth - *a.azimuth);
  double az;
  if (turn == 90) az = *a.azimuth + degrees;
  else if (turn == 270) az = *a.azimuth - degrees;
  else return std::nullopt;
  az = std::fmod(az, 180.0);
  if (az < 0) az += 180.0;
  return az;
}

}  // namespace rura::spectra_cli
