// Unit 11: the one text file open at a time (the record, then the velocity
// file, then the spectra file).
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "os/os.h"
#include "textio/line_source.h"
#include "textio/list_line.h"
#include "textio/run_stop.h"
#include "textio/text40.h"

namespace rura {

// A value its owner holds (main() holds the program's one), with the run's
// transfer note lent to it for as long as it lives.
class FileUnit {
 public:
  explicit FileUnit(TransferNote& note) : note_(note) {}
  ~FileUnit() { close_after_failure(); }
  FileUnit(const FileUnit&) = delete;
  FileUnit& operator=(const FileUnit&) = delete;

  // Opens the file named by `name` without its trailing blanks (leading
  // blanks stay part of the name). An input file is tried for reading and
  // writing, then for reading only, then created empty; an output file is
  // opened for reading and writing or created, never read-only. Failures end
  // the run: "open: null file name" for an all-blank name, else "open:" and
  // the system's error text.
  void open_input(const Text40& name);
  void open_output(const Text40& name);

  // Lines of the open input file.
  LineSource& lines();

  // Buffered writes to the open output file; a failed write ends the run
  // with "write:" and the system's error text.
  void write_list_line(const ListLine& line);
  void write_row(const float* values, std::size_t count);

  // Closes the file. A file that was written to is cut off at the end of
  // what was written, when it is a regular file, so an older and longer
  // file of the same name leaves nothing behind.
  void close();
  // The same without reporting failures: used on the way out of a stopped
  // run, after what was written is handed to the system.
  void close_after_failure();

  // For the interrupt handler: cuts the open output file at what has been
  // handed to the system and closes it, using only async-signal-safe calls
  // (on Windows, from the console control thread: see os::StopGuard).
  void close_from_signal();

  bool is_open() const { return fd_ != os::kNoFile; }
  TransferNote& note() { return note_; }
  // The unit's one buffer: lines of an input file are read through it, and
  // an output file is written through it.
  std::span<char> storage() { return {buffer_, capacity_}; }
  // Makes `storage` (of at least kMinimumStorage bytes, lent for the rest of
  // the run) the unit's buffer in place of its own 64 KiB: a larger buffer
  // means fewer system calls. Taken only while no file is open.
  void use_storage(std::span<char> storage);
  static constexpr std::size_t kMinimumStorage = std::size_t{1} << 16;

 private:
  void open_named(const Text40& name, bool output);
  void flush();
  void reserve(std::size_t bytes);

  TransferNote& note_;
  os::File fd_ = os::kNoFile;
  std::optional<DescriptorLines> lines_;
  bool regular_ = false;
  bool wrote_ = false;
  long long flushed_ = 0;  // bytes handed to the system so far
  char own_[kMinimumStorage];
  char* buffer_ = own_;
  std::size_t capacity_ = kMinimumStorage;
  std::size_t used_ = 0;
  // What the interrupt handler needs, in lock-free atomics so that reading
  // them from a handler is safe.
  std::atomic<os::File> signal_fd_{os::kNoFile};
  std::atomic<long long> signal_cut_{-1};  // -1: leave the file's length alone
};

}  // namespace rura
