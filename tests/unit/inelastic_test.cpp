// The yielding oscillator: its exact branch steps against closed forms, every
// yield kernel's runs against single ones bit for bit, and the limits that follow
// from the mechanics (alpha = 1 is elastic at any strength; mu = 1 is the
// elastic strength).
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/bilinear_oscillator.h"
#include "analysis/constant_ductility.h"
#include "analysis/oscillator_coefficients.h"
#include "analysis/yield_kernel.h"

namespace rura::analysis {
namespace {

void expect_close(double got, double want, double scale, const char* what) {
  EXPECT_NEAR(got, want, 1e-13 * scale) << what;
}

// An accelerogram with a strong phase: yields at every period tried.
std::vector<double> shaking(std::size_t n, double dt) {
  std::vector<double> a(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) * dt;
    a[i] = 300 * std::sin(2 * std::numbers::pi * t / 0.8) * std::exp(-0.2 * t) * (t < 2 ? t / 2 : 1) +
           40 * std::sin(2 * std::numbers::pi * t / 2.7);
  }
  return a;
}

TEST(BranchStep, UnderdampedIsTheClosedFormStep) {
  struct Case {
    double h, w, dt;
  };
  // (The closed form loses digits to cancellation at heavy damping or
  // small w dt: these cases keep it exact to about 1e-15.)
  for (const Case c : {Case{0.05, 2 * std::numbers::pi, 0.01}, Case{0.0, 30.0, 0.005},
                       Case{0.3, 5.0, 0.02}, Case{0.02, 200.0, 0.005}}) {
    const BranchStep b = branch_step(c.w * c.w, 2 * c.h * c.w, c.dt);
    const OscillatorCoefficients o = oscillator_coefficients(c.h, c.w, c.dt);
    expect_close(b.phi[0][0], o.a11, 1, "a11");
    expect_close(b.phi[0][1], o.a12, std::fabs(o.a12) + c.dt, "a12");
    expect_close(b.phi[1][0], o.a21, std::fabs(o.a21) + 1, "a21");
    expect_close(b.phi[1][1], o.a22, 1, "a22");
    const double gu = c.dt * c.dt, gv = c.dt;  // the sizes of the load terms
    expect_close(b.gamma0[0], o.b11, gu, "b11");
    expect_close(b.gamma1[0], o.b12, gu, "b12");
    expect_close(b.gamma0[1], o.b21, gv, "b21");
    expect_close(b.gamma1[1], o.b22, gv, "b22");
  }
}

TEST(BranchStep, NoStiffnessNoDampingIsTheDoubleIntegral) {
  // u'' = -g, g linear: u = u0 + v0 t - g0 t^2/2 - (g1 - g0) t^2/6.
  const double t = 0.37;
  const BranchStep b = branch_step(0, 0, t);
  expect_close(b.phi[0][0], 1, 1, "phi00");
  expect_close(b.phi[0][1], t, t, "phi01");
  expect_close(b.phi[1][0], 0, 1, "phi10");
  expect_close(b.phi[1][1], 1, 1, "phi11");
  expect_close(b.gamma0[0], -t * t / 3, t * t, "gamma0 u");
  expect_close(b.gamma1[0], -t * t / 6, t * t, "gamma1 u");
  expect_close(b.gamma0[1], -t / 2, t, "gamma0 v");
  expect_close(b.gamma1[1], -t / 2, t, "gamma1 v");
}

TEST(BranchStep, OverdampedIsTheTwoExponentials) {
  // u'' + 3 u' + u = 0: roots r = (-3 +- sqrt 5) / 2.
  const double c = 3, k = 1, t = 0.8;
  const double r1 = (-c + std::sqrt(c * c - 4 * k)) / 2, r2 = (-c - std::sqrt(c * c - 4 * k)) / 2;
  const double e1 = std::exp(r1 * t), e2 = std::exp(r2 * t), d = r1 - r2;
  const BranchStep b = branch_step(k, c, t);
  expect_close(b.phi[0][0], (r1 * e2 - r2 * e1) / d, 1, "phi00");
  expect_close(b.phi[0][1], (e1 - e2) / d, 1, "phi01");
  expect_close(b.phi[1][0], r1 * r2 * (e2 - e1) / d, 1, "phi10");
  expect_close(b.phi[1][1], (r1 * e1 - r2 * e2) / d, 1, "phi11");
}

TEST(BranchStep, AdvanceAgreesWithTheWholeStep) {
  struct Case {
    double k, c, t;
  };
  for (const Case s : {Case{39.5, 0.63, 0.01}, Case{0.79, 0.63, 0.01}, Case{0, 0.63, 0.02}, Case{1e4, 10, 0.004}}) {
    const BranchStep b = branch_step(s.k, s.c, s.t);
    const double u0 = 0.7, v0 = -3.1, g0 = 120, g1 = -45;
    const PhasePoint p = branch_advance(s.k, s.c, u0, v0, g0, (g1 - g0) / s.t, s.t);
    const double u = b.phi[0][0] * u0 + b.phi[0][1] * v0 + b.gamma0[0] * g0 + b.gamma1[0] * g1;
    const double v = b.phi[1][0] * u0 + b.phi[1][1] * v0 + b.gamma0[1] * g0 + b.gamma1[1] * g1;
    EXPECT_NEAR(p.u, u, 1e-13 * (std::fabs(u) + 1)) << s.k;
    EXPECT_NEAR(p.v, v, 1e-13 * (std::fabs(v) + 1)) << s.k;
  }
}

TEST(BilinearOscillator, EveryKernelGivesTheSingleRunsBitForBit) {
  const double dt = 0.01;
  const std::vector<double> acc = shaking(1500, dt);
  for (const YieldKernel& kernel : yield_kernels()) {
    if (!kernel.supported()) continue;
    for (const double period : {0.03, 0.3, 1.0, 4.0}) {  // 0.03 s: sub-steps
      for (const double alpha : {0.0, 0.02, 1.0}) {
        const BilinearOscillator osc(period, 0.05, alpha, dt);
        const ElasticTrack track = osc.elastic_track(acc);
        const double ue = track.peak.back();
        // Never yields, yields late, early, and runs stopped in the elastic
        // part and after yielding, in groups of every size.
        const double uy[] = {2 * ue, 0.97 * ue, 0.3 * ue, 0.05 * ue, 0.5 * ue, 0.6 * ue, 0.2 * ue,
                             0.8 * ue, 0.01 * ue, 0.45 * ue, 0.7 * ue};
        const double stop[] = {kNoYield, kNoYield, kNoYield, kNoYield, 0.2 * ue, 0.9 * ue, 0.4 * ue,
                               kNoYield, 3 * ue, kNoYield, 0.75 * ue};
        const std::size_t count = std::size(uy);
        for (std::size_t first = 0; first < count; first += kernel.lanes) {
          const std::size_t m = std::min(kernel.lanes, count - first);
          BilinearPeaks grouped[kMaxYieldLanes];
          osc.run_group(acc, {uy + first, m}, {stop + first, m}, track, {grouped, m}, kernel);
          for (std::size_t k = 0; k < m; ++k) {
            const BilinearPeaks alone = osc.run(acc, uy[first + k], stop[first + k]);
            const BilinearPeaks tracked = osc.run(acc, uy[first + k], stop[first + k], track);
            const auto where = ::testing::Message() << kernel.name << " T " << period << " alpha " << alpha
                                                    << " run " << first + k;
            EXPECT_EQ(grouped[k].umax, alone.umax) << where;
            EXPECT_EQ(tracked.umax, alone.umax) << where;
            EXPECT_EQ(grouped[k].excursions, alone.excursions) << where;
            EXPECT_EQ(grouped[k].stopped, alone.stopped) << where;
          }
        }
      }
    }
  }
}

TEST(ConstantDuctility, EveryKernelFindsTheSameStrengths) {
  const double dt = 0.01;
  const std::vector<double> acc = shaking(1200, dt);
  for (const double period : {0.05, 0.5, 2.0}) {
    DuctilityRequest r;
    r.period = period;
    r.targets = {2, 4, 6};
    r.kernel = &scalar_yield_kernel();
    const std::vector<DuctilityPoint> want = constant_ductility(acc, dt, r);
    for (const YieldKernel& kernel : yield_kernels()) {
      if (!kernel.supported()) continue;
      r.kernel = &kernel;
      const std::vector<DuctilityPoint> got = constant_ductility(acc, dt, r);
      for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].fy, want[i].fy) << kernel.name << " T " << period << " mu " << want[i].target;
        EXPECT_EQ(got[i].umax, want[i].umax) << kernel.name << " T " << period;
        EXPECT_EQ(got[i].excursions, want[i].excursions) << kernel.name << " T " << period;
      }
    }
  }
}

TEST(BilinearOscillator, FullHardeningIsElasticAtAnyStrength) {
  const double dt = 0.01;
  const std::vector<double> acc = shaking(1500, dt);
  for (const double period : {0.2, 1.0, 3.0}) {
    const BilinearOscillator osc(period, 0.05, 1.0, dt);
    const double elastic = osc.run(acc, kNoYield).umax;
    for (const double f : {0.9, 0.5, 0.1}) {
      const BilinearPeaks p = osc.run(acc, f * elastic);
      EXPECT_NEAR(p.umax, elastic, 1e-12 * elastic) << period << " " << f;
      EXPECT_GT(p.excursions, 0);
    }
  }
}

TEST(ConstantDuctility, ReachesEachTargetWithinTheTolerance) {
  const double dt = 0.01;
  const std::vector<double> acc = shaking(1500, dt);
  for (const double period : {0.05, 0.3, 1.0, 3.0}) {
    for (const double alpha : {0.0, 0.02, 0.1}) {
      DuctilityRequest r;
      r.period = period;
      r.alpha = alpha;
      r.targets = {1, 1.5, 3, 8};
      const std::vector<DuctilityPoint> got = constant_ductility(acc, dt, r);
      ASSERT_EQ(got.size(), r.targets.size());
      EXPECT_EQ(got[0].r_mu, 1.0);
      EXPECT_EQ(got[0].excursions, 0);
      double previous = std::numeric_limits<double>::infinity();
      for (const DuctilityPoint& p : got) {
        EXPECT_TRUE(p.converged) << period << " " << alpha << " " << p.target;
        EXPECT_NEAR(p.mu, p.target, 0.01 * p.target) << period << " " << alpha;
        EXPECT_NEAR(p.umax, p.mu * p.uy, 1e-12 * p.umax);
        // A larger ductility takes a smaller strength.
        EXPECT_LT(p.fy, previous * (1 + 1e-12)) << period << " " << alpha << " " << p.target;
        previous = p.fy;
      }
    }
  }
}

TEST(ConstantDuctility, PeriodsTogetherGiveEachPeriodsStrengths) {
  const double dt = 0.01;
  const std::vector<double> acc = shaking(1200, dt);
  const std::vector<double> periods = {0.02, 0.1, 0.3, 0.5, 0.7, 1.0, 1.5, 2.0, 3.0, 5.0, 0.04};
  for (const YieldKernel& kernel : yield_kernels()) {
    if (!kernel.supported()) continue;
    DuctilityRequest r;
    r.targets = {2, 5};
    r.kernel = &kernel;
    const auto together = constant_ductility(acc, dt, periods, r);
    ASSERT_EQ(together.size(), periods.size());
    for (std::size_t k = 0; k < periods.size(); ++k) {
      r.period = periods[k];
      r.kernel = &scalar_yield_kernel();
      const std::vector<DuctilityPoint> alone = constant_ductility(acc, dt, r);
      r.kernel = &kernel;
      for (std::size_t j = 0; j < alone.size(); ++j) {
        EXPECT_EQ(together[k][j].fy, alone[j].fy) << kernel.name << " T " << periods[k];
        EXPECT_EQ(together[k][j].umax, alone[j].umax) << kernel.name << " T " << periods[k];
      }
    }
    // The tracks themselves.
    std::vector<BilinearOscillator> osc;
    for (double t : periods) osc.emplace_back(t, 0.05, 0.02, dt);
    std::vector<ElasticTrack> tracks(periods.size());
    std::vector<const BilinearOscillator*> of;
    std::vector<ElasticTrack*> into;
    for (std::size_t k = 0; k < periods.size(); ++k) {
      of.push_back(&osc[k]);
      into.push_back(&tracks[k]);
    }
    elastic_tracks(acc, of, into, kernel);
    for (std::size_t k = 0; k < periods.size(); ++k) {
      const ElasticTrack alone = osc[k].elastic_track(acc);
      EXPECT_EQ(tracks[k].u, alone.u) << kernel.name << " T " << periods[k];
      EXPECT_EQ(tracks[k].v, alone.v) << kernel.name << " T " << periods[k];
      EXPECT_EQ(tracks[k].reach, alone.reach) << kernel.name << " T " << periods[k];
      EXPECT_EQ(tracks[k].peak, alone.peak) << kernel.name << " T " << periods[k];
    }
  }
}

TEST(ConstantDuctility, NoMotionGivesNoStrength) {
  DuctilityRequest r;
  r.targets = {2};
  const std::vector<DuctilityPoint> got = constant_ductility(std::vector<double>(100, 0.0), 0.01, r);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].fy, 0);
  EXPECT_EQ(got[0].r_mu, 1);
}

}  // namespace
}  // namespace rura::analysis
