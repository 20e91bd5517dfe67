// One text read twice, by read_list() (which takes a shortcut for lines of
// plain numbers) and by the general reader alone, each with a memory of its
// own. On every input the two must agree: the same status, every target the
// same bit for bit, and the same place to go on from.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textio/line_source.h"
#include "textio/list_read.h"

namespace rura::testing {

class TwoReaders {
 public:
  static constexpr std::size_t kMost = 8;  // targets of one read
  static constexpr float kUnset = -12345.0f;  // a target the read left alone

  // Keeps its own copy of `text`: both readers hand out views into it.
  explicit TwoReaders(std::string_view text) : text_(text), quick_(text_), general_(text_) {}
  TwoReaders(const TwoReaders&) = delete;
  TwoReaders& operator=(const TwoReaders&) = delete;

  // One read of `count` (1 .. kMost) targets by each: "" when they agree,
  // else what differs.
  std::string disagreement(std::size_t count) {
    float a[kMost], b[kMost];
    float* ta[kMost];
    float* tb[kMost];
    for (std::size_t k = 0; k < kMost; ++k) {
      a[k] = b[k] = kUnset;
      ta[k] = &a[k];
      tb[k] = &b[k];
    }
    status_ = read_list(quick_, quick_memory_, ta, count);
    if (status_ != detail::read_list_general(general_, general_memory_, tb, count))
      return "the status differs";
    for (std::size_t k = 0; k < kMost; ++k)
      if (std::bit_cast<std::uint32_t>(a[k]) != std::bit_cast<std::uint32_t>(b[k]))
        return "value " + std::to_string(k) + ": " + std::to_string(a[k]) + " against " +
               std::to_string(b[k]);
    if (quick_.offset() != general_.offset()) return "the next read starts elsewhere";
    return "";
  }
  // The status of the last read (the same for both when they agree).
  ListStatus status() const { return status_; }

 private:
  std::string text_;
  MemoryLines quick_, general_;
  ReadMemory quick_memory_, general_memory_;
  ListStatus status_ = ListStatus::ok;
};

}  // namespace rura::testing
