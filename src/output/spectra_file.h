// Writing the spectra file: one row per period of the peaks of the three
// components.
#pragma once

#include "output/result_files.h"
#include "spectra/spectrum_sweep.h"
#include "textio/file_unit.h"

namespace rura {

// The rows of the spectra file on the open `unit`: a header line, then 300
// rows of the period and the peak absolute acceleration, relative velocity,
// absolute velocity and relative displacement of components 1, 2, 3 (in that
// order of quantities):
//   period, sa1, sa2, sa3, sv1, sv2, sv3, asv1, asv2, asv3, sd1, sd2, sd3
void write_spectra_rows(FileUnit& unit, const Spectra& spectra);

}  // namespace rura
