// Shared by the importer's fuzz targets: whatever a parser returns must be
// a usable record or a message that names a line of the input.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <cstdio>
#include <cstdlib>

#include "import/float_text.h"
#include "import/imported_record.h"
#include "import/text_scan.h"

namespace rura::fuzz {

// A failed check aborts, so libFuzzer keeps the input.
inline void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void check_parse(std::string_view input, const rura::import::ParseResult& r) {
  using namespace rura::import;
  if (!r.ok) {
    require(!r.error.message.empty(), "an error without a message");
    require(r.error.line >= 0 && static_cast<std::size_t>(r.error.line) <= split_lines(input).size() + 1,
          "an error naming a line the input does not have");
    return;
  }
  require(std::isfinite(r.file.dt) && r.file.dt > 0, "a record without a positive finite step");
  require(!r.file.components.empty(), "a record without components");
  for (const auto& c : r.file.components) {
    require(!c.acc.empty(), "a component without samples");
    for (std::size_t i = 0; i < c.acc.size(); ++i) {
      require(std::isfinite(c.acc[i]), "a value that is not finite");
      if (i < 64) {
        float f = static_cast<float>(c.acc[i]);
        if (std::isfinite(f)) {
          float back = read_back(float_text(f));
          require(std::memcmp(&back, &f, sizeof f) == 0, "a value whose text does not read back");
        }
      }
    }
  }
}

}  // namespace rura::fuzz
