#include "run_program.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "output/spectra_file.h"
#include "output/velocity_file.h"
#include "record/ground_velocity.h"
#include "record/record_reader.h"
#include "spectra/spectrum_sweep.h"
#include "textio/list_line.h"
#include "textio/run_stop.h"

namespace rura {
namespace {

void say(Console& console, std::string_view text) { console.write(ListLine().text(text)); }
void blank_line(Console& console) { console.write(ListLine()); }

// The damping factor as a fraction of critical damping. A negative one makes
// the oscillator gain energy at every step, and the step has no real
// solution at a magnitude of 1 or more, so such answers are refused before
// anything is written. An answer of magnitude 1 or more keeps the message it
// always had, whatever its sign. Zero, also typed as -0, is allowed.
float read_damping(Console& console) {
  const std::optional<float> h = console.read_number();
  const TransferNote& note = console.note();
  if (!h) run_stop(note, "damping factor", "no value given");
  if (!(std::fabs(*h) < 1.0f)) run_stop(note, "damping factor", "magnitude must be less than 1");
  if (*h < 0.0f) run_stop(note, "damping factor", "must not be negative");
  return *h;
}

}  // namespace

int run_program(const RunParts& run) {
  SampleArrays& s = run.samples;
  Console& console = run.console;
  FileUnit& unit = run.unit;

  blank_line(console);
  say(console, "Enter File Name for Ground Motion Acceleraration:");
  const Text40 infile = console.read_name();

  const auto [nn, dt] = read_record(unit, infile, s);
  console.write(ListLine().text("nn and DT=").integer(nn).number(dt));

  blank_line(console);
  say(console, "Enter Damping Factor");
  const float h = read_damping(console);

  blank_line(console);
  say(console, "Ground velocities are seved in \"Ground-Vel.csv\"");
  say(console, "Check the ground velocity waveforms!");
  unit.open_output(Text40::from(kVelocityFileName));
  integrate_ground_velocities(nn, dt, s);
  write_velocity_rows(unit, nn, dt, s);
  unit.close();

  blank_line(console);
  say(console, "Enter Output Response Spectra File Name (*.csv)");
  const Text40 otfile = console.read_name();
  // Opened before the sweep: an interrupt during the sweep leaves the file
  // cut to nothing, as it would at any later point before the first row.
  unit.open_output(otfile);
  Spectra spectra;  // 14 KiB, on the stack for the length of the stage
  sweep_spectra(h, dt, nn, s, run.kernel, spectra);
  write_spectra_rows(unit, spectra);
  unit.close();
  return 0;
}

}  // namespace rura
