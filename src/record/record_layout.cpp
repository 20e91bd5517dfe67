#include "record/record_layout.h"

#include <limits>
#include <string>

#include "textio/number_scan.h"

namespace rura::record_layout {

float read_back(std::string_view text) {
  std::string room;
  const char* const end = text.data() + text.size();
  const NumberScan n = scan::number_at(text.data(), end, room);
  if (n.status != TextStatus::ok || n.ptr != end) return std::numeric_limits<float>::quiet_NaN();
  return n.value;
}

}  // namespace rura::record_layout
