// What every format parser gives back: the components of one input file
// (accelerations in the file's own unit, double precision), the step, and
// the names the header of the written record will carry. Parsers never
// throw; a malformed input gives an ImportError naming the line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/component_direction.h"
#include "import/units.h"

namespace rura::import {

struct Component {
  std::string name;          // "NS", "EW2", "BH1", "column 3" ...
  std::vector<double> acc;   // in the unit of the parsed file
  Orientation orientation;   // as the file states it; unknown where it does not
};

// What a file states of its station and its event beyond their codes, each
// absent where the file does not state it:
//   K-NET "Station Lat. 41.5267", "Mag. 6.2" -> latitude 41.5267, magnitude 6.2, type ""
//   ESM "STATION_NAME: ARSOS", "MAGNITUDE_W: 5.4" -> "ARSOS", 5.4 "Mw"
struct RecordMetadata {
  std::string station_name;        // "San Francisco, 1295 Shafter"; "" when not stated
  std::optional<double> latitude;  // degrees, north positive
  std::optional<double> longitude; // degrees, east positive
  std::optional<double> magnitude;
  std::string magnitude_type;      // "Mw", "ML", "M" as the file says; "" when it does not
};

struct ParsedFile {
  std::string format;        // "PEER NGA AT2", "K-NET ASCII", ...
  std::string event;         // empty when the format gives none
  std::string station;
  // When the event began, as the file gives it ("2018/01/24 19:51:00 JST",
  // "2019-07-28 16:09:08 UTC"); empty when the format gives none. The
  // files of one record are to agree on it, as on event and station.
  std::string origin;
  std::string title;         // a record in the program's layout: its first header value
  RecordMetadata metadata;   // the files of one record are to agree on it where they state it
  Unit unit = Unit::cm_s2;
  double dt = 0;             // seconds
  std::vector<Component> components;
};

// What went wrong, and where: the line of the file (0: the file as a whole,
// empty or a count that disagrees), the file (empty: the command or the
// record as a whole), and whose fault it is. Parsers set the line and the
// message; the steps around them add the rest.
enum class Blame : unsigned char {
  input,          // the files (exit status 1)
  usage,          // the command line (exit status 2)
  usage_help,     // the command line, with a pointer to --help
};
struct ImportError {
  int line = 0;
  std::string message;
  std::string file = {};
  Blame blame = Blame::input;
};

// The result of every step of an import: the value, or what went wrong
// and where. (ParseResult below is the parsers' own, the value named `file`.)
template <class T>
struct Result {
  bool ok = false;
  T value{};
  ImportError error;
};

template <class T>
Result<T> success(T value) {
  return {true, std::move(value), {}};
}
// `return failed{error};` in a step returning any Result<T>.
struct failed {
  ImportError error;
  template <class T>
  operator Result<T>() && {
    return {false, T{}, std::move(error)};
  }
};
// A failure of the input as a whole: "the record holds 1 sample; ..."
inline ImportError input_error(std::string message) { return {0, std::move(message), {}, Blame::input}; }
inline ImportError usage_error(std::string message) { return {0, std::move(message), {}, Blame::usage}; }

struct ParseResult {
  bool ok = false;
  ParsedFile file;
  ImportError error;
};

inline ParseResult parse_failure(int line, std::string message) {
  ParseResult r;
  r.error = {line, std::move(message), {}, Blame::input};
  return r;
}

}  // namespace rura::import
