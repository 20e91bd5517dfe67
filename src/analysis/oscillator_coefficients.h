// Coefficients of the exact step of a damped oscillator, in double,
//   u'' + 2 h w u' + w^2 u = -a(t),
// over one sampling step with a(t) linear between its samples:
//   [u, u'](end) = A [u, u'](start) + B [a(start), a(end)]
// Every value is kept in double; none is rounded to float on the way.
#pragma once

namespace rura::analysis {

struct OscillatorCoefficients {
  double a11, a12, a21, a22;  // response to the state
  double b11, b12, b21, b22;  // response to the load at the start and end of the step
  double w2;                  // w * w
  double hw2;                 // 2 h w: u'' + a = -(w2 u + hw2 u')
};

// Valid for 0 <= h < 1, w > 0 and dt > 0.
//   (h 0, w 1, dt 0.5) -> a11 = cos 0.5, a12 = sin 0.5, a21 = -sin 0.5
OscillatorCoefficients oscillator_coefficients(double h, double w, double dt);

}  // namespace rura::analysis
