#include "spectra/spectrum_sweep.h"

#include "textio/list_line.h"

namespace rura {

void sweep_spectra(float h, float dt, std::int32_t nn, SampleArrays& s, const SweepKernel& kernel,
                   Spectra& out) {
  float omega[kPeriodCount];
  for (std::int32_t j = 1; j <= kPeriodCount; ++j) omega[j - 1] = omega_of(period_of(j));
  const float* ddy[3] = {s.ddy1, s.ddy2, s.ddy3};
  const float* dy[3] = {s.dy1, s.dy2, s.dy3};
  for (int c = 0; c < 3; ++c) {
    run_sweep_kernel(kernel, SweepInput{h, dt, nn, ddy[c], dy[c]}, omega, kPeriodCount,
                     out.peaks[c], s.acc, s.vel, s.dis);
  }
}

void write_spectra_rows(FileUnit& unit, const Spectra& spectra) {
  unit.write_list_line(ListLine().text(
      "period(s), acc1, acc2, acc3, vel1, vel2, vel3, Avel1,Avel2, Avel3, dis1, dis2, dis3"));
  for (std::int32_t j = 1; j <= kPeriodCount; ++j) {
    const Peaks& p1 = spectra.peaks[0][j - 1];
    const Peaks& p2 = spectra.peaks[1][j - 1];
    const Peaks& p3 = spectra.peaks[2][j - 1];
    const float row[13] = {period_of(j), p1.sa,  p2.sa,  p3.sa,  p1.sv, p2.sv, p3.sv,
                           p1.asv,       p2.asv, p3.asv, p1.sd,  p2.sd, p3.sd};
    unit.write_row(row, 13);
  }
}

void write_spectra(const Text40& otfile, float h, float dt, std::int32_t nn, SampleArrays& s,
                   const SweepKernel& kernel) {
  FileUnit& unit = file_unit();
  // Opened before the sweep: an interrupt during the sweep leaves the file
  // cut to nothing, as it would at any later point before the first row.
  unit.open_output(otfile);
  Spectra spectra;  // 14 KiB, on the stack for the length of the stage
  sweep_spectra(h, dt, nn, s, kernel, spectra);
  write_spectra_rows(unit, spectra);
  unit.close();
}

}  // namespace rura
