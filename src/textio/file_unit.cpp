#include "textio/file_unit.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "textio/fixed_field.h"
#include "textio/run_stop.h"

namespace rura {
namespace {

FileUnit g_unit;

// What the signal handler needs, kept in lock-free atomics so that reading
// them from a handler is safe.
std::atomic<int> g_signal_fd{-1};
std::atomic<long long> g_signal_cut{-1};  // -1: leave the file's length alone

int open_retrying(const char* path, int flags) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

FileUnit& file_unit() { return g_unit; }

void FileUnit::open_named(const Text40& name, bool output) {
  name_ = std::string(name.trimmed());
  transfer_note().unit = kFileUnit;
  if (name_.empty()) run_stop("open", "null file name");

  // A NUL byte would silently shorten the name the system sees.
  if (name_.find('\0') != std::string::npos) run_stop_errno("open", EINVAL);

  int fd = open_retrying(name_.c_str(), O_RDWR);
  if (fd < 0 && !output) fd = open_retrying(name_.c_str(), O_RDONLY);
  if (fd < 0) fd = open_retrying(name_.c_str(), O_RDWR | O_CREAT);
  if (fd < 0) run_stop_errno("open", errno);

  struct stat st{};
  regular_ = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  fd_ = fd;
  wrote_ = false;
  flushed_ = 0;
  used_ = 0;
  // An output file interrupted before its first flush is cut to nothing.
  g_signal_cut.store(output && regular_ ? 0 : -1);
  g_signal_fd.store(fd);
  lines_.reset();
  if (!output) lines_.emplace(fd, storage());
}

void FileUnit::use_storage(std::span<char> storage) {
  if (fd_ >= 0 || storage.size() < kMinimumStorage) return;
  buffer_ = storage.data();
  capacity_ = storage.size();
}

void FileUnit::open_input(const Text40& name) { open_named(name, false); }
void FileUnit::open_output(const Text40& name) { open_named(name, true); }

LineSource& FileUnit::lines() { return *lines_; }

void FileUnit::flush() {
  std::size_t done = 0;
  while (done < used_) {
    ssize_t n = ::write(fd_, buffer_ + done, used_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = n < 0 ? errno : EIO;
      std::memmove(buffer_, buffer_ + done, used_ - done);
      used_ -= done;
      run_stop_errno("write", err);
    }
    done += static_cast<std::size_t>(n);
    flushed_ += n;
    if (regular_) g_signal_cut.store(flushed_);
  }
  used_ = 0;
}

void FileUnit::reserve(std::size_t bytes) {
  if (capacity_ - used_ < bytes) flush();
}

void FileUnit::write_list_line(const ListLine& line) {
  note_transfer(kFileUnit, Direction::writing, Layout::list_io);
  wrote_ = true;
  const std::string& text = line.text();
  std::size_t done = 0;
  while (done < text.size()) {  // a list line may be longer than the buffer
    if (used_ == capacity_) flush();
    std::size_t n = std::min(text.size() - done, capacity_ - used_);
    std::memcpy(buffer_ + used_, text.data() + done, n);
    used_ += n;
    done += n;
  }
  reserve(1);
  buffer_[used_++] = '\n';
}

void FileUnit::write_row(const float* values, std::size_t count) {
  note_transfer(kFileUnit, Direction::writing, Layout::none);
  wrote_ = true;
  reserve(kRowBLength);
  char* end = put_fixed_row(buffer_ + used_, values, count);
  used_ = static_cast<std::size_t>(end - buffer_);
}

void FileUnit::close() {
  if (fd_ < 0) return;
  if (wrote_) {
    flush();
    if (regular_ && ::ftruncate(fd_, flushed_) != 0) run_stop_errno("write", errno);
  }
  int fd = fd_;
  fd_ = -1;
  lines_.reset();
  g_signal_fd.store(-1);
  if (::close(fd) != 0 && wrote_ && errno != EINTR) run_stop_errno("write", errno);
}

void FileUnit::close_after_failure() {
  if (fd_ < 0) return;
  if (wrote_ && used_ > 0) {
    // Hand over whatever complete text is still buffered; a second failure
    // here changes nothing of what is reported.
    ssize_t n = ::write(fd_, buffer_, used_);
    if (n > 0) flushed_ += n;
  }
  if (wrote_ && regular_) (void)::ftruncate(fd_, flushed_);
  g_signal_fd.store(-1);
  ::close(fd_);
  fd_ = -1;
  lines_.reset();
  used_ = 0;
}

void close_file_unit_from_signal() {
  int fd = g_signal_fd.load();
  if (fd < 0) return;
  long long cut = g_signal_cut.load();
  if (cut >= 0) (void)::ftruncate(fd, cut);
  ::close(fd);
}

}  // namespace rura
