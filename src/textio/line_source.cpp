#include "textio/line_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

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
  return true;
}

bool DescriptorLines::next_line(std::string_view& line) {
  for (;;) {
    const std::string_view data(buf_.data(), end_);
    std::size_t nl = data.find('\n', scanned_);
    if (nl != std::string_view::npos || (ended_ && start_ < end_)) {
      line = split_line(data, start_);  // a last line may have no line end
      scanned_ = start_;
      return true;
    }
    if (ended_) return false;
    scanned_ = end_;
    // Keep the unread part at the front, then read more behind it; the
    // buffer only grows for a line longer than it. The caller's view of the
    // previous line is no longer needed.
    if (start_ > 0) {
      std::memmove(buf_.data(), buf_.data() + start_, end_ - start_);
      end_ -= start_;
      scanned_ -= start_;
      start_ = 0;
    }
    if (buf_.size() - end_ < kChunk / 2) buf_.resize(std::max(kChunk, 2 * buf_.size()));
    ssize_t n = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    if (n <= 0) {
      ended_ = true;
      if (error_ != 0) return false;
      continue;
    }
    end_ += static_cast<std::size_t>(n);
  }
}

}  // namespace rura
