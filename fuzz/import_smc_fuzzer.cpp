// Fuzz target: arbitrary bytes as a USGS SMC file. The parser returns a record
// or a message naming a line, and never crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import/usgs_smc.h"
#include "import_fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  rura::fuzz::check_parse(s, rura::import::parse_usgs_smc(s));
  return 0;
}
