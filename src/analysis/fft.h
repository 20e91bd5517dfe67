// The discrete Fourier transform of any length, in double:
//   forward  X[k] = sum_j x[j] exp(-2 pi i j k / n)
//   inverse  x[j] = sum_k X[k] exp(+2 pi i j k / n)   (no 1/n: the caller scales)
// A plan holds what a length needs, computed once: lengths whose prime
// factors are 2, 3, 5 and 7 run mixed-radix passes (Stockham, radices 8, 4,
// 2, 3, 5, 7), each with its twiddle factors in a table; the rest p of the
// length, its prime factors above 7, goes through Bluestein's chirp-z
// identity j k = (j^2 + k^2 - (k - j)^2) / 2, a convolution done by a
// mixed-radix plan of a 2-3-5-7 length >= 2p - 1, once for each of
// the n/p interleaved series (then n/p-point transforms, as in Cooley-Tukey). Every root of unity is portable::unit_root of its exact
// fraction of a turn (no recurrence), so the error grows like log n, and
// the arithmetic is plain IEEE double in a fixed order: the same bits on
// every platform.
//
//   ComplexFft(4).forward({1, 0, 0, 0})   -> {1, 1, 1, 1}
//   ComplexFft(4).forward({0, 1, 0, 0})   -> {1, -i, -1, i}
//   ComplexFft(4).inverse({0, 1, 0, 0})   -> {1, i, -1, -i}
//   RealFft(4).forward({1, 2, 3, 4})      -> {10, -2+2i, -2}      (n/2 + 1 bins)
//   RealFft(4).inverse({10, -2+2i, -2})   -> {4, 8, 12, 16}       (n times the series)
//   dft({1, 1, 1})                        -> {3, 0, 0}
//   dft({})                               -> {}
#pragma once

#include <complex>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace rura::analysis {

using Complex = std::complex<double>;

class ComplexFft {
 public:
  explicit ComplexFft(std::size_t n);
  ~ComplexFft();
  ComplexFft(ComplexFft&&) noexcept;
  ComplexFft& operator=(ComplexFft&&) noexcept;

  std::size_t size() const { return n_; }
  // In place; data.size() must be size().
  void forward(std::span<Complex> data) const;
  void inverse(std::span<Complex> data) const;

 private:
  struct Pass {
    unsigned radix;
    std::size_t done;     // product of the radices before this pass
    std::size_t twiddle;  // where its (radix - 1) * done factors start in twiddles_
  };
  // The transform in place, with work_size() points of scratch at `work`.
  std::size_t work_size() const;
  void run(Complex* data, Complex* work) const;
  void mixed_radix(Complex* data, Complex* scratch) const;
  void bluestein(Complex* data, Complex* work) const;
  void split(Complex* data, Complex* work) const;

  std::size_t n_ = 0;
  std::vector<Pass> passes_;
  std::vector<Complex> twiddles_;  // of the passes; of a split, exp(-2 pi i j1 k1 / n) at j1 p + k1
  std::vector<Complex> radix_roots_;  // exp(-2 pi i q / p) for p = 3, 5, 7, 8 (q < p), at 0, 3, 8, 15
  // Bluestein: the chirp exp(-pi i j^2 / n) and the transform of its
  // conjugate, wrapped around the convolution's length, divided by it.
  std::unique_ptr<ComplexFft> convolution_;
  // A length with both: its 2-3-5-7 part s and the rest p, a plan each.
  std::unique_ptr<ComplexFft> smooth_, rest_;
  std::vector<Complex> chirp_, kernel_;
};

// The transform of n real samples: the n/2 + 1 bins from 0 to Nyquist (the
// others are their conjugates). An even n costs a complex transform of n/2.
class RealFft {
 public:
  explicit RealFft(std::size_t n);
  std::size_t size() const { return n_; }
  std::vector<Complex> forward(std::span<const double> x) const;
  // bins.size() must be n/2 + 1, the spectrum of a real series (bin 0 and
  // an even n's bin n/2 real); returns n samples, n times that series.
  std::vector<double> inverse(std::span<const Complex> bins) const;

 private:
  std::size_t n_;
  ComplexFft half_;               // n/2 for an even n, else n
  std::vector<Complex> twiddle_;  // exp(-2 pi i k / n), k = 0..n/2 (even n)
};

// exp(-2 pi i k / n) for k = 0 .. count - 1: each exactly
// portable::unit_root(k, n), the rest of the turn taken from its first
// eighth where 8 divides n.
std::vector<Complex> unit_roots(std::size_t n, std::size_t count);

enum class FftDirection { forward, inverse };

// One transform of any length, its plan made for the call.
std::vector<Complex> dft(std::span<const Complex> x, FftDirection direction = FftDirection::forward);

}  // namespace rura::analysis
