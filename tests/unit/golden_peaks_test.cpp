// The peaks of every sweep kernel against the golden table written by the
// independent reference (tools/reference_outputs.py): a short generated
// three-component record (noise, a pulse, a decaying sinusoid) over the 300
// periods of the sweep at two dampings. The record's samples and ground
// velocities come from the table too, so every platform starts from the
// same inputs.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "golden_tables.h"
#include "record/ground_velocity.h"
#include "record/sample_arrays.h"
#include "spectra/period_grid.h"
#include "spectra/sweep_kernel.h"
#include "support/golden_table.h"
#include "support/kernel_sweep.h"

namespace rura {
namespace {

using golden::bits;
using golden::show;

struct Row {
  std::int32_t j;
  float period, w;
  std::array<Peaks, 3> peaks;  // components 1, 2, 3
};

struct Sweep {
  float h;
  std::vector<Row> rows;
};

// A two-sample record whose one step from rest lies next to a point where
// x or dx changes its float: summing the step's terms in another order
// shows in its peaks.
struct Edge {
  float h, w, dt;
  std::array<float, 2> ddy, dy;
  Peaks peaks;
};

struct Table {
  float dt = 0;
  std::int32_t nn = 0;
  std::array<std::vector<float>, 3> ddy, dy;
  std::vector<Sweep> sweeps;
  std::vector<Edge> edges;
};

// The table, read once; a malformed table fails the test that reads it.
const Table& table() {
  static const Table t = [] {
    Table t;
    bool ok = true;
    std::int32_t samples_left = 0;
    for (std::string_view line : golden::kPeakLines) {
      if (golden::is_comment(line)) continue;
      const auto f = golden::fields(line);
      if (f[0] == "record" && f.size() == 3) {
        t.dt = golden::float_of(f[1], ok);
        t.nn = samples_left = golden::int_of(f[2], ok);
      } else if (samples_left > 0 && f.size() == 6) {
        for (int k = 0; k < 3; ++k) {
          t.ddy[k].push_back(golden::float_of(f[k], ok));
          t.dy[k].push_back(golden::float_of(f[3 + k], ok));
        }
        --samples_left;
      } else if (f[0] == "damping" && f.size() == 2) {
        t.sweeps.push_back({golden::float_of(f[1], ok), {}});
      } else if (f[0] == "edge" && f.size() == 12) {
        float v[11];
        for (int k = 0; k < 11; ++k) v[k] = golden::float_of(f[1 + k], ok);
        t.edges.push_back({v[0], v[1], v[2], {v[3], v[4]}, {v[5], v[6]}, {v[7], v[8], v[9], v[10]}});
      } else if (!t.sweeps.empty() && f.size() == 15) {
        Row r{golden::int_of(f[0], ok), golden::float_of(f[1], ok), golden::float_of(f[2], ok), {}};
        for (int k = 0; k < 3; ++k) {
          const auto* p = &f[3 + 4 * k];
          r.peaks[k] = {golden::float_of(p[0], ok), golden::float_of(p[1], ok),
                        golden::float_of(p[2], ok), golden::float_of(p[3], ok)};
        }
        t.sweeps.back().rows.push_back(r);
      } else {
        ok = false;
      }
      if (!ok) {
        ADD_FAILURE() << "malformed golden line: " << line;
        return Table{};
      }
    }
    return t;
  }();
  return t;
}

TEST(GoldenPeaks, TableIsComplete) {
  const Table& t = table();
  EXPECT_GT(t.nn, 100);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(t.ddy[k].size(), static_cast<std::size_t>(t.nn));
    EXPECT_EQ(t.dy[k].size(), static_cast<std::size_t>(t.nn));
  }
  ASSERT_EQ(t.sweeps.size(), 2u);
  for (const Sweep& s : t.sweeps) EXPECT_EQ(s.rows.size(), static_cast<std::size_t>(kPeriodCount));
  EXPECT_GE(t.edges.size(), 4u);
}

// The ground velocity the peaks were computed with is the program's own
// trapezoidal integration of the record.
TEST(GoldenPeaks, GroundVelocityIsTheIntegratedRecord) {
  const Table& t = table();
  for (int k = 0; k < 3; ++k) {
    std::vector<float> dy(t.dy[k].size() + 1, -1.0f);
    integrate_ground_velocity(t.nn, t.dt, t.ddy[k].data(), dy.data());
    for (std::int32_t i = 0; i < t.nn; ++i)
      ASSERT_EQ(bits(dy[i]), bits(t.dy[k][i]))
          << "component " << k + 1 << ", sample " << i + 1 << ": got " << show(dy[i])
          << ", golden " << show(t.dy[k][i]);
  }
}

TEST(GoldenPeaks, PeriodsAndFrequenciesOfTheSweep) {
  for (const Sweep& s : table().sweeps)
    for (const Row& r : s.rows) {
      EXPECT_EQ(bits(period_of(r.j)), bits(r.period)) << "period " << r.j;
      EXPECT_EQ(bits(omega_of(r.period)), bits(r.w)) << "period " << r.j;
    }
}

using testing::sweep_with;

class GoldenPeaksOf : public ::testing::TestWithParam<SweepKernel> {
 protected:
  void SetUp() override {
    if (!kernel_supported(GetParam())) GTEST_SKIP() << "not supported by this CPU";
  }
};

TEST_P(GoldenPeaksOf, EveryPeakMatchesBitForBit) {
  const Table& t = table();
  ASSERT_FALSE(t.sweeps.empty());
  constexpr const char* kPeakNames[] = {"sa", "sv", "asv", "sd"};
  int compared = 0, wrong = 0;
  for (const Sweep& s : t.sweeps) {
    std::vector<float> w;
    for (const Row& r : s.rows) w.push_back(r.w);
    for (int k = 0; k < 3; ++k) {
      const SweepInput in{s.h, t.dt, t.nn, t.ddy[k].data(), t.dy[k].data()};
      const std::vector<Peaks> got = sweep_with(GetParam(), in, w);
      for (std::size_t i = 0; i < w.size(); ++i) {
        const Peaks& want = s.rows[i].peaks[k];
        const float g[4] = {got[i].sa, got[i].sv, got[i].asv, got[i].sd};
        const float e[4] = {want.sa, want.sv, want.asv, want.sd};
        for (int p = 0; p < 4; ++p) {
          ++compared;
          if (bits(g[p]) != bits(e[p]) && ++wrong <= 20)
            ADD_FAILURE() << kPeakNames[p] << k + 1 << " at h " << s.h << ", period "
                          << s.rows[i].j << ": got " << show(g[p]) << ", golden "
                          << show(e[p]);
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "peaks differing from the golden table (first 20 shown)";
  EXPECT_EQ(compared, 2 * kPeriodCount * 3 * 4);
}

TEST_P(GoldenPeaksOf, StepsNextToARoundingEdge) {
  const auto& edges = table().edges;
  ASSERT_FALSE(edges.empty());
  for (const Edge& e : edges) {
    const SweepInput in{e.h, e.dt, 2, e.ddy.data(), e.dy.data()};
    const Peaks got = sweep_with(GetParam(), in, {e.w})[0];
    const float g[4] = {got.sa, got.sv, got.asv, got.sd};
    const float want[4] = {e.peaks.sa, e.peaks.sv, e.peaks.asv, e.peaks.sd};
    for (int p = 0; p < 4; ++p)
      EXPECT_EQ(bits(g[p]), bits(want[p]))
          << "peak " << p << " at h " << e.h << ", w " << e.w << ", ddy " << e.ddy[0] << " "
          << e.ddy[1] << ": got " << show(g[p]) << ", golden " << show(want[p]);
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, GoldenPeaksOf, ::testing::ValuesIn(kKernels),
                         [](const auto& info) { return std::string(kernel_name(info.param)); });

}  // namespace
}  // namespace rura
