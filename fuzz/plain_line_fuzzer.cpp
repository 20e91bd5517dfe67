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
#include "support/two_readers.h"
#include "textio/list_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rura;
  if (size == 0) return 0;
  const std::size_t count = 1 + data[0] % 8;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  rura::testing::TwoReaders readers(text);
  for (int read = 0; read < 64; ++read) {
    if (const std::string diff = readers.disagreement(count); !diff.empty())
      fuzz::fail("read_list() differs from the general reader: " + diff, text);
    if (readers.status() != ListStatus::ok) break;
  }
  return 0;
}
