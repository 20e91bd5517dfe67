// The importer's whole-field number reader (parse_number, on the shared
// decimal scanner) against the reader it replaced: a grammar checked by
// hand, the text rebuilt in C form and converted by strtod in the "C"
// locale. Both must accept the same fields and give the same bits.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "import/text_scan.h"

namespace rura::import {
namespace {

// The former reader, kept here as the reference.
std::optional<double> strtod_reader(std::string_view field, bool decimal_comma) {
  std::string text;
  std::size_t i = 0;
  const char mark = decimal_comma ? ',' : '.';
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) text += field[i++];
  int digits = 0;
  bool point = false;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c >= '0' && c <= '9') {
      text += c;
      ++digits;
    } else if (c == mark && !point) {
      text += '.';
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  if (i < field.size()) {
    const char c = field[i];
    if (c != 'E' && c != 'e' && c != 'D' && c != 'd') return std::nullopt;
    text += 'e';
    ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) text += field[i++];
    int exponent_digits = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i, ++exponent_digits) text += field[i];
    if (exponent_digits == 0 || i != field.size()) return std::nullopt;
  }
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string bits_text(std::optional<double> v) {
  if (!v) return "none";
  char text[40];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(*v)));
  return text;
}

void expect_same(std::string_view field, bool decimal_comma) {
  EXPECT_EQ(bits_text(parse_number(field, decimal_comma)), bits_text(strtod_reader(field, decimal_comma)))
      << '"' << field << '"' << (decimal_comma ? " (decimal comma)" : "");
}

TEST(NumberFields, HardDecimalsReadAsBefore) {
  const char* const fields[] = {
      // every form a record writes
      "0", "-0", "+0", "0.0000", "-1.100000E-05", "2.5d-03", "2.5D+03", "1.5e3", "-.5d-1", ".5", "5.",
      "+3", "00012.50", "1E0", "1e+0", "1e-0",
      // halfway cases and long mantissas
      "9007199254740993", "9007199254740993.0000000000000000001", "0.1000000000000000055511151231257827021181583404541015625",
      "123456789012345678901234567890e-10", "7.038531e-26", "1e23", "8.98846567431158e307",
      "2.2250738585072011e-308", "2.2250738585072012e-308", "4.9406564584124654e-324",
      "2.4703282292062328e-324", "2.4703282292062327e-324", "1e-400", "-1e-400", "0e99999999",
      "1.7976931348623158e308", "0.00000000000000000000000000000000000000000000001D+46",
      "1D0000000000000000000000001", "12345678901234567890123456789012345678901234567890123456789012345678901234567890D-70",
      // refused: beyond the range, or not a whole number
      "1.7976931348623159e308", "1e400", "-1D400", "1e99999999", "", "+", "-", ".", "-.", "+-1", "--1",
      "1.2.3", "1e", "1e+", "1d", "1D-", "1e5x", "1x", " 1", "1 ", "inf", "-inf", "nan", "infinity",
      "0x1p3", "0x10", "1,5", "1;5", "e5", "E5", "D5", "1e5.5", "1f", "1.5E3e",
  };
  for (const char* f : fields) {
    expect_same(f, false);
    expect_same(f, true);
  }
  for (const char* f : {"1,5", "-0,25E+02", ",5", "5,", "1,2,3", "1.5", "+2,5d-1", ","}) {
    expect_same(f, true);
    expect_same(f, false);
  }
}

// Fields made of the characters numbers are written with, at random: the
// two readers agree on each, accepted or not.
TEST(NumberFields, RandomFieldsReadAsBefore) {
  std::uint64_t s = 271828;
  auto next = [&s] {
    s = s * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(s >> 33);
  };
  static constexpr char kChars[] = "0123456789012345678901234567890123456789..,,+-eEdDx ";
  for (int i = 0; i < 40000; ++i) {
    std::string field;
    const int length = 1 + static_cast<int>(next() % 24);
    for (int k = 0; k < length; ++k) field += kChars[next() % (sizeof kChars - 1)];
    expect_same(field, i % 2 == 1);
    if (HasFailure()) return;
  }
  // Well-formed ones, so that most are accepted: digits, a mark, an exponent.
  for (int i = 0; i < 40000; ++i) {
    std::string field = next() % 3 == 0 ? "-" : (next() % 5 == 0 ? "+" : "");
    const int digits = 1 + static_cast<int>(next() % 30);
    const int point = static_cast<int>(next() % (digits + 1));
    const bool comma = i % 2 == 1;
    for (int d = 0; d < digits; ++d) {
      if (d == point) field += comma ? ',' : '.';
      field += static_cast<char>('0' + next() % 10);
    }
    if (next() % 3 != 0) {
      field += "eEdD"[next() % 4];
      const int e = static_cast<int>(next() % 700) - 350;
      field += (e < 0 ? "-" : (next() % 2 ? "+" : "")) + std::to_string(std::abs(e));
    }
    expect_same(field, comma);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace rura::import
