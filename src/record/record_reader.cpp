#include "record/record_reader.h"

#include <cmath>
#include <string>

#include "record/sample_reads.h"
#include "textio/list_read.h"
#include "textio/run_stop.h"

namespace rura {

RecordSize read_record(FileUnit& unit, const Text40& infile, SampleArrays& s) {
  unit.open_input(infile);
  const std::int32_t nn = read_samples(unit.lines(), unit.note(), s);
  unit.close();
  return {nn, record_step(unit.note(), s, nn)};
}

std::int32_t read_samples(LineSource& lines, TransferNote& note, SampleArrays& s) {
  note.set(kFileUnit, Direction::reading, Layout::list_io);

  const ListStatus status = read_header_values(lines);
  if (status != ListStatus::ok) stop_for_list_status(note, status, lines);

  // The sample arrays. One sample beyond the capacity is read into a spare
  // row, only to tell a complete extra sample (an error) from a fragment at
  // the end (ignored).
  struct ArraySink {
    SampleArrays& s;
    const TransferNote& note;
    float spare[4];
    void targets(std::int32_t i, float* (&to)[4]) {
      const std::int32_t k = i - 1;
      if (i <= kCapacity) {
        to[0] = &s.time[k];
        to[1] = &s.ddy1[k];
        to[2] = &s.ddy2[k];
        to[3] = &s.ddy3[k];
      } else {
        for (int c = 0; c < 4; ++c) to[c] = &spare[c];
      }
    }
    bool take(std::int32_t i) {
      if (i > kCapacity) run_stop(note, "record", "more than " + std::to_string(kCapacity) + " samples");
      return true;
    }
  } sink{s, note, {}};
  const SampleReads read = read_sample_lines(lines, sink);
  if (read.status != ListStatus::ok) stop_for_list_status(note, read.status, lines);
  return read.count;
}

float record_step(const TransferNote& note, const SampleArrays& s, std::int32_t nn) {
  const float dt =
      static_cast<float>(static_cast<double>(s.time[1]) - static_cast<double>(s.time[0]));
  // Every later stage steps by it or divides by it: a zero or non-finite
  // step would fill both output files with nonsense.
  if (nn >= 2 && (dt == 0.0f || !std::isfinite(dt)))
    run_stop(note, "record", "time step is zero or not finite");
  return dt;
}

}  // namespace rura
