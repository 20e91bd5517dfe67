#include "textio/list_read.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <type_traits>

#include "textio/number_scan.h"
#include "textio/plain_line.h"

namespace rura {
namespace {

using scan::kEndOfLine;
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

// A repeat count "r*" at the start of `s`. `length` is 0 when there is none.
// Unsigned digits only; for words, a leading digit run not followed by an
// asterisk is part of the word, and so is a leading asterisk or sign.
struct RepeatScan {
  TextStatus status;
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
  if (at(s, i) != '*') return {TextStatus::ok, 0, 0};  // the usual case: no repeat
  const bool no_digits = i == first_digit;
  if (!for_number && no_digits) return {TextStatus::ok, 0, 0};
  std::int64_t count = 0;
  for (std::size_t k = first_digit; k < i; ++k)
    count = std::min(count * 10 + (s[k] - '0'), kMaxRepeat);
  if (signed_count || no_digits || count == 0)
    return {TextStatus::bad_repetition_count, i, 0};
  return {TextStatus::ok, i + 1, count};
}

// Reading position within the current line of a source; fetches lines on
// demand. `number_text` is the reader's room for rebuilding a long number.
class Cursor {
 public:
  Cursor(LineSource& src, std::string& number_text) : src_(src), number_text_(number_text) {}
  // Starts on a line already taken from the source.
  Cursor(LineSource& src, std::string& number_text, std::string_view line)
      : src_(src), number_text_(number_text), line_(line), have_line_(true) {}

  int peek() const { return at(line_, pos_); }
  std::string_view rest() const { return line_.substr(pos_); }
  void advance(std::size_t n = 1) { pos_ += n; }
  std::string& number_text() { return number_text_; }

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
  std::string& number_text_;
  std::string_view line_;
  std::size_t pos_ = 0;
  bool have_line_ = false;
};

ListStatus scan_value(Cursor& cur, float& out) {
  const std::string_view rest = cur.rest();
  const NumberScan n = scan::number_at(rest.data(), rest.data() + rest.size(), cur.number_text());
  if (n.status != TextStatus::ok) return list_status(n.status);
  out = n.value;
  cur.advance(static_cast<std::size_t>(n.ptr - rest.data()));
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
    if (r.status != TextStatus::ok) return list_status(r.status);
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

ListStatus read_list(LineSource& src, ReadMemory& memory, float* const* targets,
                     std::size_t count) {
  if (count == 0) return ListStatus::ok;
  std::string_view line;
  if (!src.next_line(line))
    return src.error() != 0 ? ListStatus::read_error : ListStatus::end_of_file;
  if (read_plain_line(line, targets, count, memory.shapes, memory.number_text))
    return ListStatus::ok;
  Cursor cur(src, memory.number_text, line);
  return read_targets(cur, targets, count);
}

ListStatus read_list(LineSource& src, Text40* const* targets, std::size_t count) {
  std::string unused;  // words hold no numbers
  Cursor cur(src, unused);
  return read_targets(cur, targets, count);
}

ListStatus detail::read_list_general(LineSource& src, ReadMemory& memory, float* const* targets,
                                     std::size_t count) {
  Cursor cur(src, memory.number_text);
  return read_targets(cur, targets, count);
}

}  // namespace rura
