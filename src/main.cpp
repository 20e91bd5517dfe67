// rura-vUv: response spectra of a damped single-degree-of-freedom oscillator
// for a three-component ground-acceleration record.
#include <unistd.h>

#include "record/sample_arrays.h"
#include "run_sequence.h"
#include "textio/interrupts.h"
#include "textio/line_source.h"

int main() {
  static rura::SampleArrays samples;  // zero at the start of the run
  rura::install_interrupt_handlers();
  rura::DescriptorLines console(STDIN_FILENO);
  return rura::run_program(samples, console);
}
