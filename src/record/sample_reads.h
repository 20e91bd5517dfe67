// The reads of a record in its layout, shared by the program's record
// reader and rura-spectra's: the header values, then one free-format read of
// time and three accelerations per sample until the end of the file. Where
// the values go and what ends the samples early is the caller's: a sink
// (the program's fixed arrays, or rura-spectra's growing ones).
//
//   struct Sink {
//     // Where sample i (from 1) is read to, before its read.
//     void targets(std::int32_t i, float* (&to)[4]);
//     // Sample i was read whole; false stops the reading (the sink knows why).
//     bool take(std::int32_t i);
//   };
//   header x4, "0 1 2 3", "0.01 4 5 6" -> take(1), take(2), then ok
#pragma once

#include <cstdint>

#include "record/record_layout.h"
#include "textio/line_source.h"
#include "textio/list_read.h"
#include "textio/text40.h"

namespace rura {

// The four header values, which only move the reading position past the
// header.
inline ListStatus read_header_values(LineSource& lines) {
  Text40 head1, head2, head3, head4;
  Text40* heads[] = {&head1, &head2, &head3, &head4};
  return read_list(lines, heads, record_layout::kHeaderValues);
}

// Every sample after the header, into the sink, until the end of the file
// (ok: `count` is the number of samples taken), a malformed value (that
// status; `count` samples were taken before it) or a sink's refusal (ok,
// `count` the samples taken, the refused one included).
struct SampleReads {
  ListStatus status;
  std::int32_t count;
};
template <class Sink>
SampleReads read_sample_lines(LineSource& lines, Sink& sink) {
  // The record's own memory of how its values are written, which makes
  // most lines quick to read.
  ReadMemory memory;
  for (std::int32_t i = 1;; ++i) {
    float* to[4];
    sink.targets(i, to);
    const ListStatus status = read_list(lines, memory, to, 4);
    if (status == ListStatus::end_of_file) return {ListStatus::ok, i - 1};
    if (status != ListStatus::ok) return {status, i - 1};
    if (!sink.take(i)) return {ListStatus::ok, i};
  }
}

}  // namespace rura
