// Fixed-point fields and the comma-separated rows of the output files.
#pragma once

#include <cstddef>

#include "os/os.h"

namespace rura {

// Writes `value` right-justified in a field of `width` characters with
// `decimals` decimals (printf "%#.*f" of the magnitude, sign in front) and
// returns the end of the field. Valid for width 1..64 and decimals 0..9; any
// single-precision value, including infinities and NaN.
//   (0.05f, 8, 4)   -> "  0.0500"      (15.0f, 8, 4)  -> " 15.0000"
//   (-0.004f, 8, 2) -> "    0.00"      a negative value that rounds to zero has no sign
//   (0.125f, 8, 2)  -> "    0.12"      ties go to even, on the exact binary value
//   (-12.5f, 8, 2)  -> "  -12.50"      (100000.0f, 8, 2) -> "********"
//   (inf, 8, 2)     -> "     inf"      (NaN, 8, 2) -> "     nan"
char* put_fixed_field(char* out, float value, int width, int decimals);

// Row of the velocity file (layout A): t, then three velocities; 35
// characters and the line end (LF, or CR LF on Windows).
inline constexpr std::size_t kVelocityRowLength = 35 + os::kLineEnd.size();
// Row of the spectra file (layout B): period, then twelve peaks; 116
// characters and the line end.
inline constexpr std::size_t kSpectraRowLength = 116 + os::kLineEnd.size();

// Writes the first value with 4 decimals, then each further value as a comma
// and 2 decimals, each field 8 wide, then the line end. Returns the end of
// the row.
char* put_fixed_row(char* out, const float* values, std::size_t count);

}  // namespace rura
