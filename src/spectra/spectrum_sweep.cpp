#include "spectra/spectrum_sweep.h"

#include "spectra/period_grid.h"
#include "textio/file_unit.h"
#include "textio/list_line.h"

namespace rura {

void write_spectra(const Text40& otfile, float h, float dt, std::int32_t nn, SampleArrays& s,
                   const SweepKernel& kernel) {
  FileUnit& unit = file_unit();
  unit.open_output(otfile);

  float period[kPeriodCount], omega[kPeriodCount];
  for (std::int32_t j = 1; j <= kPeriodCount; ++j) {
    period[j - 1] = period_of(j);
    omega[j - 1] = omega_of(period[j - 1]);
  }
  static Peaks peaks[3][kPeriodCount];
  const float* ddy[3] = {s.ddy1, s.ddy2, s.ddy3};
  const float* dy[3] = {s.dy1, s.dy2, s.dy3};
  for (int c = 0; c < 3; ++c) {
    run_sweep_kernel(kernel, SweepInput{h, dt, nn, ddy[c], dy[c]}, omega, kPeriodCount,
                     peaks[c], s.acc, s.vel, s.dis);
  }

  unit.write_list_line(ListLine().text(
      "period(s), acc1, acc2, acc3, vel1, vel2, vel3, Avel1,Avel2, Avel3, dis1, dis2, dis3"));
  for (std::int32_t j = 0; j < kPeriodCount; ++j) {
    const Peaks& p1 = peaks[0][j];
    const Peaks& p2 = peaks[1][j];
    const Peaks& p3 = peaks[2][j];
    const float row[13] = {period[j], p1.sa,  p2.sa,  p3.sa,  p1.sv, p2.sv, p3.sv,
                           p1.asv,    p2.asv, p3.asv, p1.sd,  p2.sd, p3.sd};
    unit.write_row(row, 13);
  }
  unit.close();
}

}  // namespace rura
