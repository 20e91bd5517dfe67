// What every format parser gives back: the components of one input file
// (accelerations in the file's own unit, double precision), the step, and
// the names the header of the written record will carry. Parsers never
// throw; a malformed input gives an ImportError naming the line.
#pragma once

#include <string>
#include <vector>

#include "import/units.h"

namespace rura::import {

struct Component {
  std::string name;          // "NS", "EW2", "BH1", "column 3" ...
  std::vector<double> acc;   // in the unit of the parsed file
};

struct ParsedFile {
  std::string format;        // "PEER NGA AT2", "K-NET ASCII", ...
  std::string event;         // empty when the format gives none
  std::string station;
  // When the event began, as the file gives it ("2018/01/24 19:51:00 JST",
  // "2019-07-28 16:09:08 UTC"); empty when the format gives none. The
  // files of one record are to agree on it, as on event and station.
  std::string origin;
  Unit unit = Unit::cm_s2;
  double dt = 0;             // seconds
  std::vector<Component> components;
};

// line 0: the file as a whole (empty, or a count that disagrees).
struct ImportError {
  int line = 0;
  std::string message;
};

struct ParseResult {
  bool ok = false;
  ParsedFile file;
  ImportError error;
};

inline ParseResult parse_failure(int line, std::string message) {
  ParseResult r;
  r.error = {line, std::move(message)};
  return r;
}

}  // namespace rura::import
