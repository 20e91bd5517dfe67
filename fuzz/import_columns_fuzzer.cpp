// Fuzz target: arbitrary bytes as delimited columns. The first byte picks
// the options (decimal comma, a given step, chosen columns); the rest is the
// file. The parser returns a record or a message naming a line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "import/delimited_columns.h"
#include "import_fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t pick = data[0];
  const std::string_view s(reinterpret_cast<const char*>(data + 1), size - 1);
  rura::import::ColumnOptions options;
  options.decimal_comma = pick & 1;
  if (pick & 2) options.dt = 0.01;
  if (pick & 4) options.columns = {3, 2};
  rura::fuzz::check_parse(s, rura::import::parse_delimited_columns(s, options));
  return 0;
}
