#include "analysis/fft.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "analysis/portable_math.h"

namespace rura::analysis {
namespace {

// exp(-2 pi i k / n).
Complex root(std::uint64_t k, std::uint64_t n) {
  const portable::CosSin r = portable::unit_root(k, n);
  return {r.cos, 0.0 - r.sin};
}

// The products written out, in one order everywhere (std::complex's
// operator* may take another path for infinities and NaNs).
inline Complex mul(Complex a, Complex b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}
inline Complex add(Complex a, Complex b) { return {a.real() + b.real(), a.imag() + b.imag()}; }
inline Complex sub(Complex a, Complex b) { return {a.real() - b.real(), a.imag() - b.imag()}; }
inline Complex conj(Complex a) { return {a.real(), 0.0 - a.imag()}; }

// The butterflies' own points: a plain pair, left uninitialised where
// std::complex would be zeroed first.
struct Point {
  double re, im;
  Point() = default;
  Point(Complex c) : re(c.real()), im(c.imag()) {}
  Point(double r, double i) : re(r), im(i) {}
  operator Complex() const { return {re, im}; }
};
inline Point mul(Point a, Complex b) { return {a.re * b.real() - a.im * b.imag(), a.re * b.imag() + a.im * b.real()}; }
inline Point add(Point a, Point b) { return {a.re + b.re, a.im + b.im}; }
inline Point sub(Point a, Point b) { return {a.re - b.re, a.im - b.im}; }
inline Point times_minus_i(Point a) { return {a.im, 0.0 - a.re}; }

// The radices taken out of n, 8 first; what is left has a prime factor above 7.
std::vector<unsigned> factor(std::size_t& n) {
  std::vector<unsigned> radices;
  for (unsigned p : {8u, 4u, 2u, 3u, 5u, 7u})
    while (n > 1 && n % p == 0) {
      radices.push_back(p);
      n /= p;
    }
  return radices;
}

bool smooth(std::size_t n) {
  factor(n);
  return n == 1;
}

// The 2-3-5-7 length >= least of the fewest operations, by a count of the
// passes weighted as they run here (a radix-8 pass about as dear as one of
// 4 or 3, a 5 or a 7 dearer): the next power of two often beats a shorter
// length with a 7 in it.
std::size_t convolution_length(std::size_t least) {
  auto cost = [](std::size_t m) {
    std::size_t rest = m;
    double per_point = 0;
    for (unsigned r : factor(rest)) per_point += r == 8 ? 1.0 : r == 4 ? 0.8 : r == 2 ? 0.6 : r == 3 ? 0.9 : r == 5 ? 1.3 : 2.0;
    return static_cast<double>(m) * per_point;
  };
  std::size_t best = 1;
  while (best < least) best <<= 1;
  for (std::size_t m = least; m < best; ++m)
    if (smooth(m) && cost(m) < cost(best)) best = m;
  return best;
}

// A DFT of R points, written to out[q done].
template <unsigned R>
inline void butterfly(Point (&v)[R], Complex* out, std::size_t done, const Complex* roots) {
  if constexpr (R == 2) {
    out[0] = add(v[0], v[1]);
    out[done] = sub(v[0], v[1]);
  } else if constexpr (R == 8) {
    // Two DFTs of 4 (even and odd points), the odd one turned by exp(-2 pi i q / 8).
    const Point s04 = add(v[0], v[4]), d04 = sub(v[0], v[4]), s26 = add(v[2], v[6]);
    const Point d26 = times_minus_i(sub(v[2], v[6]));
    const Point s15 = add(v[1], v[5]), d15 = sub(v[1], v[5]), s37 = add(v[3], v[7]);
    const Point d37 = times_minus_i(sub(v[3], v[7]));
    const Point e0 = add(s04, s26), e1 = add(d04, d26), e2 = sub(s04, s26), e3 = sub(d04, d26);
    const Point o0 = add(s15, s37), o1 = mul(add(d15, d37), roots[1]), o2 = times_minus_i(sub(s15, s37));
    const Point o3 = mul(sub(d15, d37), roots[3]);
    out[0] = add(e0, o0);
    out[done] = add(e1, o1);
    out[2 * done] = add(e2, o2);
    out[3 * done] = add(e3, o3);
    out[4 * done] = sub(e0, o0);
    out[5 * done] = sub(e1, o1);
    out[6 * done] = sub(e2, o2);
    out[7 * done] = sub(e3, o3);
  } else if constexpr (R == 4) {
    const Point s02 = add(v[0], v[2]), d02 = sub(v[0], v[2]);
    const Point s13 = add(v[1], v[3]), d13 = times_minus_i(sub(v[1], v[3]));
    out[0] = add(s02, s13);
    out[done] = add(d02, d13);
    out[2 * done] = sub(s02, s13);
    out[3 * done] = sub(d02, d13);
  } else {
    // Odd R: the points r and R - r share the cosine and oppose the sine.
    constexpr unsigned H = (R - 1) / 2;
    Point sum[H + 1], diff[H + 1];
    for (unsigned r = 1; r <= H; ++r) sum[r] = add(v[r], v[R - r]), diff[r] = sub(v[r], v[R - r]);
    Point total = v[0];
    for (unsigned r = 1; r <= H; ++r) total = add(total, sum[r]);
    out[0] = total;
    for (unsigned q = 1; q <= H; ++q) {
      double ar = v[0].re, ai = v[0].im, br = 0, bi = 0;  // a = cosine part, b = sine part
      for (unsigned r = 1; r <= H; ++r) {
        const Complex w = roots[q * r % R];  // cos - i sin
        ar += w.real() * sum[r].re;
        ai += w.real() * sum[r].im;
        br -= w.imag() * diff[r].re;
        bi -= w.imag() * diff[r].im;
      }
      // V[q] = a - i b, V[R - q] = a + i b
      out[q * done] = Complex{ar + bi, ai - br};
      out[(R - q) * done] = Complex{ar - bi, ai + br};
    }
  }
}

// One Stockham pass of radix R over n points: the pass reads x, writes y.
// done = the product of the radices before it; each of its n / R
// butterflies takes the points j + r n / R, j = b done + k (k < done),
// turns them by the twiddles of k, and writes a DFT of R to b done R + k + q done.
template <unsigned R>
void pass(const Complex* __restrict x, Complex* __restrict y, std::size_t n, std::size_t done,
          const Complex* __restrict tw, const Complex* roots) {
  const std::size_t stride = n / R, blocks = stride / done;
  if (done == 1) {  // the first pass: no twiddles
    for (std::size_t b = 0; b < blocks; ++b) {
      Point v[R];
      for (unsigned r = 0; r < R; ++r) v[r] = x[b + r * stride];
      butterfly<R>(v, y + b * R, 1, roots);
    }
    return;
  }
  for (std::size_t b = 0; b < blocks; ++b) {
    const Complex* in = x + b * done;
    Complex* out = y + b * done * R;
    for (std::size_t k = 0; k < done; ++k) {
      Point v[R];
      v[0] = in[k];
      for (unsigned r = 1; r < R; ++r) v[r] = mul(Point(in[k + r * stride]), tw[k * (R - 1) + r - 1]);
      butterfly<R>(v, out + k, done, roots);
    }
  }
}

}  // namespace

std::vector<Complex> unit_roots(std::size_t n, std::size_t count) {
  std::vector<Complex> out(count);
  if (n % 8 != 0) {
    // Then unit_root(n - k, n) reduces to the same eighth as unit_root(k, n)
    // and is its conjugate to the bit (it never meets the eighth's edge).
    for (std::size_t k = 0; k < count; ++k) out[k] = 2 * k > n ? conj(out[n - k]) : root(k, n);
    return out;
  }
  // unit_root reduces k to an eighth of a turn in integers; the same steps
  // here, from the roots of the first eighth.
  const std::size_t quarter = n / 4, eighth = n / 8;
  std::vector<portable::CosSin> base(std::min(eighth, count) + 1);
  for (std::size_t k = 0; k < base.size(); ++k) base[k] = portable::unit_root(k, n);
  auto first = [&](std::size_t r) {  // r <= eighth
    return r < base.size() ? base[r] : portable::unit_root(r, n);
  };
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t quadrant = k / quarter % 4, r = k % quarter;
    portable::CosSin v = r <= eighth ? first(r) : first(quarter - r);
    if (r > eighth) std::swap(v.cos, v.sin);
    double c = v.cos, s = v.sin;
    switch (quadrant) {
      case 0: break;
      case 1: c = 0.0 - v.sin, s = v.cos; break;
      case 2: c = 0.0 - v.cos, s = 0.0 - v.sin; break;
      default: c = v.sin, s = 0.0 - v.cos; break;
    }
    out[k] = {c, 0.0 - s};
  }
  return out;
}

ComplexFft::ComplexFft(std::size_t n) : n_(n) {
  if (n < 2) return;
  std::size_t rest = n;
  const std::vector<unsigned> radices = factor(rest);
  if (rest != 1 && rest != n) {
    // n = s p, s the 2-3-5-7 part: s transforms of p (every s-th point),
    // turned by exp(-2 pi i j1 k1 / n), then p transforms of s.
    const std::size_t s = n / rest;
    rest_ = std::make_unique<ComplexFft>(rest);
    smooth_ = std::make_unique<ComplexFft>(s);
    const std::vector<Complex> roots = unit_roots(n, n);
    twiddles_.resize(n);
    for (std::size_t j1 = 0; j1 < s; ++j1)
      for (std::size_t k1 = 0; k1 < rest; ++k1) twiddles_[j1 * rest + k1] = roots[j1 * k1];
    return;
  }
  if (rest != 1) {
    const std::size_t m = convolution_length(2 * n - 1);
    convolution_ = std::make_unique<ComplexFft>(m);
    const std::uint64_t two_n = 2 * static_cast<std::uint64_t>(n);
    chirp_.resize(n);
    for (std::size_t j = 0; j < n; ++j) chirp_[j] = root(static_cast<std::uint64_t>(j) * j % two_n, two_n);
    kernel_.assign(m, Complex{});
    kernel_[0] = conj(chirp_[0]);
    for (std::size_t j = 1; j < n; ++j) kernel_[j] = kernel_[m - j] = conj(chirp_[j]);
    convolution_->forward(kernel_);
    const double scale = 1.0 / static_cast<double>(m);
    for (Complex& k : kernel_) k = {k.real() * scale, k.imag() * scale};
    return;
  }
  radix_roots_.resize(23);
  for (unsigned p : {3u, 5u, 7u, 8u})
    for (unsigned q = 0; q < p; ++q) radix_roots_[(p == 3 ? 0 : p == 5 ? 3 : p == 7 ? 8 : 15) + q] = root(q, p);
  // The twiddles of a pass: exp(-2 pi i r k / (done R)), k < done, 0 < r < R,
  // from the n-th roots.
  const std::vector<Complex> roots = unit_roots(n, n);
  std::size_t done = 1;
  for (unsigned radix : radices) {
    passes_.push_back({radix, done, twiddles_.size()});
    const std::size_t step = n / (done * radix);
    for (std::size_t k = 0; k < done; ++k)
      for (unsigned r = 1; r < radix; ++r) twiddles_.push_back(roots[r * k * step]);
    done *= radix;
  }
}

ComplexFft::~ComplexFft() = default;
ComplexFft::ComplexFft(ComplexFft&&) noexcept = default;
ComplexFft& ComplexFft::operator=(ComplexFft&&) noexcept = default;

void ComplexFft::mixed_radix(Complex* data, Complex* scratch) const {
  Complex* x = data;
  Complex* y = scratch;
  for (const Pass& p : passes_) {
    const Complex* tw = twiddles_.data() + p.twiddle;
    switch (p.radix) {
      case 2: pass<2>(x, y, n_, p.done, tw, nullptr); break;
      case 3: pass<3>(x, y, n_, p.done, tw, radix_roots_.data()); break;
      case 4: pass<4>(x, y, n_, p.done, tw, nullptr); break;
      case 8: pass<8>(x, y, n_, p.done, tw, radix_roots_.data() + 15); break;
      case 5: pass<5>(x, y, n_, p.done, tw, radix_roots_.data() + 3); break;
      default: pass<7>(x, y, n_, p.done, tw, radix_roots_.data() + 8); break;
    }
    std::swap(x, y);
  }
  if (x != data)
    for (std::size_t i = 0; i < n_; ++i) data[i] = x[i];
}

std::size_t ComplexFft::work_size() const {
  if (rest_) return n_ + rest_->size() + smooth_->size() + std::max(rest_->work_size(), smooth_->work_size());
  if (convolution_) return convolution_->size() + convolution_->work_size();
  return n_ < 2 ? 0 : n_;
}

// The convolution's inverse as conj(forward(conj)), the conjugations folded
// into the products on either side.
void ComplexFft::bluestein(Complex* data, Complex* work) const {
  const std::size_t m = convolution_->size();
  Complex* a = work;
  for (std::size_t j = 0; j < n_; ++j) a[j] = mul(data[j], chirp_[j]);
  for (std::size_t j = n_; j < m; ++j) a[j] = Complex{};
  convolution_->run(a, work + m);
  for (std::size_t k = 0; k < m; ++k) a[k] = conj(mul(a[k], kernel_[k]));
  convolution_->run(a, work + m);
  for (std::size_t k = 0; k < n_; ++k) data[k] = mul(conj(a[k]), chirp_[k]);
}

void ComplexFft::split(Complex* data, Complex* work) const {
  const std::size_t p = rest_->size(), s = smooth_->size();
  Complex* turned = work;
  Complex* column = turned + n_;
  Complex* row = column + p;
  Complex* inner = row + s;
  for (std::size_t j1 = 0; j1 < s; ++j1) {
    for (std::size_t j2 = 0; j2 < p; ++j2) column[j2] = data[j1 + s * j2];
    rest_->run(column, inner);
    const Complex* tw = twiddles_.data() + j1 * p;
    for (std::size_t k1 = 0; k1 < p; ++k1) turned[j1 * p + k1] = mul(column[k1], tw[k1]);
  }
  // X[k1 + p k2] = the transform over j1 of turned[j1 p + k1], at k2.
  for (std::size_t k1 = 0; k1 < p; ++k1) {
    for (std::size_t j1 = 0; j1 < s; ++j1) row[j1] = turned[j1 * p + k1];
    smooth_->run(row, inner);
    for (std::size_t k2 = 0; k2 < s; ++k2) data[k1 + p * k2] = row[k2];
  }
}

void ComplexFft::run(Complex* data, Complex* work) const {
  if (n_ < 2) return;
  if (rest_) return split(data, work);
  if (convolution_) return bluestein(data, work);
  mixed_radix(data, work);
}

void ComplexFft::forward(std::span<Complex> data) const {
  std::vector<Complex> work(work_size());
  run(data.data(), work.data());
}

// conj(forward(conj(x))): the inverse from the same tables.
void ComplexFft::inverse(std::span<Complex> data) const {
  for (Complex& c : data) c = conj(c);
  forward(data);
  for (Complex& c : data) c = conj(c);
}

RealFft::RealFft(std::size_t n) : n_(n), half_(n % 2 == 0 ? n / 2 : n) {
  if (n == 0 || n % 2 != 0) return;
  twiddle_ = unit_roots(n, n / 2 + 1);
}

// Even n: z[j] = x[2j] + i x[2j+1] transformed in n/2 points gives
// Z = E + i O (E, O the transforms of the even and odd samples), and
// X[k] = E[k] + exp(-2 pi i k / n) O[k].
std::vector<Complex> RealFft::forward(std::span<const double> x) const {
  const std::size_t n = n_, bins = n / 2 + 1;
  if (n == 0) return {};
  if (n % 2 != 0) {
    std::vector<Complex> a(x.begin(), x.end());
    half_.forward(a);
    a.resize(bins);
    return a;
  }
  const std::size_t h = n / 2;
  std::vector<Complex> z(h);
  for (std::size_t j = 0; j < h; ++j) z[j] = {x[2 * j], x[2 * j + 1]};
  half_.forward(z);
  std::vector<Complex> out(bins);
  for (std::size_t k = 0; k <= h; ++k) {
    const Complex zk = z[k == h ? 0 : k], zc = conj(z[k == 0 ? 0 : h - k]);
    const Complex s = add(zk, zc), d = sub(zk, zc);
    const Complex e{0.5 * s.real(), 0.5 * s.imag()};
    const Complex o{0.5 * d.imag(), -0.5 * d.real()};  // d / 2i
    out[k] = add(e, mul(twiddle_[k], o));
  }
  return out;
}

// The way back: 2 E[k] = X[k] + conj(X[h-k]), 2 O[k] = (X[k] - conj(X[h-k]))
// exp(2 pi i k / n); the inverse of 2 (E + i O) in h points is n z.
std::vector<double> RealFft::inverse(std::span<const Complex> bins) const {
  const std::size_t n = n_;
  if (n == 0) return {};
  std::vector<double> out(n);
  if (n % 2 != 0) {
    std::vector<Complex> a(n);
    a[0] = bins[0];
    for (std::size_t k = 1; k <= n / 2; ++k) a[k] = bins[k], a[n - k] = conj(bins[k]);
    half_.inverse(a);
    for (std::size_t j = 0; j < n; ++j) out[j] = a[j].real();
    return out;
  }
  const std::size_t h = n / 2;
  std::vector<Complex> z(h);
  for (std::size_t k = 0; k < h; ++k) {
    const Complex xk = bins[k], xc = conj(bins[h - k]);
    const Complex o = mul(sub(xk, xc), conj(twiddle_[k]));
    const Complex e = add(xk, xc);
    z[k] = {e.real() - o.imag(), e.imag() + o.real()};  // e + i o
  }
  half_.inverse(z);
  for (std::size_t j = 0; j < h; ++j) out[2 * j] = z[j].real(), out[2 * j + 1] = z[j].imag();
  return out;
}

std::vector<Complex> dft(std::span<const Complex> x, FftDirection direction) {
  std::vector<Complex> a(x.begin(), x.end());
  const ComplexFft plan(a.size());
  if (direction == FftDirection::forward) plan.forward(a);
  else plan.inverse(a);
  return a;
}

}  // namespace rura::analysis
