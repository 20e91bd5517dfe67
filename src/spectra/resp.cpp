#include "spectra/resp.h"

#include <cmath>

#include "spectra/oscillator_step.h"
#include "spectra/step_coefficients.h"

namespace rura {
namespace {

struct OneLane {
  using D = double;
  using F = float;
  static D mul(D a, D b) { return a * b; }
  static D mul_add(D a, D b, D c) { return a * b + c; }  // contraction is off
  static D neg_mul_sub(D a, D b, D c) { return -(a * b) - c; }
  static F narrow(D a) { return static_cast<float>(a); }
  static D widen(F a) { return a; }
};

// Keeps the old peak when it is greater or equal, so a NaN takes its place.
inline void keep_peak(float& peak, float v) {
  float m = std::fabs(v);
  if (!(peak >= m)) peak = m;
}

// The oscillator's run, storing its histories when kKeep is true.
template <bool kKeep>
void run(float h, float w, float dt, std::int32_t nn, const float* ddy, const float* dy,
         float* acc, float* vel, float* dis, float& sa, float& sv, float& asv, float& sd) {
  const StepCoefficients k = step_coefficients(h, w, dt);
  const step::Coefficients<OneLane> c{k.a11, k.a12, k.a21, k.a22, k.b11, k.b12, k.b21, k.b22,
                                      static_cast<double>(k.hw) + k.hw, k.w2};

  // At rest in position, moving with the velocity the first sample imparts.
  const float v1 = static_cast<float>(-(static_cast<double>(ddy[0]) * dt));
  if constexpr (kKeep) {
    acc[0] = static_cast<float>(((static_cast<double>(h) + h) * w) * ddy[0] * dt);
    vel[0] = v1;
    dis[0] = 0.0f;
  }
  step::State<OneLane> state{0.0, v1, 0.0f, v1};
  sa = sv = asv = sd = 0.0f;

  for (std::int32_t m = 1; m < nn; ++m) {
    step::advance(c, state, ddy[m - 1], ddy[m]);
    const float ddx = static_cast<float>(step::absolute_acceleration(c, state));
    const float adx = static_cast<float>(state.dx + dy[m]);
    if constexpr (kKeep) {
      acc[m] = ddx;
      vel[m] = state.dx32;
      dis[m] = state.x32;
    }
    keep_peak(sa, ddx);
    keep_peak(sv, state.dx32);
    keep_peak(asv, adx);
    keep_peak(sd, state.x32);
  }
}

}  // namespace

void resp(float h, float w, float dt, std::int32_t nn, const float* ddy, const float* dy,
          float* acc, float* vel, float* dis, float& sa, float& sv, float& asv, float& sd) {
  run<true>(h, w, dt, nn, ddy, dy, acc, vel, dis, sa, sv, asv, sd);
}

void resp_peaks(float h, float w, float dt, std::int32_t nn, const float* ddy, const float* dy,
                float& sa, float& sv, float& asv, float& sd) {
  run<false>(h, w, dt, nn, ddy, dy, nullptr, nullptr, nullptr, sa, sv, asv, sd);
}

}  // namespace rura
