#include "textio/console.h"

#include <cmath>
#include <limits>

#include "os/os.h"

namespace rura {
namespace {

// The console as a number read sees it, keeping a copy of the last line
// handed out: the line the answer was read from.
class KeptLine final : public LineSource {
 public:
  KeptLine(LineSource& from, std::string& kept) : from_(from), kept_(kept) {}
  bool next_line(std::string_view& line) override {
    const bool got = from_.next_line(line);
    if (got) kept_.assign(line);
    error_ = from_.error();
    return got;
  }

 private:
  LineSource& from_;
  std::string& kept_;
};

}  // namespace

void Console::write(const ListLine& line) {
  note_.set(kConsoleOut, Direction::writing, Layout::list_io);
  std::string text = line.text();
  text += '\n';
  if (int err = os::write_text(os::standard_output(), text); err != 0)
    run_stop_errno(note_, "write", err);
}

Text40 Console::read_name() {
  note_.set(kConsoleIn, Direction::reading, Layout::name_line);
  std::string_view line;
  if (!in_.next_line(line)) {
    if (in_.error() != 0) run_stop(note_, "fmt", in_.error_text());
    run_stop(note_, "fmt", "end of file");
  }
  // A longer name would open, create or overwrite a file the engineer never
  // named, so it stops the run before any file is touched.
  if (!Text40::fits(line)) run_stop(note_, "file name", "more than 40 characters");
  note_.layout = Layout::none;  // a completed name line leaves no layout
  return Text40::from(line);
}

std::optional<float> Console::read_number() {
  note_.set(kConsoleIn, Direction::reading, Layout::list_io);
  // No text reads as NaN (the scanner knows no "nan"; beyond the float
  // range is infinity), so a NaN still there is a target the read left.
  float value = std::numeric_limits<float>::quiet_NaN();
  float* target = &value;
  ReadMemory memory;  // one number: nothing to carry to a later read
  answer_.clear();
  KeptLine answer(in_, answer_);
  ListStatus status = read_list(answer, memory, &target, 1);
  if (status != ListStatus::ok) stop_for_list_status(note_, status, answer);
  if (std::isnan(value)) return std::nullopt;
  return value;
}

}  // namespace rura
