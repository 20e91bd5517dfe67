#include "run_program.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "record/ground_velocity.h"
#include "record/record_reader.h"
#include "spectra/spectrum_sweep.h"
#include "textio/console.h"
#include "textio/list_line.h"
#include "textio/run_stop.h"

namespace rura {
namespace {

void say(std::string_view text) { console_write(ListLine().text(text)); }
void blank_line() { console_write(ListLine()); }

// The console as the damping read sees it, keeping a copy of the last line
// handed out: the line the damping answer was read from.
class KeptLine final : public LineSource {
 public:
  explicit KeptLine(LineSource& from) : from_(from) {}
  bool next_line(std::string_view& line) override {
    const bool got = from_.next_line(line);
    if (got) kept_.assign(line);
    error_ = from_.error();
    return got;
  }
  const std::string& kept() const { return kept_; }

 private:
  LineSource& from_;
  std::string kept_;
};

// Whether an answer begins, after blanks, with a number written with a
// decimal comma: a sign, digits, a comma and a digit.
//   "0,05" -> true   " -1,0 x" -> true   "0.05, 1" -> false   ",05" -> false
bool starts_with_decimal_comma(std::string_view line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos) return false;
  const auto digit = [&](std::size_t k) { return k < line.size() && line[k] >= '0' && line[k] <= '9'; };
  if (line[i] == '+' || line[i] == '-') ++i;
  if (!digit(i)) return false;
  while (digit(i)) ++i;
  return i < line.size() && line[i] == ',' && digit(i + 1);
}

// The damping factor as a fraction of critical damping. A negative one makes
// the oscillator gain energy at every step, and the step has no real
// solution at a magnitude of 1 or more, so such answers are refused before
// anything is written. An answer of magnitude 1 or more keeps the message it
// always had, whatever its sign, with a hint at the fraction. Zero, also
// typed as -0, is allowed.
//
// A comma separates values in the answer, so "0,05" reads as 0 and the rest
// of the line is ignored: the run would be undamped without a word. An
// answer that begins with a number written with a decimal comma is refused
// before its value is looked at.
float read_damping(LineSource& console) {
  KeptLine answer(console);
  const std::optional<float> h = console_read_number(answer);
  if (starts_with_decimal_comma(answer.kept()))
    run_stop("damping factor", "decimal comma: type 0.05 for 5 %");
  if (!h) run_stop("damping factor", "no value given");
  if (!(std::fabs(*h) < 1.0f))
    run_stop("damping factor", "magnitude must be less than 1 (5 % is 0.05)");
  if (*h < 0.0f) run_stop("damping factor", "must not be negative");
  return *h;
}

}  // namespace

int run_program(SampleArrays& s, LineSource& console) {
  blank_line();
  say("Enter File Name for Ground Motion Acceleraration:");
  const Text40 infile = console_read_name(console);

  const auto [nn, dt] = read_record(infile, s);
  console_write(ListLine().text("nn and DT=").integer(nn).number(dt));

  blank_line();
  say("Enter Damping Factor");
  const float h = read_damping(console);

  blank_line();
  say("Ground velocities are seved in \"Ground-Vel.csv\"");
  say("Check the ground velocity waveforms!");
  write_ground_velocity(nn, dt, s);

  blank_line();
  say("Enter Output Response Spectra File Name (*.csv)");
  const Text40 otfile = console_read_name(console);
  write_spectra(otfile, h, dt, nn, s);
  return 0;
}

}  // namespace rura
