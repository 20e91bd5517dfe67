#include "textio/line_source.h"

#include <cerrno>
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
    std::size_t nl = buf_.find('\n', start_);
    if (nl != std::string::npos) {
      line = split_line(buf_, start_);
      return true;
    }
    if (ended_) {
      if (start_ < buf_.size()) {  // a last line without a line end
        line = split_line(buf_, start_);
        return true;
      }
      return false;
    }
    // Drop what was handed out before reading more; the caller's view of the
    // previous line is no longer needed.
    buf_.erase(0, start_);
    start_ = 0;
    char chunk[4096];
    ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    if (n <= 0) {
      ended_ = true;
      if (error_ != 0) return false;
      continue;
    }
    buf_.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace rura
