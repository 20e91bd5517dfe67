// Fuzz target: arbitrary bytes as record lines, read by read_list() (which
// takes a shortcut for lines of plain numbers) and by the general reader
// alone. The first byte chooses how many targets each read fills (1 to 8).
// Both must agree on every read: the same status, every target the same bit
// for bit, and the same place to go on from.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "textio/list_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rura;
  if (size == 0) return 0;
  const std::size_t count = 1 + data[0] % 8;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  MemoryLines quick(text), general(text);
  ReadMemory quick_memory, general_memory;
  constexpr float kUnset = -7.25f;
  for (int read = 0; read < 64; ++read) {
    float a[8], b[8];
    float* ta[8];
    float* tb[8];
    for (std::size_t k = 0; k < 8; ++k) {
      a[k] = b[k] = kUnset;
      ta[k] = &a[k];
      tb[k] = &b[k];
    }
    const ListStatus sa = read_list(quick, quick_memory, ta, count);
    const ListStatus sb = detail::read_list_general(general, general_memory, tb, count);
    if (sa != sb) fuzz::fail("status differs from the general reader", text);
    for (std::size_t k = 0; k < 8; ++k)
      if (std::bit_cast<std::uint32_t>(a[k]) != std::bit_cast<std::uint32_t>(b[k]))
        fuzz::fail("a target differs from the general reader", text);
    if (quick.offset() != general.offset()) fuzz::fail("stops elsewhere than the general reader", text);
    if (sa != ListStatus::ok) break;
  }
  return 0;
}
