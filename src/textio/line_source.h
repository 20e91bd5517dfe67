// Sources of input lines for the readers: the console, and a whole file held
// in memory. A line is handed over without its line end (LF, or CR LF).
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "os/os.h"

namespace rura {

class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line, valid until the following call. A last line without a
  // line end is still a line. Returns false at the end of the input, and
  // from then on every time; `error()` then tells a failed read (errno)
  // from a plain end (0).
  virtual bool next_line(std::string_view& line) = 0;
  int error() const { return error_; }
  // True once the line handed over last was the input's last and had no
  // line end: a file cut short may end inside a number there.
  bool ended_inside_line() const { return unended_; }
  // What error() means: the system's text, or that of kLineTooLong.
  std::string error_text() const;

  // The error of a line longer than kLongestLine: a record's lines are
  // short, so such a line is a wrong file or an endless device (/dev/zero).
  static constexpr int kLineTooLong = -1;
  static constexpr std::size_t kLongestLine = std::size_t{1} << 20;

 protected:
  int error_ = 0;
  bool unended_ = false;
};

// Lines of a text held in memory: "a\r\nb\n\nc" -> "a", "b", "", "c".
class MemoryLines final : public LineSource {
 public:
  explicit MemoryLines(std::string_view text) : text_(text) {}
  bool next_line(std::string_view& line) override;
  // Offset of the first character not yet handed out: where the next read starts.
  std::size_t offset() const { return pos_; }
  void fail_with(int err) { error_ = err; }  // an input that could not be read

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Lines read from an open file or the console as they arrive, so that a
// console answer is taken as soon as its line is complete; a file is read in
// large chunks.
// Reads nothing more once the end of the input has been met. A line longer
// than kLongestLine ends the input with kLineTooLong; with a `limit`, so
// does more than `limit` bytes in all, with EFBIG.
//
// It reads into `storage` when given one (memory the caller lends for as
// long as this object lives) and moves to a buffer of its own only for a
// line that does not fit there. Its own buffers are not cleared first, so
// that only the pages a read fills are ever touched.
class DescriptorLines final : public LineSource {
 public:
  explicit DescriptorLines(os::File fd, std::span<char> storage = {},
                           std::size_t limit = static_cast<std::size_t>(-1))
      : fd_(fd), buf_(storage.data()), capacity_(storage.size()), limit_(limit) {}
  bool next_line(std::string_view& line) override;

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 16;
  bool make_room();

  os::File fd_;
  bool ended_ = false;
  char* buf_;
  std::size_t capacity_;
  std::unique_ptr<char[]> own_;  // buf_ once the lent storage is outgrown
  std::size_t start_ = 0;    // first unread character
  std::size_t end_ = 0;      // end of what has been read into buf_
  std::size_t scanned_ = 0;  // no line end in [start_, scanned_)
  std::size_t limit_;
  std::size_t total_ = 0;  // bytes read so far
};

// Splits one line off `text` starting at `pos`; advances `pos` past its line end.
std::string_view split_line(std::string_view text, std::size_t& pos);

}  // namespace rura
