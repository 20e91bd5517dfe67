#include "analysis/oscillator_coefficients.h"

#include <cmath>

#include "analysis/portable_math.h"

namespace rura::analysis {

OscillatorCoefficients oscillator_coefficients(double h, double w, double dt) {
  const double w2 = w * w;
  const double hw = h * w;
  const double wd = std::sqrt(1.0 - h * h) * w;  // damped frequency
  const double wdt = wd * dt;
  const double e = portable::exp(-(hw * dt));
  const double cwdt = portable::cos(wdt);
  const double swdt = portable::sin(wdt);

  OscillatorCoefficients c;
  c.a11 = ((hw * swdt) / wd + cwdt) * e;
  c.a12 = (e * swdt) / wd;
  c.a21 = -(((e * w2) * swdt) / wd);
  c.a22 = (cwdt - (hw * swdt) / wd) * e;

  const double ss = -(hw * swdt) - wd * cwdt;
  const double cc = -(hw * cwdt) + wd * swdt;
  const double s1 = (e * ss + wd) / w2;
  const double c1 = (e * cc + hw) / w2;
  const double s2 = (((e * dt) * ss + hw * s1) + wd * c1) / w2;
  const double c2 = (((e * dt) * cc + hw * c1) - wd * s1) / w2;
  const double s3 = dt * s1 - s2;
  const double c3 = dt * c1 - c2;
  c.b11 = -(s2 / wdt);
  c.b12 = -(s3 / wdt);
  c.b21 = (hw * s2 - wd * c2) / wdt;
  c.b22 = (hw * s3 - wd * c3) / wdt;
  c.w2 = w2;
  c.hw2 = hw + hw;
  return c;
}

}  // namespace rura::analysis
