// The instruction sets of the CPU the program runs on, found once. The only
// place that asks the CPU; the kernel registry reads these flags.
#pragma once

namespace rura {

struct CpuFeatures {
  // x86-64: AVX2 and FMA come together on every CPU that has AVX2, but
  // the kernel uses both, so both are checked.
  bool avx2 = false;
  bool fma = false;
  bool avx512f = false;
  // The AVX-512 kernel also takes VRANGE (DQ) at 256 bits (VL): every
  // AVX-512 CPU but the first Xeon Phi has both.
  bool avx512dq = false;
  bool avx512vl = false;
  // AArch64: Advanced SIMD (NEON) with double-precision lanes is part of
  // the base architecture.
  bool neon = false;
};

// The features of this CPU, as the operating system lets programs use them
// (a register set the system does not save counts as absent).
const CpuFeatures& cpu_features();

}  // namespace rura
