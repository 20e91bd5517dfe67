// The step coefficients come out with the same bits on every platform: the
// sine, cosine, exponential and square root of each platform's library must
// round to the same floats. The table was computed with the Linux build
// (glibc); each row is an FNV-1a hash of the fifteen coefficients' bits for
// every period of the grid, so that a difference names its (h, dt).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>

#include "spectra/period_grid.h"
#include "spectra/step_coefficients.h"

namespace rura {
namespace {

std::uint64_t grid_hash(float h, float dt) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  auto add = [&hash](float x) {
    std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    for (int i = 0; i < 4; ++i) {
      hash ^= (bits >> (8 * i)) & 0xffu;
      hash *= 0x100000001b3u;
    }
  };
  for (std::int32_t j = 1; j <= kPeriodCount; ++j) {
    const StepCoefficients c = step_coefficients(h, omega_of(period_of(j)), dt);
    for (float x : {c.w2, c.hw, c.wd, c.wdt, c.e, c.cwdt, c.swdt, c.a11, c.a12, c.a21, c.a22,
                    c.b11, c.b12, c.b21, c.b22})
      add(x);
  }
  return hash;
}

struct Row {
  float h;
  float dt;
  std::uint64_t hash;
};

TEST(StepCoefficients, SameBitsAsTheLinuxBuild) {
  const Row table[] = {
      {0.0f, 0.005f, 0x0ec9c4aa877710bdu},
      {0.0f, 0.01f, 0x09d41d03bb45db39u},
      {0.0f, 0.02f, 0x5beb17956c876806u},
      {0.0f, 0.025f, 0x17b8a6b5af8c47a7u},
      {0.0f, 0.03125f, 0x3dc314daa9a99076u},
      {0.0f, 0.05f, 0x5de76166feaa8dd5u},
      {0.02f, 0.005f, 0x228174e29da7024au},
      {0.02f, 0.01f, 0x93111bac4134f0c1u},
      {0.02f, 0.02f, 0xb85c01469ca24833u},
      {0.02f, 0.025f, 0x533630e1ffc1b2adu},
      {0.02f, 0.03125f, 0x0b6fde60441b2cc9u},
      {0.02f, 0.05f, 0xb67735a79f750619u},
      {0.05f, 0.005f, 0xd65c8c629da01f1du},
      {0.05f, 0.01f, 0xac11bd3a51d1e821u},
      {0.05f, 0.02f, 0x59468a1da3de66ceu},
      {0.05f, 0.025f, 0x0d1af9cc962d8500u},
      {0.05f, 0.03125f, 0x42725a19c65b9e2fu},
      {0.05f, 0.05f, 0xd0db9a6537b689a7u},
      {0.1f, 0.005f, 0x8dba2aec0f4b6a41u},
      {0.1f, 0.01f, 0x16bb9bd6ce22d801u},
      {0.1f, 0.02f, 0x811b4423fb6b3090u},
      {0.1f, 0.025f, 0x583d8b55e33ce5cfu},
      {0.1f, 0.03125f, 0x1bded6263415e412u},
      {0.1f, 0.05f, 0xf82e9444f470e0bbu},
      {0.2f, 0.005f, 0x809cb622b087e510u},
      {0.2f, 0.01f, 0x978e801e28f2862du},
      {0.2f, 0.02f, 0x1c5cee0c89110c2cu},
      {0.2f, 0.025f, 0x8bb43b7dba9274e0u},
      {0.2f, 0.03125f, 0x817139c8e0cbe88cu},
      {0.2f, 0.05f, 0x5350f8c163317da9u},
      {-0.05f, 0.005f, 0x5375edc26f4bfa25u},
      {-0.05f, 0.01f, 0x66ce249f6ecce0deu},
      {-0.05f, 0.02f, 0x36716e4f9dfc55bau},
      {-0.05f, 0.025f, 0xa648307726a478ddu},
      {-0.05f, 0.03125f, 0x4a9c16ad167d17d1u},
      {-0.05f, 0.05f, 0x67bec75d1a2fadf0u},
      {0.5f, 0.005f, 0x9dcbb92fd3ba1c63u},
      {0.5f, 0.01f, 0x839537505b70227du},
      {0.5f, 0.02f, 0x3b4ad812f7a3186fu},
      {0.5f, 0.025f, 0xca3d09e99d708c7cu},
      {0.5f, 0.03125f, 0x5d6b2b2e0a38ea43u},
      {0.5f, 0.05f, 0xef714a707f2dcbfau},
      {0.9f, 0.005f, 0xb9e3429aadc937a0u},
      {0.9f, 0.01f, 0x16b5796c27a0cf3au},
      {0.9f, 0.02f, 0x63885beb92e7e1d2u},
      {0.9f, 0.025f, 0x0dd92a5215942900u},
      {0.9f, 0.03125f, 0xc96135bf25cf8239u},
      {0.9f, 0.05f, 0x14308480f17be945u},
  };
  for (const Row& r : table) {
    char name[64];
    std::snprintf(name, sizeof name, "h %.9g dt %.9g", r.h, r.dt);
    EXPECT_EQ(grid_hash(r.h, r.dt), r.hash) << name;
  }
}

}  // namespace
}  // namespace rura
