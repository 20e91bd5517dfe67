// One time step of the oscillator recurrence, written once for every lane
// width: `Lane` supplies a vector of doubles `D` holding float values and
//   mul(a, b), add(a, b), neg(a), abs(a)
//   mul_add(a, b, c) = a * b + c, where a * b of two floats is exact in
//                      double, so a fused multiply-add gives the same bits
//   to_float(a)      = a rounded to float, kept as a double
//   peak(p, v)       = p > v ? p : v  (a NaN in p or v gives v)
//
// Include this only from a file whose Lane type has internal linkage: each
// instruction set compiles its own copy.
#pragma once

namespace rura::step {

template <class Lane>
struct Coefficients {
  using D = typename Lane::D;
  D a11, a12, a21, a22, b11, b12, b21, b22;
  D hw2;       // hw + hw
  D minus_w2;  // -w2
};

// Advances relative displacement x and velocity dx over one step with ground
// acceleration ddyf at its start and ddym at its end. Both new values come
// from the start-of-step state, each in the order
//   ((a12*dxf + a11*xf) + b12*ddym) + b11*ddyf
// and are rounded to float. Returns, unrounded, the absolute acceleration
//   ddx = -((hw + hw) * dx) - w2 * x
// of the new state.
template <class Lane>
inline typename Lane::D advance(const Coefficients<Lane>& c, typename Lane::D& x,
                                typename Lane::D& dx, typename Lane::D ddyf,
                                typename Lane::D ddym) {
  using L = Lane;
  const auto xf = x, dxf = dx;
  auto nx = L::mul_add(c.a12, dxf, L::mul(c.a11, xf));
  nx = L::mul_add(c.b12, ddym, nx);
  nx = L::mul_add(c.b11, ddyf, nx);
  auto ndx = L::mul_add(c.a22, dxf, L::mul(c.a21, xf));
  ndx = L::mul_add(c.b22, ddym, ndx);
  ndx = L::mul_add(c.b21, ddyf, ndx);
  x = L::to_float(nx);
  dx = L::to_float(ndx);
  // -(hw2 * dx) - w2 * x, as (-w2) * x + (-(hw2 * dx)): the same rounding.
  return L::mul_add(c.minus_w2, x, L::neg(L::mul(c.hw2, dx)));
}

}  // namespace rura::step
