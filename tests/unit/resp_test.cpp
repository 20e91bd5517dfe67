// The oscillator solver: checked against an independent fine integration of
// x'' + 2 h w x' + w^2 x = -ddy(t), and on the cases whose answer is known.
#include "spectra/resp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace rura {
namespace {

struct History {
  std::vector<float> acc, vel, dis;
  float sa = -1, sv = -1, asv = -1, sd = -1;
};

History solve(float h, float w, float dt, const std::vector<float>& ddy,
              const std::vector<float>& dy) {
  History r;
  const std::size_t n = std::max<std::size_t>(ddy.size(), 1);
  r.acc.assign(n, -7.0f);
  r.vel.assign(n, -7.0f);
  r.dis.assign(n, -7.0f);
  resp(h, w, dt, static_cast<std::int32_t>(ddy.size()), ddy.data(), dy.data(), r.acc.data(),
       r.vel.data(), r.dis.data(), r.sa, r.sv, r.asv, r.sd);
  return r;
}

// Classical fourth-order Runge-Kutta at `sub` substeps per sample, the ground
// acceleration interpolated linearly within each sample step, in double.
// Starts where the solver starts: at rest in position, velocity -ddy(1) dt.
struct Fine {
  std::vector<double> x, v, a;  // relative displacement, velocity, absolute acceleration
};
Fine integrate(double h, double w, double dt, const std::vector<float>& ddy, int sub) {
  Fine f;
  double x = 0, v = -static_cast<double>(ddy[0]) * dt;
  f.x.push_back(x);
  f.v.push_back(v);
  f.a.push_back(-2 * h * w * v - w * w * x);
  const double hs = dt / sub;
  for (std::size_t m = 1; m < ddy.size(); ++m) {
    const double g0 = ddy[m - 1], g1 = ddy[m];
    auto load = [&](double s) { return g0 + (g1 - g0) * (s / dt); };  // s within the step
    auto accel = [&](double s, double xx, double vv) {
      return -load(s) - 2 * h * w * vv - w * w * xx;
    };
    for (int k = 0; k < sub; ++k) {
      const double s = k * hs;
      const double k1x = v, k1v = accel(s, x, v);
      const double k2x = v + 0.5 * hs * k1v, k2v = accel(s + 0.5 * hs, x + 0.5 * hs * k1x, k2x);
      const double k3x = v + 0.5 * hs * k2v, k3v = accel(s + 0.5 * hs, x + 0.5 * hs * k2x, k3x);
      const double k4x = v + hs * k3v, k4v = accel(s + hs, x + hs * k3x, k4x);
      x += hs / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
      v += hs / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
    }
    f.x.push_back(x);
    f.v.push_back(v);
    f.a.push_back(-2 * h * w * v - w * w * x);
  }
  return f;
}

std::vector<float> noise(std::size_t n, unsigned seed) {
  std::vector<float> g(n);
  unsigned s = seed;
  for (auto& v : g) {
    s = s * 1664525u + 1013904223u;
    v = static_cast<float>(static_cast<int>(s >> 8) % 2001 - 1000) / 10.0f;
  }
  return g;
}

double peak_of(const std::vector<double>& v, std::size_t from) {
  double p = 0;
  for (std::size_t i = from; i < v.size(); ++i) p = std::max(p, std::fabs(v[i]));
  return p;
}

struct FineCase {
  float h, w, dt;
  std::vector<float> ddy;
};

TEST(Resp, AgreesWithFineIntegrationToSinglePrecision) {
  const std::size_t n = 400;
  std::vector<float> sine(n), pulse(n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) sine[i] = static_cast<float>(100 * std::sin(0.37 * i));
  pulse[0] = 50.0f;
  pulse[3] = -80.0f;
  const FineCase cases[] = {
      {0.05f, 6.283185f, 0.01f, noise(n, 1)},
      {0.05f, 125.66370f, 0.005f, noise(n, 2)},  // T = 0.05 s at a fine step
      {0.02f, 0.4188790f, 0.02f, noise(n, 3)},   // T = 15 s
      {0.0f, 12.0f, 0.01f, sine},                // undamped
      {0.3f, 20.0f, 0.02f, pulse},
      {-0.05f, 3.0f, 0.01f, noise(n, 4)},        // negative damping grows, still exact
      {0.05f, 31.4f, 0.05f, noise(n, 5)},        // a coarse step: w dt = 1.57
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "h " << c.h << " w " << c.w << " dt " << c.dt);
    std::vector<float> dy(c.ddy.size(), 0.0f);
    History r = solve(c.h, c.w, c.dt, c.ddy, dy);
    Fine f = integrate(c.h, c.w, c.dt, c.ddy, 200);
    const double xs = peak_of(f.x, 0), vs = peak_of(f.v, 0), as = peak_of(f.a, 0);
    // Single-precision coefficients and state, over 400 steps: a few units in
    // the sixth significant digit of the response's own scale. The load
    // coefficients come from differences of nearly equal floats when w dt is
    // small, which magnifies their rounding by about 1 / (w dt)^2.
    const double wdt = static_cast<double>(c.w) * c.dt;
    const double tol = 2e-5 + 2 * 6e-8 / (wdt * wdt);
    for (std::size_t m = 1; m < c.ddy.size(); ++m) {
      ASSERT_NEAR(r.dis[m], f.x[m], tol * xs) << "sample " << m + 1;
      ASSERT_NEAR(r.vel[m], f.v[m], tol * vs) << "sample " << m + 1;
      ASSERT_NEAR(r.acc[m], f.a[m], tol * as) << "sample " << m + 1;
    }
    EXPECT_NEAR(r.sd, peak_of(f.x, 1), tol * xs);
    EXPECT_NEAR(r.sv, peak_of(f.v, 1), tol * vs);
    EXPECT_NEAR(r.sa, peak_of(f.a, 1), tol * as);
  }
}

TEST(Resp, AllZeroGroundMotionGivesZeros) {
  for (float h : {0.0f, 0.05f, 0.9f, -0.5f}) {
    for (float w : {0.4188790f, 6.283185f, 125.6637f}) {
      std::vector<float> zero(50, 0.0f);
      History r = solve(h, w, 0.01f, zero, zero);
      for (std::size_t i = 0; i < zero.size(); ++i) {
        EXPECT_EQ(r.acc[i], 0.0f);
        EXPECT_EQ(r.vel[i], 0.0f);
        EXPECT_EQ(r.dis[i], 0.0f);
      }
      EXPECT_EQ(r.sa, 0.0f);
      EXPECT_EQ(r.sv, 0.0f);
      EXPECT_EQ(r.asv, 0.0f);
      EXPECT_EQ(r.sd, 0.0f);
    }
  }
}

TEST(Resp, OneSampleSetsTheStartAndNoPeak) {
  History r = solve(0.05f, 2.0f, 0.5f, {3.0f}, {0.0f});
  EXPECT_EQ(r.acc[0], 0.3f);   // 2 h w ddy(1) dt = 0.1 * 2 * 3 * 0.5
  EXPECT_EQ(r.vel[0], -1.5f);  // -ddy(1) dt
  EXPECT_EQ(r.dis[0], 0.0f);
  EXPECT_EQ(r.sa, 0.0f);
  EXPECT_EQ(r.sv, 0.0f);
  EXPECT_EQ(r.asv, 0.0f);
  EXPECT_EQ(r.sd, 0.0f);
}

TEST(Resp, UndampedFreeVibrationDoesNotDecay) {
  // A pulse at sample 1 starts the motion through the initial velocity and
  // the load of the first step; afterwards x = A sin(w t + phi) for ever.
  const float w = 6.283185f, dt = 0.01f;
  std::vector<float> ddy(2000, 0.0f), dy(2000, 0.0f);
  ddy[0] = 100.0f;
  History r = solve(0.0f, w, dt, ddy, dy);
  float early = 0, late = 0;
  for (std::size_t i = 2; i < 200; ++i) early = std::max(early, std::fabs(r.dis[i]));
  for (std::size_t i = 1800; i < 2000; ++i) late = std::max(late, std::fabs(r.dis[i]));
  EXPECT_NEAR(late / early, 1.0, 1e-4);
  // The exact free vibration from x(dt) and v(dt), evaluated at the end.
  Fine f = integrate(0.0, w, dt, ddy, 200);
  EXPECT_NEAR(r.sd, peak_of(f.x, 1), 2e-5 * peak_of(f.x, 1));
  // With some damping the same motion dies out.
  History d = solve(0.05f, w, dt, ddy, dy);
  EXPECT_LT(std::fabs(d.dis[1999]), 0.01f * d.sd);
}

TEST(Resp, PeaksAreMagnitudes) {
  // A slow, stiff oscillator under a constant push keeps its displacement on
  // one side: every displacement is negative, the peak is positive.
  std::vector<float> ddy(300, 10.0f), dy(300, 0.0f);
  History r = solve(0.7f, 50.0f, 0.01f, ddy, dy);
  for (std::size_t i = 1; i < ddy.size(); ++i) ASSERT_LT(r.dis[i], 0.0f);
  float most = 0;
  for (float v : r.dis) most = std::max(most, -v);
  EXPECT_EQ(r.sd, most);
  EXPECT_GT(r.sd, 0.0f);
}

TEST(Resp, AbsoluteVelocityAddsTheGroundVelocity) {
  std::vector<float> ddy = noise(200, 9), zero(200, 0.0f), ramp(200);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.5f * static_cast<float>(i);
  History still = solve(0.05f, 10.0f, 0.01f, ddy, zero);
  EXPECT_EQ(still.asv, still.sv);  // no ground velocity: absolute = relative
  History moving = solve(0.05f, 10.0f, 0.01f, ddy, ramp);
  EXPECT_EQ(moving.sv, still.sv);  // ground velocity touches nothing else
  EXPECT_EQ(moving.sd, still.sd);
  EXPECT_EQ(moving.sa, still.sa);
  // The peak of the fine integration's relative velocity plus the ground's,
  // within the accuracy the fine comparison above allows at w dt = 0.1.
  Fine f = integrate(0.05, 10.0, 0.01, ddy, 200);
  double most = 0;
  for (std::size_t m = 1; m < ramp.size(); ++m) most = std::max(most, std::fabs(f.v[m] + ramp[m]));
  EXPECT_NEAR(moving.asv, most, 3.2e-5 * peak_of(f.v, 0) + 1e-7 * most);
}

TEST(Resp, NonFiniteCoefficientsFlowThrough) {
  std::vector<float> ddy = noise(20, 3), dy(20, 0.0f);
  for (float h : {1.0f, 1.5f}) {
    History r = solve(h, 10.0f, 0.01f, ddy, dy);
    EXPECT_TRUE(std::isnan(r.sd)) << h;
  }
  History z = solve(0.05f, 10.0f, 0.0f, ddy, dy);  // a zero step
  EXPECT_FALSE(std::isfinite(z.sd));
  History neg = solve(0.05f, 10.0f, -0.01f, ddy, dy);  // a negative step stays finite
  EXPECT_TRUE(std::isfinite(neg.sd));
}

}  // namespace
}  // namespace rura
