// The operating-system layer: every system call of the program goes through
// here, so that the rest of the code includes no system header and runs the
// same on every platform. One implementation per platform (os_posix.cpp,
// os_windows.cpp), chosen by the build.
//
// Failures are returned as values, never thrown: an error is an errno number
// (0 for none), whose text `error_text` gives. The Windows implementation
// maps the system's error codes onto the same numbers, so that a diagnostic
// reads the same wherever the cause is the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rura::os {

// An open file: a descriptor on POSIX systems, a handle on Windows.
using File = std::intptr_t;
inline constexpr File kNoFile = -1;

// The line end the program writes: CR LF on Windows, LF elsewhere. Files
// are read and written byte for byte (binary), so a line end is whatever
// the program puts there, and the byte counts are those on disk.
#ifdef _WIN32
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr std::string_view kLineEnd = "\n";
#endif

File standard_input();
File standard_output();
File standard_error();

enum class OpenMode {
  read_write,  // an existing file, for reading and writing
  read_only,   // an existing file, for reading
  create,      // an existing file for reading and writing, or a new empty one
  write_existing,  // an existing file (a device, a pipe), for writing from its start
};

struct Opened {
  File file = kNoFile;
  int error = 0;
};
// Opens `path` (no NUL inside) positioned at its start. Not inherited by
// child processes.
Opened open_file(const char* path, OpenMode mode);

// True for a regular file (one that can be cut off), false for a device,
// a pipe or a console.
bool is_regular_file(File file);

struct Transferred {
  std::size_t bytes = 0;
  int error = 0;
};
// Reads up to `size` bytes; { 0, 0 } is the end of the input (a closed pipe
// counts as one). Retries reads interrupted by a signal.
Transferred read_some(File file, char* data, std::size_t size);
// Writes part or all of `data`; a write that moves nothing is an error (EIO).
// Retries writes interrupted by a signal.
Transferred write_some(File file, const char* data, std::size_t size);
// Writes all of `data`: 0, or the error of the write that failed.
int write_all(File file, std::string_view data);
// Writes text whose lines end in LF, each LF as `kLineEnd`.
int write_text(File file, std::string_view text);

// Sets the length of a regular file to `length` bytes.
int cut_file(File file, long long length);
int close_file(File file);

// Both ends of an anonymous pipe (for tests of the readers).
struct Pipe {
  File read_end = kNoFile;
  File write_end = kNoFile;
  int error = 0;
};
Pipe open_pipe();

// Files by name, whole, for rura-import and the commands built on it. A
// name is in the system's code page, as a command line gives it.

// The most a whole-file read takes: a strong-motion record in text is a few
// MiB (an hour at 200 samples a second), so a larger input is a wrong name
// or an endless device (/dev/zero).
inline constexpr std::size_t kInputLimit = std::size_t{64} << 20;

struct FileContent {
  std::string bytes;
  int error = 0;
};
// Every byte of the file `path`. A folder is EISDIR; a file of more than
// `limit` bytes (or a device that never ends) EFBIG; too little memory
// ENOMEM.
FileContent read_file(const char* path, std::size_t limit = kInputLimit);

// Outputs written all or none. Each named output that is a regular file, or
// names nothing yet, is written to a temporary file beside it, created
// exclusively under a name nobody chose (".NAME.<random>.partial", never
// through a link) and renamed over it once every output is written; a link
// at the name is followed, so that the file it leads to is the one replaced.
// A named output that is neither a file nor a folder (a device, a pipe) is
// written directly, never replaced; so is anything under /dev and /proc,
// and /dev/stdout, /dev/stderr and /dev/fd/N are the files the process
// holds, written where they stand (a log opened for appending stays one);
// so is an output given as an open file (standard output). Direct writes come after every temporary
// file is complete and before any rename, so that a failed direct write
// replaces no file and a failed file write writes nothing directly.
struct Output {
  std::string path;  // empty: `file`, already open
  File file = kNoFile;
  std::string_view bytes;
};
enum class OutputStep {
  none,     // every output written
  create,   // its temporary file (or, written directly, the output) cannot be opened; EISDIR for a folder
  write,    // writing it failed
  replace,  // the rename over it failed
};
struct OutputFailure {
  OutputStep step = OutputStep::none;
  std::size_t index = 0;  // of the output that failed
  int error = 0;
};
// On any failure every temporary file is removed and no output is replaced.
OutputFailure write_outputs(const std::vector<Output>& outputs);

// For commands that write through write_outputs: a console interrupt, a
// termination request or a hang-up removes the temporary files being
// written, then ends the process as the signal would have. A file size
// limit (SIGXFSZ) no longer ends the process: the write past it fails with
// EFBIG ("File too large"), which the command reports.
void remove_temporaries_on_stop();
// Only the second part, for rura-vUv, which has stop handlers of its own.
void ignore_file_size_signal();

// The parts write_outputs is made of, per platform.
enum class NameKind { missing, regular, folder, other };
struct NamedOutput {
  NameKind kind = NameKind::missing;
  std::string path;  // the file the name leads to, links followed
  File open = kNoFile;  // a name for a file the process holds (/dev/stdout): that file
};
NamedOutput look_up_output(const char* path);
struct Temporary {
  File file = kNoFile;
  std::string path;
  int error = 0;
  int note = -1;  // for forget_temporary
};
// A new empty file beside `target`, created exclusively (O_EXCL and
// O_NOFOLLOW; CREATE_NEW) under a random name, retried while that name is
// taken, and put on the list of files that a stop handler of
// remove_temporaries_on_stop() removes (a stop in between is held off).
Temporary create_temporary_beside(const std::string& target);
// Takes a temporary file off that list (-1: none).
void forget_temporary(int note);

// Renames `from` to `to`, replacing a file there in one step.
int rename_file(const char* from, const char* to);
int remove_file(const char* path);

// The last part of a path, after its folders: "a/b.txt" -> "b.txt";
// "a/" -> "" (on Windows also after a backslash or a drive: "C:b.txt" -> "b.txt").
std::string_view file_name_of(std::string_view path);

bool exists(const char* path);
bool is_folder(const char* path);
// True when `a` and `b` name one file: the same file on disk where both
// exist, else the same full path ("x/../a.txt" and "a.txt").
bool same_file(const char* a, const char* b);

// The system's text for an error returned by this layer.
std::string error_text(int error);

// Ends the process at once with `status`: no exit handlers, no flushing.
[[noreturn]] void end_process(int status);

// The console interrupt (Ctrl-C, SIGINT) and the termination request
// (SIGTERM; on Windows also Ctrl-Break, closing the console window, logoff
// and shutdown). A handler must end the process and may use only this
// layer's write_all, cut_file, close_file and end_process. On Windows it
// runs on a thread of its own, after any write made under a StopGuard has
// completed; no such write starts after it.
using StopHandler = void (*)();
void install_stop_handlers(StopHandler on_interrupt, StopHandler on_terminate);

// Called by a run that is ending on its own (after a failure): from then on
// a stop handler no longer runs, so that a run ends with one message, the
// diagnostic or "Interrupt", never both. If a handler has already started
// (on Windows, on its thread), this waits for it to end the process.
void shut_out_stop_handlers();

// Held around a write to the output file and the update of its cut-off
// length, so that a stop handler sees both or neither.
class StopGuard {
 public:
  StopGuard();
  ~StopGuard();
  StopGuard(const StopGuard&) = delete;
  StopGuard& operator=(const StopGuard&) = delete;
};

// The alignment of static memory that the system may map with huge pages:
// one huge page (2 MiB). Windows object files cannot align static data
// beyond 8 KiB, and large pages there need a privilege: a page is enough.
#ifdef _WIN32
inline constexpr std::size_t kHugePageAlignment = std::size_t{1} << 12;
#else
inline constexpr std::size_t kHugePageAlignment = std::size_t{1} << 21;
#endif

// Asks for [begin, begin + size), aligned to 2 MiB, to be mapped with huge
// pages. A hint only: where huge pages are off or none is free, nothing
// changes.
void advise_huge_pages(void* begin, std::size_t size);
// Maps the pages of [begin, begin + size) now, in one system call, rather
// than one page fault per page as they are first written. A hint only.
void prefault(void* begin, std::size_t size);

// For a command that allocates a few MiB of arrays and exits: the heap
// grows `reserve` bytes at a time and serves large blocks too (rather than a
// mapping each), and asks for huge pages over what it reserves, so that the
// arrays fault in 2 MiB at a time instead of 4 KiB. A hint: without the C
// library's heap controls (other than glibc) nothing changes.
void prefer_huge_page_heap(std::size_t reserve);

}  // namespace rura::os
