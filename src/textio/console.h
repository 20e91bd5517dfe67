// The console: units 5 (standard input) and 6 (standard output).
#pragma once

#include <optional>

#include "textio/line_source.h"
#include "textio/list_line.h"
#include "textio/list_read.h"
#include "textio/run_stop.h"
#include "textio/text40.h"

namespace rura {

// The console of one run: its input lines and the run's transfer note, both
// lent by the caller for as long as this object lives.
class Console {
 public:
  Console(LineSource& in, TransferNote& note) : in_(in), note_(note) {}

  // Writes one list line to standard output in one piece, so that a prompt
  // is visible before the program waits for the answer, also through a pipe.
  void write(const ListLine& line);

  // Name line read: the next console line, padded with blanks to 40
  // characters. The end of console input stops the run ("fmt: end of
  // file"), and so does a line with anything but blanks after its 40th
  // character ("file name: more than 40 characters"); blanks beyond the
  // 40th are dropped.
  Text40 read_name();

  // Free-format read of one number: the number, or no value when the answer
  // gives none ("," or "/" or an empty repeat "2*"). Failures stop the run.
  //   "0.05" -> 0.05f    ",0.05" -> (no value)    "x" -> stop "invalid number: ..."
  std::optional<float> read_number();

  const TransferNote& note() const { return note_; }

 private:
  LineSource& in_;
  TransferNote& note_;
};

}  // namespace rura
