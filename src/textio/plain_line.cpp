#include "textio/plain_line.h"

#include "textio/number_scan.h"

namespace rura {
namespace {

constexpr std::size_t kMost = 8;  // targets of one read taken this way

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Character by character, on purpose: the lengths of the values repeat
// from line to line, so the branches are predicted and each value's scan
// starts early. (Finding the separators first with byte masks was tried:
// fewer instructions, but slower, since every position then waits for the
// masks.)
bool read_values(std::string_view line, float* values, std::size_t count) {
  const char* p = line.data();
  const char* const end = p + line.size();
  auto skip_blanks = [&p, end] {
    while (p != end && is_blank(*p)) ++p;
  };
  for (std::size_t k = 0; k < count; ++k) {
    skip_blanks();
    const scan::NumberAt n = scan::number_at(p, end);
    if (n.status != ListStatus::ok) return false;
    p = n.end;
    if (p != end && !is_blank(*p) && *p != ',') return false;
    values[k] = n.value;
    skip_blanks();
    if (p != end && *p == ',') ++p;
  }
  return true;
}

}  // namespace

bool read_plain_line(std::string_view line, float* const* targets, std::size_t count) {
  if (count > kMost) return false;
  float values[kMost];
  if (!read_values(line, values, count)) return false;
  for (std::size_t k = 0; k < count; ++k) *targets[k] = values[k];
  return true;
}

}  // namespace rura
