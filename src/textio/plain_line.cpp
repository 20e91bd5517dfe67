#include "textio/plain_line.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textio/number_scan.h"

namespace rura {
namespace {

constexpr std::size_t kMost = PlainShapes::kMost;
using Shape = PlainShape;

// The quick value reader loads eight characters at once and takes the first
// of them as the lowest byte of the word.
static_assert(std::endian::native == std::endian::little,
              "value_of_shape() reads the characters of a word from its low byte up");

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_separator(const char* p, const char* end) { return p == end || is_blank(*p) || *p == ','; }

// The shape of the value text [p, stop), if it has one.
Shape shape_of(const char* p, const char* stop) {
  auto digits = [stop](const char*& q) {
    unsigned n = 0;
    for (; q != stop && static_cast<unsigned char>(*q - '0') < 10; ++q) ++n;
    return n;
  };
  const char* q = p + (p != stop && (*p == '-' || *p == '+'));
  const unsigned integer = digits(q);
  if (integer == 0 || q == stop || *q != '.') return {};
  ++q;
  const unsigned fraction = digits(q);
  if (fraction == 0 || integer + fraction > 7) return {};
  bool exponent = false;
  if (q != stop) {
    const char letter = static_cast<char>(*q | 0x20);  // 'E' -> 'e', 'D' -> 'd'
    if (stop - q != 4 || (letter != 'e' && letter != 'd') || (q[1] != '+' && q[1] != '-'))
      return {};
    q += 2;
    if (digits(q) != 2) return {};
    exponent = true;
  }
  Shape shape{static_cast<unsigned char>(integer), static_cast<unsigned char>(fraction), exponent, 0};
  for (unsigned k = 0; k < integer + 1 + fraction; ++k)
    if (k != integer) shape.digit_nibbles |= std::uint64_t{0xF0} << (8 * k);
  return shape;
}

// Bytes of `x` (each a character xor '0') selected by `nibbles` that are
// not digits. A digit is 0..9 here, so neither it nor it plus 6 reaches
// 0x10; anything else does. A carry out of a byte of 0xFA or more can only
// make the next byte look like no digit: never the other way round.
std::uint64_t not_digits(std::uint64_t x, std::uint64_t nibbles) {
  return (x | (x + 0x0606060606060606u)) & nibbles;
}

// A value of the given shape at p, ending at a separator. Sets `value` to
// what scan_number() gives and returns the end; nullptr for any other
// text. Every position is known from the shape, so nothing here waits on
// the scan of the value before.
const char* value_of_shape(const char* p, const char* end, const Shape& shape, float& value) {
  if (p == end) return nullptr;
  const bool negative = *p == '-';
  const char* const d = p + ((*p == '+') | negative);
  const unsigned integer = shape.integer, fraction = shape.fraction;
  const std::ptrdiff_t length = integer + 1 + fraction + (shape.exponent ? 4 : 0);
  if (end - d < 8 || end - d < length) return nullptr;
  std::uint64_t word;
  std::memcpy(&word, d, 8);  // little-endian: byte 0 is *d
  const std::uint64_t x = word ^ 0x3030303030303030u;  // digits become 0..9
  if (not_digits(x, shape.digit_nibbles) != 0 || ((word >> (8 * integer)) & 0xFF) != '.')
    return nullptr;
  const char* stop = d + integer + 1 + fraction;
  std::int64_t scale = -static_cast<std::int64_t>(fraction);
  if (shape.exponent) {
    std::uint32_t e;
    std::memcpy(&e, stop, 4);  // letter, sign, two digits
    const unsigned letter = (e & 0xFF) | 0x20;
    const unsigned sign = (e >> 8) & 0xFF;
    const std::uint64_t exponent_digits = (e >> 16) ^ 0x3030u;
    if ((letter != 'e' && letter != 'd') || (sign != '+' && sign != '-') ||
        not_digits(exponent_digits, 0xF0F0) != 0)
      return nullptr;
    const std::int64_t exponent = (exponent_digits & 0xFF) * 10 + (exponent_digits >> 8);
    scale += sign == '-' ? -exponent : exponent;
    stop += 4;
  }
  if (!is_separator(stop, end) || scale < -22 || scale > 22) return nullptr;
  // The digits without the point, moved to the top of the word behind zero
  // digits, then combined: pairs, fours, all eight.
  const std::uint64_t keep = (std::uint64_t{1} << (8 * integer)) - 1;
  std::uint64_t v = ((x & keep) | ((x >> 8) & ~keep)) << (8 * (8 - integer - fraction));
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
  v = (v & 0xFFFFFFFFu) * 10000 + (v >> 32);
  value = scan::exact_float(v, scale, negative);
  return stop;
}

// Each value is tried in the shape of the value above it, else scanned
// character by character (and its shape kept for the next line).
bool read_values(std::string_view line, float* values, std::size_t count, Shape* shapes,
                 std::string& number_text) {
  const char* p = line.data();
  const char* const end = p + line.size();
  auto skip_blanks = [&p, end] {
    while (p != end && is_blank(*p)) ++p;
  };
  for (std::size_t k = 0; k < count; ++k) {
    skip_blanks();
    const char* stop =
        shapes[k].integer != 0 ? value_of_shape(p, end, shapes[k], values[k]) : nullptr;
    if (stop == nullptr) {
      const NumberScan n = scan::number_at(p, end, number_text);
      if (n.status != TextStatus::ok || !is_separator(n.ptr, end)) return false;
      values[k] = n.value;
      shapes[k] = shape_of(p, n.ptr);
      stop = n.ptr;
    }
    p = stop;
    skip_blanks();
    if (p != end && *p == ',') ++p;
  }
  return true;
}

}  // namespace

bool read_plain_line(std::string_view line, float* const* targets, std::size_t count,
                     PlainShapes& shapes, std::string& number_text) {
  if (count > kMost) return false;
  float values[kMost];
  if (!read_values(line, values, count, shapes.at, number_text)) return false;
  for (std::size_t k = 0; k < count; ++k) *targets[k] = values[k];
  return true;
}

}  // namespace rura
