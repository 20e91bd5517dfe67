#include "output/spectra_file.h"

#include "textio/list_line.h"

namespace rura {

void write_spectra_rows(FileUnit& unit, const Spectra& spectra) {
  unit.write_list_line(ListLine().text(kSpectraHeader));
  for (std::int32_t j = 1; j <= kPeriodCount; ++j) {
    const Peaks& p1 = spectra.peaks[0][j - 1];
    const Peaks& p2 = spectra.peaks[1][j - 1];
    const Peaks& p3 = spectra.peaks[2][j - 1];
    const float row[13] = {period_of(j), p1.sa,  p2.sa,  p3.sa,  p1.sv, p2.sv, p3.sv,
                           p1.asv,       p2.asv, p3.asv, p1.sd,  p2.sd, p3.sd};
    unit.write_row(row, 13);
  }
}

}  // namespace rura
