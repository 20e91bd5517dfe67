// Finds step-coefficient inputs (h, w, dt) at which a formula's double
// result lies within one double ulp of a point where rounding to float
// changes, but not on it: there, a change in how that formula's double
// arithmetic rounds (order, grouping, precision) can change the stored
// float. It also reports results exactly on such a point: they come from
// exact arithmetic, which a regrouped evaluation may not reproduce; a
// separate count keeps these common ones from crowding out the near misses.
// Only the search lives here; the
// golden values are computed by tools/reference_outputs.py, which also
// confirms each edge.
//
//   g++ -O2 -std=c++20 -ffp-contract=off tools/rounding_edges.cpp -o rounding_edges
//   ./rounding_edges TRIES   -> lines "formula ulps h w dt" (bit patterns in hex)
//   ./rounding_edges step TRIES
//     -> lines "x|dx ulps h w dt ddy1 ddy2": the same for the first step of
//        the recurrence, from rest, over a two-sample record
//
// Searches the dampings and steps of the golden grid with circular
// frequencies drawn from the sweep's range; the elementary functions are
// not searched (their last bits belong to the libm).
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Through a volatile: built with GCC 12 at -O2 without it, the step search
// saw unrounded coefficients and reported edges that the reference could
// not confirm (not investigated further).
float f(double v) {
  volatile float r = static_cast<float>(v);
  return r;
}

// Distance of v from the nearest point where its float changes, in units
// of v's last place; large when v is itself a float.
double edge_distance(double v) {
  const float r = f(v);
  if (static_cast<double>(r) == v || !std::isfinite(v)) return 1e30;
  const float next = std::nextafter(r, v > r ? INFINITY : -INFINITY);
  const double mid = (static_cast<double>(r) + next) / 2;  // exact
  return std::fabs(v - mid) / std::fabs(std::nextafter(v, INFINITY) - v);
}

constexpr const char* kNames[] = {"a11", "a12", "a21", "a22", "ss", "cc", "s1", "c1",
                                  "s2",  "c2",  "s3",  "c3",  "b11", "b12", "b21", "b22"};
constexpr int kCount = 16;

void doubles(float h, float w, float dt, double out[kCount]) {
  const double H = h, W = w, DT = dt;
  const double w2 = f(W * W), hw = f(H * W);
  const double wd = f(static_cast<double>(f(std::sqrt(1.0 - H * H))) * W);
  const double wdt = f(wd * DT);
  const double e = f(std::exp(-(hw * DT)));
  const double cwdt = f(std::cos(wdt)), swdt = f(std::sin(wdt));
  out[0] = ((hw * swdt) / wd + cwdt) * e;
  out[1] = (e * swdt) / wd;
  out[2] = -(((e * w2) * swdt) / wd);
  out[3] = (cwdt - (hw * swdt) / wd) * e;
  out[4] = -(hw * swdt) - wd * cwdt;
  out[5] = -(hw * cwdt) + wd * swdt;
  const double ss = f(out[4]), cc = f(out[5]);
  out[6] = (e * ss + wd) / w2;
  out[7] = (e * cc + hw) / w2;
  const double s1 = f(out[6]), c1 = f(out[7]);
  out[8] = (((e * DT) * ss + hw * s1) + wd * c1) / w2;
  out[9] = (((e * DT) * cc + hw * c1) - wd * s1) / w2;
  const double s2 = f(out[8]), c2 = f(out[9]);
  out[10] = DT * s1 - s2;
  out[11] = DT * c1 - c2;
  const double s3 = f(out[10]), c3 = f(out[11]);
  out[12] = -(s2 / wdt);
  out[13] = -(s3 / wdt);
  out[14] = (hw * s2 - wd * c2) / wdt;
  out[15] = (hw * s3 - wd * c3) / wdt;
}

float omega_of(int j) {
  const float period = f(j * static_cast<double>(0.05f));
  return f(static_cast<double>(6.283185f) / period);
}

// The first step from rest: x and dx after sample 2, in double, in the order
//   ((a12*dxf + a11*xf) + b12*ddym) + b11*ddyf, xf = 0, dxf = -(ddy1*dt).
int step_edges(long tries) {
  const float dampings[] = {0.05f, 0.7f};
  const float dt = 0.01f;
  std::uint64_t state = 777;
  int found[2] = {};
  for (long t = 0; t < tries && (found[0] < 4 || found[1] < 4); t += 100000) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const float h = dampings[(state >> 20) % 2];
    const float w = omega_of(1 + static_cast<int>((state >> 33) % 300));
    const double DT = dt;
    double v[kCount];
    doubles(h, w, dt, v);
    const double a11 = f(v[0]), a12 = f(v[1]), a21 = f(v[2]), a22 = f(v[3]);
    const double b11 = f(v[12]), b12 = f(v[13]), b21 = f(v[14]), b22 = f(v[15]);
    for (int i = 0; i < 100000; ++i) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      // A small first sample and a large second one: terms of very different
      // sizes, whose sum does not fit a double exactly (an exact sum comes
      // out the same in any order).
      const float ddy1 = f(static_cast<double>(static_cast<std::int32_t>(state >> 40) % 50000) / 970000.0);
      const float ddy2 = f(static_cast<double>(static_cast<std::int32_t>(state >> 16 & 0xffffff) % 50000 - 25000) / 89.0);
      const double dxf = f(-(static_cast<double>(ddy1) * DT));
      const double x = ((a12 * dxf + a11 * 0.0) + b12 * ddy2) + b11 * ddy1;
      const double dx = ((a22 * dxf + a21 * 0.0) + b22 * ddy2) + b21 * ddy1;
      const double both[2] = {x, dx};
      for (int k = 0; k < 2; ++k) {
        const double d = edge_distance(both[k]);
        if (found[k] < 4 && d > 0.0 && d <= 1.0) {
          ++found[k];
          std::printf("%s %g %08x %08x %08x %08x %08x\n", k ? "dx" : "x", d,
                      std::bit_cast<std::uint32_t>(h), std::bit_cast<std::uint32_t>(w),
                      std::bit_cast<std::uint32_t>(dt), std::bit_cast<std::uint32_t>(ddy1),
                      std::bit_cast<std::uint32_t>(ddy2));
          std::fflush(stdout);
        }
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string_view(argv[1]) == "step") return step_edges(std::atol(argv[2]));
  const long tries = argc > 1 ? std::atol(argv[1]) : 10000000;
  const float dampings[] = {0.0f, 0.02f, 0.05f, 0.2f, 0.7f, 0.95f, -0.02f, -0.2f, -0.95f};
  const float steps[] = {0.001f, 0.005f, 0.01f, 0.02f, 0.05f};
  const std::uint32_t lo = std::bit_cast<std::uint32_t>(0.41f);   // 15.3 s
  const std::uint32_t hi = std::bit_cast<std::uint32_t>(126.0f);  // 0.0499 s
  std::uint64_t state = 12345;
  int found[kCount] = {}, ties[kCount] = {};
  for (long t = 0; t < tries; ++t) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const float h = dampings[(state >> 20) % 9];
    const float dt = steps[(state >> 28) % 5];
    const float w = std::bit_cast<float>(lo + static_cast<std::uint32_t>((state >> 33) % (hi - lo)));
    double v[kCount];
    doubles(h, w, dt, v);
    for (int k = 0; k < kCount; ++k) {
      const double d = edge_distance(v[k]);
      int& count = d == 0.0 ? ties[k] : found[k];
      if (d <= 1.0 && count < (d == 0.0 ? 3 : 4)) {
        ++count;
        std::printf("%s %g %08x %08x %08x\n", kNames[k], d, std::bit_cast<std::uint32_t>(h),
                    std::bit_cast<std::uint32_t>(w), std::bit_cast<std::uint32_t>(dt));
        std::fflush(stdout);
      }
    }
  }
  return 0;
}
