// Fuzz target: arbitrary bytes as an acceleration record, read from memory
// the way a run reads the file (samples, then the step). Every input must
// end in a complete read or in one of the reader's diagnostics; a complete
// read must count at most 33000 samples and write no row past the sample
// the end of the input cut short.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "fuzz_check.h"
#include "record/record_reader.h"
#include "textio/line_source.h"

namespace {

using namespace rura;

SampleArrays g_arrays;    // static: the arrays of a run are 1.3 MB
std::size_t g_dirty = 0;  // rows the previous input may have written

// Back to the arrays of a fresh run: zero wherever the last input could reach.
void clear_rows(std::size_t rows) {
  std::fill_n(g_arrays.time, rows, 0.0f);
  std::fill_n(g_arrays.ddy1, rows, 0.0f);
  std::fill_n(g_arrays.ddy2, rows, 0.0f);
  std::fill_n(g_arrays.ddy3, rows, 0.0f);
}

bool row_is_zero(std::size_t k) {
  return std::bit_cast<std::uint32_t>(g_arrays.time[k]) == 0 &&
         std::bit_cast<std::uint32_t>(g_arrays.ddy1[k]) == 0 &&
         std::bit_cast<std::uint32_t>(g_arrays.ddy2[k]) == 0 &&
         std::bit_cast<std::uint32_t>(g_arrays.ddy3[k]) == 0;
}

// Whether `dt` is the float nearest to t1 - t0, give or take the rounding
// of the difference on its way: the difference in long double (at least
// double), then the distance to dt against half of dt's last place.
bool near_difference(float dt, float t1, float t0) {
  const long double exact = static_cast<long double>(t1) - static_cast<long double>(t0);
  if (!std::isfinite(exact)) return !std::isfinite(dt);
  const long double slack = std::fabs(exact) * 0x1p-52L;
  if (std::isinf(dt))
    return (dt > 0) == (exact > 0) && std::fabs(exact) + slack >= std::numeric_limits<float>::max();
  const float size = std::fabs(dt);
  const long double half_place =
      (static_cast<long double>(std::nextafter(size, std::numeric_limits<float>::infinity())) - size) / 2;
  return std::fabs(static_cast<long double>(dt) - exact) <= half_place + slack;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  clear_rows(g_dirty);
  TransferNote note;
  // Every read takes at least one line of its own and the header comes
  // first, so no input writes more rows than it has lines.
  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  g_dirty = std::min<std::size_t>(lines, kCapacity);

  MemoryLines src(text);
  std::int32_t nn = -1;
  try {
    nn = read_samples(src, note, g_arrays);
    fuzz::check(nn >= 0 && nn <= kCapacity, "nn outside 0..33000");
    fuzz::check(static_cast<std::size_t>(nn) < lines, "more samples than lines after the header");
    for (std::size_t k = static_cast<std::size_t>(nn) + 1; k < g_dirty; ++k)
      fuzz::check(row_is_zero(k), "a row past the cut-short sample was written");

    const float dt = record_step(note, g_arrays, nn);
    fuzz::check(near_difference(dt, g_arrays.time[1], g_arrays.time[0]),
                "dt is not time(2) - time(1)");
    if (nn >= 2) fuzz::check(dt != 0.0f && std::isfinite(dt), "zero or non-finite step passed");
  } catch (const RunStopped& stop) {
    if (nn < 0) {
      fuzz::check_diagnostic(stop, {fuzz::kEndOfList, fuzz::kInvalidNumber, fuzz::kBadRepeat,
                                    fuzz::kExponent, fuzz::kTooMany},
                             rura::testing::file_channel(""), rura::testing::kListIo);
      if (stop.first_line() == fuzz::kTooMany)
        fuzz::check(lines > static_cast<std::size_t>(kCapacity) + 1, "too many samples from too few lines");
    } else {
      fuzz::check_diagnostic(stop, {fuzz::kBadStep}, rura::testing::file_channel(""),
                             rura::testing::kListIo);
      fuzz::check(nn >= 2, "step refused with fewer than two samples");
    }
  }
  return 0;
}
