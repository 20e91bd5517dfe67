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

#include "import/component_direction.h"
#include "import/stated_band.h"

namespace rura::spectra_cli {

struct LoadedRecord {
  double dt = 0;
  std::vector<std::vector<double>> acc;  // [component][sample], cm/s2
  std::vector<std::string> names;        // of the components present
  std::vector<import::Orientation> orientations;  // of the same, as the files state them
  std::string format;                    // "record", "PEER NGA AT2", ...
  std::string event, station;            // as the first file gives them; "" when it does not
  std::string mixed;                     // what --allow-mixed let differ, or ""
  std::optional<import::FrequencyBand> band;  // usable band every file states, else none
};

struct LoadResult {
  bool ok = false;
  LoadedRecord record;
  std::string error;  // one line naming the file: "a.AT2:12: ..."
  std::vector<std::string> notes;  // said on success: "the components have 104, 4000 samples; ..."
};

// One to any number of files of one format and one step, joined as
// rura-import joins them (the same checks and messages; `allow_mixed` as its
// --allow-mixed), each file named once, steps within import::step_fault's
// bounds; their components in order, cut to the shortest (with a note).
LoadResult load_record(const std::vector<std::string>& files, bool allow_mixed = false);

// The same from files held in memory (name and content), for tests and
// fuzzing: the same parsers and checks, no file opened.
struct RecordText {
  std::string name, content;
};
LoadResult load_record_texts(const std::vector<RecordText>& texts, bool allow_mixed = false);

}  // namespace rura::spectra_cli
