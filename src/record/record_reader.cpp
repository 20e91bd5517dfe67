#include "record/record_reader.h"

#include <cmath>
#include <string>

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

  // The header values only move the reading position past the header.
  Text40 head1, head2, head3, head4;
  Text40* heads[] = {&head1, &head2, &head3, &head4};
  ListStatus status = read_list(lines, heads, record_layout::kHeaderValues);
  if (status != ListStatus::ok) stop_for_list_status(note, status, lines);

  // The record's own memory of how its values are written, which makes
  // most lines quick to read.
  ReadMemory memory;
  // One sample beyond the capacity is read into a spare row, only to tell a
  // complete extra sample (an error) from a fragment at the end (ignored).
  float spare[4];
  std::int32_t i = 1;
  for (;; ++i) {
    std::int32_t k = i - 1;
    float* targets[4];
    if (i <= kCapacity) {
      targets[0] = &s.time[k];
      targets[1] = &s.ddy1[k];
      targets[2] = &s.ddy2[k];
      targets[3] = &s.ddy3[k];
    } else {
      for (int c = 0; c < 4; ++c) targets[c] = &spare[c];
    }
    status = read_list(lines, memory, targets, 4);
    if (status == ListStatus::end_of_file) break;
    if (status != ListStatus::ok) stop_for_list_status(note, status, lines);
    if (i > kCapacity) run_stop(note, "record", "more than " + std::to_string(kCapacity) + " samples");
  }
  return i - 1;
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
