#include "run_program.h"

#include <cmath>
#include <cstdint>
#include <optional>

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

// The damping factor as a fraction of critical damping. A negative one makes
// the oscillator gain energy at every step, and the step has no real
// solution at a magnitude of 1 or more, so such answers are refused before
// anything is written. An answer of magnitude 1 or more keeps the message it
// always had, whatever its sign. Zero, also typed as -0, is allowed.
float read_damping(LineSource& console) {
  const std::optional<float> h = console_read_number(console);
  if (!h) run_stop("damping factor", "no value given");
  if (!(std::fabs(*h) < 1.0f)) run_stop("damping factor", "magnitude must be less than 1");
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
