// The discrete Fourier transform of any length, in double:
//   forward  X[k] = sum_j x[j] exp(-2 pi i j k / n)
//   inverse  x[j] = sum_k X[k] exp(+2 pi i j k / n)   (no 1/n: the caller scales)
// Powers of two by iterative radix-2; every other length by Bluestein's
// chirp-z identity j k = (j^2 + k^2 - (k - j)^2) / 2, which turns the
// transform into a convolution done with radix-2 transforms of a power of
// two >= 2n - 1. Twiddles and chirps are computed directly with cos/sin of
// reduced arguments, so the error grows like log n, not like n.
//
//   dft({1, 0, 0, 0})            -> {1, 1, 1, 1}
//   dft({1, 1, 1})               -> {3, 0, 0}
//   dft({0, 1, 0, 0})            -> {1, -i, -1, i}
//   dft({0, 1, 0, 0}, inverse)   -> {1, i, -1, -i}
//   dft({})                      -> {}
#pragma once

#include <complex>
#include <span>
#include <vector>

namespace rura::analysis {

enum class FftDirection { forward, inverse };

std::vector<std::complex<double>> dft(std::span<const std::complex<double>> x,
                                      FftDirection direction = FftDirection::forward);

}  // namespace rura::analysis
