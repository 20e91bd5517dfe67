#include "analysis/fft.h"

#include <cmath>
#include <cstdint>

#include "analysis/portable_math.h"

namespace rura::analysis {
namespace {

using cplx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

bool power_of_two(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

// exp(sign 2 pi i k / n), the argument taken from k mod n so it stays below 2 pi.
cplx unit_root(std::uint64_t k, std::uint64_t n, double sign) {
  const double angle = 2.0 * kPi * static_cast<double>(k % n) / static_cast<double>(n);
  return {portable::cos(angle), sign * portable::sin(angle)};
}

// In place, length a power of two (or 0/1).
void radix2(std::vector<cplx>& a, double sign) {
  const std::size_t n = a.size();
  if (n < 2) return;
  for (std::size_t i = 1, j = 0; i < n; ++i) {  // bit reversal
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // One table of the n-th roots; the stage of length len takes every (n/len)-th.
  std::vector<cplx> root(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k) root[k] = unit_root(k, n, sign);
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::size_t half = len / 2, stride = n / len;
    for (std::size_t start = 0; start < n; start += len) {
      for (std::size_t k = 0; k < half; ++k) {
        const cplx t = a[start + k + half] * root[k * stride];
        a[start + k + half] = a[start + k] - t;
        a[start + k] += t;
      }
    }
  }
}

std::vector<cplx> bluestein(std::span<const cplx> x, double sign) {
  const std::size_t n = x.size();
  std::size_t m = 1;
  while (m < 2 * n - 1) m <<= 1;
  // chirp[j] = exp(sign pi i j^2 / n) = exp(sign 2 pi i (j^2 mod 2n) / 2n)
  std::vector<cplx> chirp(n);
  const std::uint64_t two_n = 2 * static_cast<std::uint64_t>(n);
  for (std::size_t j = 0; j < n; ++j) {
    const std::uint64_t jj = static_cast<std::uint64_t>(j) * j % two_n;
    chirp[j] = unit_root(jj, two_n, sign);
  }
  std::vector<cplx> a(m), b(m);
  for (std::size_t j = 0; j < n; ++j) a[j] = x[j] * chirp[j];
  b[0] = std::conj(chirp[0]);
  for (std::size_t j = 1; j < n; ++j) b[j] = b[m - j] = std::conj(chirp[j]);
  radix2(a, -1.0);
  radix2(b, -1.0);
  for (std::size_t k = 0; k < m; ++k) a[k] *= b[k];
  radix2(a, 1.0);
  std::vector<cplx> out(n);
  const double scale = 1.0 / static_cast<double>(m);
  for (std::size_t k = 0; k < n; ++k) out[k] = a[k] * chirp[k] * scale;
  return out;
}

}  // namespace

std::vector<cplx> dft(std::span<const cplx> x, FftDirection direction) {
  const double sign = direction == FftDirection::forward ? -1.0 : 1.0;
  if (x.size() < 2 || power_of_two(x.size())) {
    std::vector<cplx> a(x.begin(), x.end());
    radix2(a, sign);
    return a;
  }
  return bluestein(x, sign);
}

}  // namespace rura::analysis
