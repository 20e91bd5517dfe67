// sin, cos, exp and log in plain IEEE double arithmetic: the same bits on
// every platform, whatever its C library. glibc, the MinGW runtime and the
// WebAssembly libc each round a few results differently in the last bit,
// and rura-spectra's output (the shortest text of each double) must be the
// same native, under Wine, on AArch64 and in the browser.
//
// Not always the nearest double: within 0.8 of a unit in the last place of
// the exact value for sin, cos and exp, 1.1 for log (measured over some
// 40000 arguments against 300-bit values). Built with -ffp-contract=off, as
// the whole project is: a fused multiply-add would round differently.
//   sin(1.0)    -> 0.8414709848078965     cos(1e22) -> 0.523214785395139
//   exp(-1.0)   -> 0.36787944117144233    log(10.0) -> 2.302585092994046
//   sin(inf)    -> nan                    exp(1000) -> inf
#pragma once

#include <cstdint>

namespace rura::portable {

double sin(double x);
double cos(double x);
double exp(double x);
double log(double x);  // nan below 0, -inf at 0

// cos and sin of 2 pi k / n (n > 0), the angle reduced by whole eighths of
// a turn in integers first, so that the series sees at most pi/4 and the
// result is as close as sin and cos of that reduced angle (the roots of
// unity of the Fourier transforms, without the cost of a general reduction):
//   unit_root(1, 4) -> {0, 1}    unit_root(3, 8) -> {-0.7071067811865476, 0.7071067811865475}
struct CosSin {
  double cos, sin;
};
CosSin unit_root(std::uint64_t k, std::uint64_t n);

}  // namespace rura::portable
