// Fuzz target: arbitrary bytes as console input, read from memory with the
// dialogue's three answers: the record name (a name line), the damping factor
// (a free-format number) and the spectra file name (a name line). Nothing is
// opened: the names are only read. Every input must end in three answers or
// in the diagnostic of the answer that failed; a name line stops the run
// exactly when something other than blanks follows its 40th character.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "fuzz_check.h"
#include "textio/console.h"
#include "textio/line_source.h"
#include "textio/text40.h"

namespace {

using namespace rura;

// The first line of `text` by its own rule: up to the first LF, without a CR
// just before that LF.
std::string_view first_line(std::string_view text) {
  std::size_t nl = text.find('\n');
  if (nl == std::string_view::npos) return text;
  std::string_view line = text.substr(0, nl);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  TransferNote note;
  MemoryLines lines(text);
  Console console(lines, note);
  enum { infile, damping, otfile, done } answer = infile;
  std::size_t at = 0;  // where the name line being read starts
  try {
    const Text40 name = console.read_name();
    fuzz::check(Text40::fits(first_line(text)), "name line of more than 40 characters accepted");
    fuzz::check(name == Text40::from(first_line(text)), "name line is not the first 40 characters");

    answer = damping;
    (void)console.read_number();

    answer = otfile;
    at = lines.offset();
    const Text40 out = console.read_name();
    fuzz::check(Text40::fits(first_line(text.substr(at))),
                "second name line of more than 40 characters accepted");
    fuzz::check(out == Text40::from(first_line(text.substr(at))),
                "second name line is not the line after the number");
    answer = done;
  } catch (const RunStopped& stop) {
    switch (answer) {
      case infile:
      case otfile:
        fuzz::check_diagnostic(stop, {fuzz::kEndOfName, fuzz::kLongName},
                               rura::testing::kConsoleChannel, rura::testing::kNameLine);
        if (stop.first_line() == fuzz::kLongName)
          fuzz::check(!Text40::fits(first_line(text.substr(at))), "name line refused though it fits");
        break;
      case damping:
        fuzz::check_diagnostic(
            stop, {fuzz::kEndOfList, fuzz::kInvalidNumber, fuzz::kBadRepeat, fuzz::kExponent},
            rura::testing::kConsoleChannel, rura::testing::kListIo);
        break;
      case done:
        fuzz::fail("run stopped after the last answer", stop.diagnostic);
    }
  }
  return 0;
}
