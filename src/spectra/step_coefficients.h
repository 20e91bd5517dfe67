// Coefficients of the piecewise-exact step of a damped single-degree-of-
// freedom oscillator, x'' + 2 h w x' + w^2 x = -ddy(t), over one sampling
// step with the ground acceleration varying linearly within the step:
//   [x, dx](end) = A [x, dx](start) + B [ddy(start), ddy(end)]
// Each coefficient is evaluated in double from the stored floats and stored
// as float, in the grouping written in step_coefficients.cpp.
#pragma once

namespace rura {

struct StepCoefficients {
  float w2, hw, wd, wdt, e, cwdt, swdt;
  float a11, a12, a21, a22;  // response to the state
  float b11, b12, b21, b22;  // response to the load at the start and end of the step
  // Intermediates of the load terms, kept so that tests can hold every
  // stored value to its expected bits.
  float ss, cc, s1, c1, s2, c2, s3, c3;
};

// Valid for -1 < h < 1 and dt != 0; outside that the coefficients are not
// finite (no check: the caller decides).
//   (h 0, w 1, dt 0.5) -> a11 = cos 0.5, a12 = sin 0.5, a21 = -sin 0.5, e = 1
StepCoefficients step_coefficients(float h, float w, float dt);

}  // namespace rura
