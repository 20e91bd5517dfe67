// The records rura-spectra reads: the program's record layout, or any file
// rura-import reads, recognised and parsed by the importer's own code. The
// one place that reaches the importer: nothing else of rura-spectra knows
// its formats.
//
// The samples come as rura-import would write them into a record: in
// cm/s2, rounded to single precision (so that a file read here and the
// record imported from it give the same numbers), then held in double.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/stated_band.h"

namespace rura::spectra_cli {

struct LoadedRecord {
  double dt = 0;
  std::vector<std::vector<double>> acc;  // [component][sample], cm/s2
  std::vector<std::string> names;        // of the components
  std::string format;                    // "record", "PEER NGA AT2", ...
  std::string event, station;            // as the first file gives them; "" when it does not
  std::optional<import::FrequencyBand> band;  // usable band every file states, else none
};

struct LoadResult {
  bool ok = false;
  LoadedRecord record;
  std::string error;  // one line naming the file: "a.AT2:12: ..."
};

// One to any number of files of one format and one step; their components
// are joined in order and cut to the shortest.
LoadResult load_record(const std::vector<std::string>& files);

}  // namespace rura::spectra_cli
