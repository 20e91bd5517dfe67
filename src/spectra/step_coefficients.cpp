#include "spectra/step_coefficients.h"

#include <cmath>

namespace rura {
namespace {
// Stores a double-precision result as a float.
inline float f(double v) { return static_cast<float>(v); }
}  // namespace

StepCoefficients step_coefficients(float h, float w, float dt) {
  // Every operand below is a stored float; the arithmetic is done in double.
  StepCoefficients c;
  const double H = h, W = w, DT = dt;
  c.w2 = f(W * W);
  c.hw = f(H * W);
  c.wd = f(static_cast<double>(f(std::sqrt(1.0 - H * H))) * W);  // damped frequency
  c.wdt = f(static_cast<double>(c.wd) * DT);
  c.e = f(std::exp(-(static_cast<double>(c.hw) * DT)));
  c.cwdt = f(std::cos(static_cast<double>(c.wdt)));
  c.swdt = f(std::sin(static_cast<double>(c.wdt)));

  const double w2 = c.w2, hw = c.hw, wd = c.wd, wdt = c.wdt, e = c.e;
  const double cwdt = c.cwdt, swdt = c.swdt;
  c.a11 = f(((hw * swdt) / wd + cwdt) * e);
  c.a12 = f((e * swdt) / wd);
  c.a21 = f(-(((e * w2) * swdt) / wd));
  c.a22 = f((cwdt - (hw * swdt) / wd) * e);

  c.ss = f(-(hw * swdt) - wd * cwdt);
  c.cc = f(-(hw * cwdt) + wd * swdt);
  const double ss = c.ss, cc = c.cc;
  c.s1 = f((e * ss + wd) / w2);
  c.c1 = f((e * cc + hw) / w2);
  const double s1 = c.s1, c1 = c.c1;
  c.s2 = f((((e * DT) * ss + hw * s1) + wd * c1) / w2);
  c.c2 = f((((e * DT) * cc + hw * c1) - wd * s1) / w2);
  const double s2 = c.s2, c2 = c.c2;
  c.s3 = f(DT * s1 - s2);
  c.c3 = f(DT * c1 - c2);
  const double s3 = c.s3, c3 = c.c3;

  c.b11 = f(-(s2 / wdt));
  c.b12 = f(-(s3 / wdt));
  c.b21 = f((hw * s2 - wd * c2) / wdt);
  c.b22 = f((hw * s3 - wd * c3) / wdt);
  return c;
}

}  // namespace rura
