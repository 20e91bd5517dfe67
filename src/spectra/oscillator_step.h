// One time step of the oscillator recurrence, written once for every lane
// width. `Lane` supplies a vector of doubles `D` and a vector of floats `F`
// of the same number of lanes, and
//   mul(a, b), add(a, b), abs(a), peak(p, v) = p > v ? p : v  (NaN in p or v: v)
//   mul_add(a, b, c)     = a * b + c      } a * b is a product of two floats,
//   neg_mul_sub(a, b, c) = -(a * b) - c   } exact in double, so fused
//                                           instructions give the same bits
//                                           (neg_mul_sub only for resp)
//   narrow(a) -> F  rounds to float;  widen(f) -> D  is exact
//
// Include this only from a file whose Lane type has internal linkage: each
// instruction set compiles its own copy.
#pragma once

#include <concepts>

namespace rura::step {

// What advance() needs of a lane; a type that lacks one of these fails here,
// naming the missing operation.
template <class L>
concept StepLane = requires(typename L::D d, typename L::F f) {
  { L::mul(d, d) } -> std::same_as<typename L::D>;
  { L::mul_add(d, d, d) } -> std::same_as<typename L::D>;
  { L::narrow(d) } -> std::same_as<typename L::F>;
  { L::widen(f) } -> std::same_as<typename L::D>;
};

template <StepLane Lane>
struct Coefficients {
  using D = typename Lane::D;
  D a11, a12, a21, a22, b11, b12, b21, b22;
  D hw2;  // hw + hw
  D w2;
};

// Relative displacement and velocity, as floats and widened to double.
template <StepLane Lane>
struct State {
  typename Lane::D x, dx;
  typename Lane::F x32, dx32;
};

// Advances the state over one step with ground acceleration ddyf at its
// start and ddym at its end. Both new values come from the start-of-step
// state, each in the order
//   ((a12*dxf + a11*xf) + b12*ddym) + b11*ddyf
// and are rounded to float.
template <StepLane Lane>
inline void advance(const Coefficients<Lane>& c, State<Lane>& s, typename Lane::D ddyf,
                    typename Lane::D ddym) {
  using L = Lane;
  auto nx = L::mul_add(c.a12, s.dx, L::mul(c.a11, s.x));
  nx = L::mul_add(c.b12, ddym, nx);
  nx = L::mul_add(c.b11, ddyf, nx);
  auto ndx = L::mul_add(c.a22, s.dx, L::mul(c.a21, s.x));
  ndx = L::mul_add(c.b22, ddym, ndx);
  ndx = L::mul_add(c.b21, ddyf, ndx);
  s.x32 = L::narrow(nx);
  s.dx32 = L::narrow(ndx);
  s.x = L::widen(s.x32);
  s.dx = L::widen(s.dx32);
}

// The absolute acceleration of the state, unrounded:
//   ddx = -((hw + hw) * dx) - w2 * x
// written as -(w2 * x) - (hw2 * dx): addition commutes exactly, signed
// zeros included.
template <StepLane Lane>
  requires requires(typename Lane::D d) {
    { Lane::neg_mul_sub(d, d, d) } -> std::same_as<typename Lane::D>;
  }
inline typename Lane::D absolute_acceleration(const Coefficients<Lane>& c, const State<Lane>& s) {
  return Lane::neg_mul_sub(c.w2, s.x, Lane::mul(c.hw2, s.dx));
}

// w2 * x + hw2 * dx: the absolute acceleration but for its sign, which a
// peak of magnitudes does not need (|-(a) - b| = |a + b|, since rounding to
// nearest is symmetric): one operation fewer where no fused form exists.
template <StepLane Lane>
inline typename Lane::D absolute_acceleration_negated(const Coefficients<Lane>& c,
                                                      const State<Lane>& s) {
  return Lane::mul_add(c.w2, s.x, Lane::mul(c.hw2, s.dx));
}

// Its magnitude, for the peak.
template <StepLane Lane>
  requires requires(typename Lane::D d) {
    { Lane::abs(d) } -> std::same_as<typename Lane::D>;
  }
inline typename Lane::D absolute_acceleration_magnitude(const Coefficients<Lane>& c,
                                                        const State<Lane>& s) {
  return Lane::abs(absolute_acceleration_negated(c, s));
}

}  // namespace rura::step
