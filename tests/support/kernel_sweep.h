// Running a registered sweep kernel in a test, and showing one by its name
// in test names and failures.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "spectra/sweep_kernel.h"

namespace rura {

// Found by GoogleTest wherever a kernel is printed: every test file that
// prints one must see the same printer.
inline void PrintTo(const SweepKernel& kernel, std::ostream* os) { *os << kernel.name; }

namespace testing {

// The peaks `kernel` gives for the frequencies `w`; every entry starts as
// {-1, -1, -1, -1}, so one left unwritten shows.
inline std::vector<Peaks> sweep_with(const SweepKernel& kernel, const SweepInput& in,
                                     const std::vector<float>& w) {
  std::vector<Peaks> out(w.size(), Peaks{-1, -1, -1, -1});
  run_sweep_kernel(kernel, in, w.data(), static_cast<std::int32_t>(w.size()), out.data());
  return out;
}

}  // namespace testing
}  // namespace rura
