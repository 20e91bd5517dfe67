// The two files a run leaves: their names and first lines. Scripts and the
// web page read these files by their header labels; tests/contract checks
// that they know the same labels.
#pragma once

#include <string_view>

namespace rura {

inline constexpr std::string_view kVelocityFileName = "Ground-Vel.csv";

// The first lines of the velocity and spectra files, as list lines (so the
// file shows them after one blank).
inline constexpr std::string_view kVelocityHeader = "time(s), vel1, vel2, vel3";
inline constexpr std::string_view kSpectraHeader =
    "period(s), acc1, acc2, acc3, vel1, vel2, vel3, Avel1,Avel2, Avel3, dis1, dis2, dis3";

}  // namespace rura
