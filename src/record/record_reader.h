// Reading the acceleration record: four header values, then one sample per
// free-format read (time and three accelerations) until the end of the file.
#pragma once

#include <cstdint>

#include "record/sample_arrays.h"
#include "textio/file_unit.h"
#include "textio/line_source.h"
#include "textio/run_stop.h"
#include "textio/text40.h"

namespace rura {

// The count of complete samples and the step of a record.
struct RecordSize {
  std::int32_t nn;
  float dt;
};

// Reads the record named `infile` through `unit`, which it opens and closes.
// Fills time, ddy1, ddy2, ddy3 and gives the count of complete samples `nn`
// and the step `dt` = time(2) - time(1). A sample cut short by the end of
// the file is not counted, though the values it had are stored. Stops the
// run for a malformed value, more than kCapacity samples, or (with two or
// more samples) a step that is zero or not finite.
//   header x4, "0 1 2 3", "0.01 4 5 6" -> nn 2, dt 0.01f
//   header x4, "0.5 1 2 3"             -> nn 1, dt -0.5f (time(2) unread)
RecordSize read_record(FileUnit& unit, const Text40& infile, SampleArrays& s);

// The two halves of read_record() around the file itself, for any source of
// lines: the header and samples (returns nn), then the step. Failures stop
// the run with a diagnostic made from `note`.
std::int32_t read_samples(LineSource& lines, TransferNote& note, SampleArrays& s);
float record_step(const TransferNote& note, const SampleArrays& s, std::int32_t nn);

}  // namespace rura
