#include "textio/line_source.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <cstring>

namespace rura {

std::string_view split_line(std::string_view text, std::size_t& pos) {
  std::size_t nl = text.find('\n', pos);
  std::size_t end = nl == std::string_view::npos ? text.size() : nl;
  std::string_view line = text.substr(pos, end - pos);
  pos = nl == std::string_view::npos ? text.size() : nl + 1;
  if (nl != std::string_view::npos && !line.empty() && line.back() == '\r')
    line.remove_suffix(1);  // CR LF is one line end
  return line;
}

bool MemoryLines::next_line(std::string_view& line) {
  if (error_ != 0 || pos_ >= text_.size()) return false;
  line = split_line(text_, pos_);
  unended_ = text_.back() != '\n' && pos_ == text_.size();
  return true;
}

bool DescriptorLines::next_line(std::string_view& line) {
  for (;;) {
    const std::string_view data(buf_, end_);
    std::size_t nl = data.find('\n', scanned_);
    if (nl != std::string_view::npos || (ended_ && start_ < end_)) {
      unended_ = nl == std::string_view::npos;
      line = split_line(data, start_);  // a last line may have no line end
      scanned_ = start_;
      return true;
    }
    if (ended_) return false;
    scanned_ = end_;
    if (!make_room()) {
      ended_ = true;
      return false;
    }
    const os::Transferred got = os::read_some(fd_, buf_ + end_, capacity_ - end_);
    error_ = got.error;
    if (got.bytes == 0) {
      ended_ = true;
      if (error_ != 0) return false;
      continue;
    }
    end_ += got.bytes;
    total_ += got.bytes;
    if (total_ > limit_) {
      error_ = EFBIG;
      ended_ = true;
      return false;
    }
  }
}

// Keeps the unread part at the front, then makes sure at least half a chunk
// is free behind it, in a larger buffer of its own if need be. The caller's
// view of the previous line is no longer needed. False, with the error set,
// for a line too long to hold.
bool DescriptorLines::make_room() {
  if (start_ > 0) {
    std::memmove(buf_, buf_ + start_, end_ - start_);
    end_ -= start_;
    scanned_ -= start_;
    start_ = 0;
  }
  if (capacity_ - end_ >= kChunk / 2) return true;
  if (end_ > kLongestLine) {
    error_ = kLineTooLong;
    return false;
  }
  const std::size_t capacity = std::max(kChunk, 2 * capacity_);
  std::unique_ptr<char[]> bigger(new (std::nothrow) char[capacity]);
  if (!bigger) {
    error_ = ENOMEM;
    return false;
  }
  if (end_ > 0) std::memcpy(bigger.get(), buf_, end_);
  own_ = std::move(bigger);
  buf_ = own_.get();
  capacity_ = capacity;
  return true;
}

std::string LineSource::error_text() const {
  if (error_ == kLineTooLong)
    return "a line longer than " + std::to_string(kLongestLine >> 20) + " MiB";
  return os::error_text(error_);
}

}  // namespace rura
