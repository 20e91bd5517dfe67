#include "textio/file_unit.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include "os/os.h"
#include "textio/fixed_field.h"
#include "textio/run_stop.h"

namespace rura {

void FileUnit::open_named(const Text40& name, bool output) {
  const std::string path(name.trimmed());
  note_.file_name = path;
  note_.unit = kFileUnit;
  if (path.empty()) run_stop(note_, "open", "null file name");

  // A NUL byte would silently shorten the name the system sees.
  if (path.find('\0') != std::string::npos) run_stop_errno(note_, "open", EINVAL);

  os::Opened f = os::open_file(path.c_str(), os::OpenMode::read_write);
  if (f.error != 0 && !output) f = os::open_file(path.c_str(), os::OpenMode::read_only);
  if (f.error != 0) f = os::open_file(path.c_str(), os::OpenMode::create);
  if (f.error != 0) run_stop_errno(note_, "open", f.error);

  const os::File fd = f.file;
  regular_ = os::is_regular_file(fd);
  fd_ = fd;
  wrote_ = false;
  flushed_ = 0;
  used_ = 0;
  // An output file interrupted before its first flush is cut to nothing.
  signal_cut_.store(output && regular_ ? 0 : -1);
  signal_fd_.store(fd);
  lines_.reset();
  if (!output) lines_.emplace(fd, storage());
}

void FileUnit::use_storage(std::span<char> storage) {
  if (fd_ != os::kNoFile || storage.size() < kMinimumStorage) return;
  buffer_ = storage.data();
  capacity_ = storage.size();
}

void FileUnit::open_input(const Text40& name) { open_named(name, false); }
void FileUnit::open_output(const Text40& name) { open_named(name, true); }

LineSource& FileUnit::lines() { return *lines_; }

void FileUnit::flush() {
  std::size_t done = 0;
  while (done < used_) {
    os::Transferred t;
    {
      // A stop sees the write and the new cut-off length together.
      os::StopGuard guard;
      t = os::write_some(fd_, buffer_ + done, used_ - done);
      flushed_ += static_cast<long long>(t.bytes);
      if (regular_) signal_cut_.store(flushed_);
    }
    if (t.error != 0) {
      std::memmove(buffer_, buffer_ + done, used_ - done);
      used_ -= done;
      run_stop_errno(note_, "write", t.error);
    }
    done += t.bytes;
  }
  used_ = 0;
}

void FileUnit::reserve(std::size_t bytes) {
  if (capacity_ - used_ < bytes) flush();
}

void FileUnit::write_list_line(const ListLine& line) {
  note_.set(kFileUnit, Direction::writing, Layout::list_io);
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
  reserve(os::kLineEnd.size());
  std::memcpy(buffer_ + used_, os::kLineEnd.data(), os::kLineEnd.size());
  used_ += os::kLineEnd.size();
}

void FileUnit::write_row(const float* values, std::size_t count) {
  note_.set(kFileUnit, Direction::writing, Layout::none);
  wrote_ = true;
  reserve(kSpectraRowLength);
  char* end = put_fixed_row(buffer_ + used_, values, count);
  used_ = static_cast<std::size_t>(end - buffer_);
}

void FileUnit::close() {
  if (fd_ == os::kNoFile) return;
  if (wrote_) {
    flush();
    if (regular_) {
      if (int err = os::cut_file(fd_, flushed_); err != 0) run_stop_errno(note_, "write", err);
    }
  }
  const os::File fd = fd_;
  fd_ = os::kNoFile;
  lines_.reset();
  signal_fd_.store(os::kNoFile);
  if (int err = os::close_file(fd); err != 0 && wrote_) run_stop_errno(note_, "write", err);
}

void FileUnit::close_after_failure() {
  if (fd_ == os::kNoFile) return;
  if (wrote_ && used_ > 0) {
    // Hand over whatever complete text is still buffered; a second failure
    // here changes nothing of what is reported.
    os::StopGuard guard;
    flushed_ += static_cast<long long>(os::write_some(fd_, buffer_, used_).bytes);
    if (regular_) signal_cut_.store(flushed_);
  }
  if (wrote_ && regular_) (void)os::cut_file(fd_, flushed_);
  signal_fd_.store(os::kNoFile);
  (void)os::close_file(fd_);
  fd_ = os::kNoFile;
  lines_.reset();
  used_ = 0;
}

void FileUnit::close_from_signal() {
  const os::File fd = signal_fd_.load();
  if (fd == os::kNoFile) return;
  const long long cut = signal_cut_.load();
  if (cut >= 0) (void)os::cut_file(fd, cut);
  (void)os::close_file(fd);
}

}  // namespace rura
