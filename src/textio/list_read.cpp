#include "textio/list_read.h"

#include <algorithm>
#include <cerrno>
#include <bit>
#include <charconv>
#include <cstring>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace rura {
namespace {

constexpr int kEndOfLine = -1;
constexpr std::int64_t kMaxExponent = 99999999;
// A repeat count only matters up to the number of targets of one read, so
// longer counts saturate here instead of overflowing.
constexpr std::int64_t kMaxRepeat = std::int64_t{1} << 40;

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_blank(int c) { return c == ' ' || c == '\t'; }
bool ends_empty_repeat(int c) {
  return c == ' ' || c == '\t' || c == kEndOfLine || c == ',' || c == '/';
}
int at(std::string_view s, std::size_t i) {
  return i < s.size() ? static_cast<unsigned char>(s[i]) : kEndOfLine;
}

double decimal_to_double(const std::string& text) {
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves v alone out of range; strtod gives the infinity or
    // the (sub)normal value the text rounds to. No locale is ever set.
    v = std::strtod(text.c_str(), nullptr);
  }
  (void)end;
  return v;
}

// A repeat count "r*" at the start of `s`. `length` is 0 when there is none.
// Unsigned digits only; for words, a leading digit run not followed by an
// asterisk is part of the word, and so is a leading asterisk or sign.
struct RepeatScan {
  ListStatus status;
  std::size_t length;
  std::int64_t count;
};
RepeatScan scan_repeat(std::string_view s, bool for_number) {
  std::size_t i = 0;
  bool signed_count = false;
  if (for_number && (at(s, 0) == '+' || at(s, 0) == '-')) {
    signed_count = true;
    i = 1;
  }
  const std::size_t first_digit = i;
  while (i < s.size() && is_digit(s[i])) ++i;
  if (at(s, i) != '*') return {ListStatus::ok, 0, 0};  // the usual case: no repeat
  const bool no_digits = i == first_digit;
  if (!for_number && no_digits) return {ListStatus::ok, 0, 0};
  std::int64_t count = 0;
  for (std::size_t k = first_digit; k < i; ++k)
    count = std::min(count * 10 + (s[k] - '0'), kMaxRepeat);
  if (signed_count || no_digits || count == 0)
    return {ListStatus::bad_repetition_count, i, 0};
  return {ListStatus::ok, i + 1, count};
}

// Reading position within the current line of a source; fetches lines on demand.
class Cursor {
 public:
  explicit Cursor(LineSource& src) : src_(src) {}
  // Starts on a line already taken from the source.
  Cursor(LineSource& src, std::string_view line) : src_(src), line_(line), have_line_(true) {}

  int peek() const { return at(line_, pos_); }
  std::string_view rest() const { return line_.substr(pos_); }
  void advance(std::size_t n = 1) { pos_ += n; }

  // Moves to the next character that is not a blank, tab or line end.
  ListStatus skip_to_value() {
    for (;;) {
      if (!have_line_) {
        ListStatus s = fetch();
        if (s != ListStatus::ok) return s;
      }
      while (is_blank(peek())) ++pos_;
      if (peek() != kEndOfLine) return ListStatus::ok;
      have_line_ = false;
    }
  }
  // Inside a quoted word: continues on the next line, dropping the line end.
  ListStatus next_line_in_quote() { return fetch(); }

  // After a value: blanks and tabs, then at most one comma.
  void finish_value() {
    while (is_blank(peek())) ++pos_;
    if (peek() == ',') ++pos_;
  }

 private:
  ListStatus fetch() {
    if (!src_.next_line(line_))
      return src_.error() != 0 ? ListStatus::read_error : ListStatus::end_of_file;
    pos_ = 0;
    have_line_ = true;
    return ListStatus::ok;
  }

  LineSource& src_;
  std::string_view line_;
  std::size_t pos_ = 0;
  bool have_line_ = false;
};

ListStatus scan_value(Cursor& cur, float& out) {
  NumberScan n = scan_number(cur.rest());
  if (n.status != ListStatus::ok) return n.status;
  out = n.value;
  cur.advance(n.length);
  return ListStatus::ok;
}

// A word is stored only once it is complete.
ListStatus scan_value(Cursor& cur, Text40& result) {
  Text40 out = Text40::blank();
  std::size_t len = 0;
  auto keep = [&](char c) {
    if (len < kTextWidth) out.chars[len++] = c;
  };
  int quote = cur.peek();
  if (quote == '\'' || quote == '"') {
    cur.advance();
    for (;;) {
      int c = cur.peek();
      if (c == kEndOfLine) {
        ListStatus s = cur.next_line_in_quote();
        if (s != ListStatus::ok) return s;
        continue;
      }
      cur.advance();
      if (c == quote) {
        if (cur.peek() != quote) {
          result = out;
          return ListStatus::ok;
        }
        cur.advance();  // a doubled quote stands for one
      }
      keep(static_cast<char>(c));
    }
  }
  for (int c = cur.peek(); c != kEndOfLine && !is_blank(c) && c != ',' && c != '/';
       c = cur.peek()) {
    keep(static_cast<char>(c));
    cur.advance();
  }
  result = out;
  return ListStatus::ok;
}

// Takes the run of decimal digits starting at p, appending it to
// `significand` (which wraps beyond 19 digits; the caller counts them), and
// returns the end of the run. One digit at a time on purpose: the lengths
// of the runs in a record repeat from line to line, so the loop's exit is
// predicted and the next number's scan starts before this one is done,
// where a branch-free eight-byte scan would make every position wait for
// the data.
[[gnu::always_inline]] inline const char* take_digits(const char* p, const char* end,
                                                      std::uint64_t& significand) {
  for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p)
    significand = significand * 10 + static_cast<unsigned char>(*p - '0');
  return p;
}

// scan_number() on the text from `begin` to `end`, returning where the
// number stopped as a pointer. Inlined into the readers' loops.
struct NumberAt {
  ListStatus status;
  const char* end;
  float value;
};
[[gnu::always_inline]] inline NumberAt number_at(const char* const begin, const char* const end) {
  auto peek = [end](const char* p) { return p != end ? static_cast<unsigned char>(*p) : kEndOfLine; };

  // Signs are data, not branches: in a record they change from one number
  // to the next.
  const int lead = peek(begin);
  const bool negative = lead == '-';
  const char* p = begin + ((lead == '+') | negative);
  const char* const mantissa_start = p;
  // The digits as an integer; up to 19 of them cannot overflow 64 bits.
  std::uint64_t significand = 0;
  const char* q = take_digits(p, end, significand);
  std::size_t digits = static_cast<std::size_t>(q - p);
  std::int64_t point_shift = 0;  // digits after the point
  p = q;
  if (peek(p) == '.') {
    ++p;
    q = take_digits(p, end, significand);
    point_shift = q - p;
    digits += static_cast<std::size_t>(point_shift);
    p = q;
  }
  if (digits == 0) return {ListStatus::invalid_number, p, 0.0f};
  if (digits > 19) significand = ~std::uint64_t{0};  // too many digits for the quick way
  const char* const mantissa_end = p;

  std::int64_t exponent = 0;
  int c = peek(p);
  const bool has_exponent = c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == '+' || c == '-';
  if (has_exponent) {
    if (c != '+' && c != '-') c = peek(++p);
    const bool negative_exponent = c == '-';
    p += (c == '+') | negative_exponent;
    const char* const first = p;
    for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p) {
      exponent = exponent * 10 + (*p - '0');
      if (exponent > kMaxExponent) return {ListStatus::exponent_field, p, 0.0f};
    }
    if (p == first) return {ListStatus::exponent_field, p, 0.0f};
    exponent = (exponent ^ -std::int64_t{negative_exponent}) + negative_exponent;
  }

  // The quick exact way: an integer below 2^53 and a power of ten up to
  // 10^22 are both exact doubles, so one multiplication or division gives
  // the correctly rounded double of the decimal text. Both are computed
  // and one is kept, and the sign goes on last (rounding is symmetric), so
  // that nothing here depends on a branch.
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const std::int64_t scale = exponent - point_shift;
  if (significand < (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
    const double v = static_cast<double>(significand);
    const double up = v * kPow10[scale > 0 ? scale : 0];
    const double down = v / kPow10[scale < 0 ? -scale : 0];
    const std::uint64_t use_up = -static_cast<std::uint64_t>(scale > 0);
    const double magnitude = std::bit_cast<double>((std::bit_cast<std::uint64_t>(up) & use_up) |
                                                   (std::bit_cast<std::uint64_t>(down) & ~use_up));
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(static_cast<float>(magnitude)) |
                               (std::uint32_t{negative} << 31);
    return {ListStatus::ok, p, std::bit_cast<float>(bits)};
  }

  // Otherwise from_chars does it, on the number rebuilt in the one form it
  // reads (no plus sign, 'e' before the exponent). The buffer keeps its
  // capacity, so only an unusually long number allocates.
  static std::string text;
  text.clear();
  if (negative) text += '-';
  text.append(mantissa_start, mantissa_end);
  if (has_exponent) {
    text += 'e';
    text += std::to_string(exponent);
  }
  return {ListStatus::ok, p, static_cast<float>(decimal_to_double(text))};
}

// The common case of a record: one line holding every target as a plain
// number, separated by blanks, tabs or single commas. Reads them and returns
// true, or stores nothing and returns false for anything else (repeat
// counts, empty values, a slash, values running onto the next line, a
// number followed by anything but a separator), which the general reader
// then takes from the start of the same line.
bool read_plain_numbers(std::string_view line, float* const* targets, std::size_t count) {
  constexpr std::size_t kMost = 8;
  float values[kMost];
  if (count > kMost) return false;
  const char* p = line.data();
  const char* const end = p + line.size();
  auto skip_blanks = [&p, end] {
    while (p != end && is_blank(*p)) ++p;
  };
  for (std::size_t k = 0; k < count; ++k) {
    skip_blanks();
    const NumberAt n = number_at(p, end);
    if (n.status != ListStatus::ok) return false;
    p = n.end;
    if (p != end && !is_blank(*p) && *p != ',') return false;
    values[k] = n.value;
    skip_blanks();
    if (p != end && *p == ',') ++p;
  }
  for (std::size_t k = 0; k < count; ++k) *targets[k] = values[k];
  return true;
}

template <typename T>
ListStatus read_targets(Cursor& cur, T* const* targets, std::size_t count);

template <typename T>
ListStatus read_targets(LineSource& src, T* const* targets, std::size_t count) {
  if constexpr (std::is_same_v<T, float>) {
    if (count == 0) return ListStatus::ok;
    std::string_view line;
    if (!src.next_line(line))
      return src.error() != 0 ? ListStatus::read_error : ListStatus::end_of_file;
    if (read_plain_numbers(line, targets, count)) return ListStatus::ok;
    Cursor cur(src, line);
    return read_targets(cur, targets, count);
  } else {
    Cursor cur(src);
    return read_targets(cur, targets, count);
  }
}

template <typename T>
ListStatus read_targets(Cursor& cur, T* const* targets, std::size_t count) {
  constexpr bool for_number = std::is_same_v<T, float>;
  std::int64_t repeats_left = 0;  // targets still to take the repeated value
  bool repeat_is_empty = false;
  T repeated{};

  for (std::size_t i = 0; i < count; ++i) {
    if (repeats_left > 0) {
      --repeats_left;
      if (!repeat_is_empty) *targets[i] = repeated;
      continue;
    }
    ListStatus s = cur.skip_to_value();
    if (s != ListStatus::ok) return s;
    int c = cur.peek();
    if (c == '/') break;
    if (c == ',') {
      cur.advance();
      continue;
    }
    RepeatScan r = scan_repeat(cur.rest(), for_number);
    if (r.status != ListStatus::ok) return r.status;
    if (r.length > 0) {
      cur.advance(r.length);
      repeats_left = r.count - 1;
      repeat_is_empty = ends_empty_repeat(cur.peek());
      if (repeat_is_empty) {
        cur.finish_value();
        continue;
      }
    }
    s = scan_value(cur, *targets[i]);
    if (s != ListStatus::ok) return s;
    repeated = *targets[i];
    cur.finish_value();
  }
  return ListStatus::ok;
}

}  // namespace

NumberScan scan_number(std::string_view s) {
  const NumberAt n = number_at(s.data(), s.data() + s.size());
  return {n.status, static_cast<std::size_t>(n.end - s.data()), n.value};
}

ListStatus read_list(LineSource& src, float* const* targets, std::size_t count) {
  return read_targets(src, targets, count);
}

ListStatus read_list(LineSource& src, Text40* const* targets, std::size_t count) {
  return read_targets(src, targets, count);
}

ListStatus detail::read_list_general(LineSource& src, float* const* targets, std::size_t count) {
  Cursor cur(src);
  return read_targets(cur, targets, count);
}

}  // namespace rura
