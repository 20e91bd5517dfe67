// The operating-system layer on POSIX systems (Linux).
#include "os/os.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <new>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rura::os {

File standard_input() { return STDIN_FILENO; }
File standard_output() { return STDOUT_FILENO; }
File standard_error() { return STDERR_FILENO; }

namespace {
int fd_of(File file) { return static_cast<int>(file); }
}  // namespace

Opened open_file(const char* path, OpenMode mode) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::read_write: flags |= O_RDWR; break;
    case OpenMode::read_only: flags |= O_RDONLY; break;
    case OpenMode::create: flags |= O_RDWR | O_CREAT; break;
    case OpenMode::write_existing: flags |= O_WRONLY | O_NOCTTY | O_TRUNC; break;
  }
  int fd;
  do {
    fd = ::open(path, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {kNoFile, errno};
  return {fd, 0};
}

bool is_regular_file(File file) {
  struct stat st{};
  return ::fstat(fd_of(file), &st) == 0 && S_ISREG(st.st_mode);
}

Transferred read_some(File file, char* data, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(fd_of(file), data, size);
    if (n >= 0) return {static_cast<std::size_t>(n), 0};
    if (errno != EINTR) return {0, errno};
  }
}

Transferred write_some(File file, const char* data, std::size_t size) {
  for (;;) {
    ssize_t n = ::write(fd_of(file), data, size);
    if (n > 0) return {static_cast<std::size_t>(n), 0};
    if (n == 0) return {0, EIO};
    if (errno != EINTR) return {0, errno};
  }
}

int write_text(File file, std::string_view text) { return write_all(file, text); }

int cut_file(File file, long long length) {
  return ::ftruncate(fd_of(file), static_cast<off_t>(length)) == 0 ? 0 : errno;
}

// An interrupted close has still closed the descriptor on Linux: not an error.
int close_file(File file) {
  return ::close(fd_of(file)) == 0 || errno == EINTR ? 0 : errno;
}

Pipe open_pipe() {
  int fds[2];
  if (::pipe(fds) != 0) return {kNoFile, kNoFile, errno};
  (void)::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  (void)::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
  return {fds[0], fds[1], 0};
}

FileContent read_file(const char* path, std::size_t limit) {
  Opened o = open_file(path, OpenMode::read_only);
  if (o.error != 0) return {{}, o.error};
  FileContent c;
  struct stat st{};
  if (::fstat(fd_of(o.file), &st) == 0) {
    if (S_ISDIR(st.st_mode)) c.error = EISDIR;
    else if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > limit) c.error = EFBIG;
  }
  try {
    if (c.error == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
      c.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char block[1 << 16];
    while (c.error == 0) {
      Transferred t = read_some(o.file, block, sizeof block);
      if (t.error != 0) c.error = t.error;
      if (t.bytes == 0) break;
      if (t.bytes > limit - c.bytes.size()) c.error = EFBIG;
      else c.bytes.append(block, t.bytes);
    }
  } catch (const std::bad_alloc&) {
    c.error = ENOMEM;
  }
  (void)close_file(o.file);
  if (c.error != 0) std::string().swap(c.bytes);
  return c;
}

NamedOutput look_up_output(const char* path) {
  const std::string_view name(path);
  // The names of the process's own open files: the file itself, not a
  // reopening of it from its start.
  int held = -1;
  if (name == "/dev/stdout") held = STDOUT_FILENO;
  else if (name == "/dev/stderr") held = STDERR_FILENO;
  else if (name.substr(0, 8) == "/dev/fd/" && name.size() > 8 &&
           name.find_first_not_of("0123456789", 8) == std::string_view::npos && name.size() < 16)
    held = std::atoi(path + 8);
  if (held >= 0 && ::fcntl(held, F_GETFD) != -1) return {NameKind::other, path, held};
  struct stat st{};
  if (::stat(path, &st) != 0) {
    // A dangling link: the file it leads to is the one to make.
    if (::lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
      std::vector<char> to(4096);
      const ssize_t n = ::readlink(path, to.data(), to.size() - 1);
      if (n > 0) {
        std::string target(to.data(), static_cast<std::size_t>(n));
        if (target[0] != '/') {
          const std::string_view name = file_name_of(path);
          target = std::string(path, std::string_view(path).size() - name.size()) + target;
        }
        return {NameKind::missing, target};
      }
    }
    return {NameKind::missing, path};
  }
  if (S_ISDIR(st.st_mode)) return {NameKind::folder, path};
  // The system's own files are written where they are, never replaced.
  const bool system_file = name.substr(0, 5) == "/dev/" || name.substr(0, 6) == "/proc/";
  if (!S_ISREG(st.st_mode) || system_file) return {NameKind::other, path};
  // Through a link, the file it leads to is replaced and the link kept.
  if (::lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path, nullptr)) {
      std::string whole(real);
      std::free(real);
      return {NameKind::regular, whole};
    }
  }
  return {NameKind::regular, path};
}

namespace {

// A name nobody can guess ahead: the clock, the process and a count, mixed.
std::uint64_t random_bits() {
  static std::atomic<std::uint64_t> count{0};
  struct timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t x = static_cast<std::uint64_t>(now.tv_nsec) ^
                    (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                    (static_cast<std::uint64_t>(::getpid()) << 40) ^
                    (count.fetch_add(1) * 0x9e3779b97f4a7c15ull);
  // splitmix64's finaliser
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

namespace {

// The temporary files being written, for the stop handlers: each in a slot
// of its own, copied, so that a handler reads nothing that may move.
constexpr int kNotes = 64;
struct Note {
  std::atomic<bool> taken{false};
  std::atomic<bool> live{false};
  char path[4096];
};
Note g_notes[kNotes];

int note_temporary(const std::string& path) {
  if (path.size() >= sizeof g_notes[0].path) return -1;
  for (int k = 0; k < kNotes; ++k) {
    bool free = false;
    if (!g_notes[k].taken.compare_exchange_strong(free, true)) continue;
    std::memcpy(g_notes[k].path, path.c_str(), path.size() + 1);
    g_notes[k].live.store(true);
    return k;
  }
  return -1;
}

extern "C" void on_stop_remove_temporaries(int sig) {
  for (Note& n : g_notes)
    if (n.live.load()) (void)::unlink(n.path);
  ::signal(sig, SIG_DFL);
  ::raise(sig);  // delivered once the handler returns: the signal's own end
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void forget_temporary(int note) {
  if (note < 0 || note >= kNotes) return;
  g_notes[note].live.store(false);
  g_notes[note].taken.store(false);
}

Temporary create_temporary_beside(const std::string& target) {
  const std::string_view name = file_name_of(target);
  const std::string folder = target.substr(0, target.size() - name.size());
  // A long name is cut so that the temporary one stays within NAME_MAX.
  const std::string stem(name.substr(0, 200));
  // No stop between making the file and noting it.
  sigset_t stops, was;
  sigemptyset(&stops);
  for (int sig : kStopSignals) sigaddset(&stops, sig);
  sigprocmask(SIG_BLOCK, &stops, &was);
  Temporary t{kNoFile, {}, EEXIST, -1};
  for (int attempt = 0; attempt < 100 && t.error == EEXIST; ++attempt) {
    char tail[32];
    std::snprintf(tail, sizeof tail, ".%012llx.partial",
                  static_cast<unsigned long long>(random_bits() & 0xffffffffffffull));
    std::string path = folder + "." + stem + tail;
    int fd;
    do {
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) t = {fd, std::move(path), 0, -1};
    else t.error = errno;
  }
  if (t.error == 0) t.note = note_temporary(t.path);
  sigprocmask(SIG_SETMASK, &was, nullptr);
  return t;
}

void ignore_file_size_signal() { ::signal(SIGXFSZ, SIG_IGN); }

void remove_temporaries_on_stop() {
  ignore_file_size_signal();
  for (int sig : kStopSignals) {
    struct sigaction was{};
    // A signal the process was started to ignore (nohup) stays ignored.
    if (sigaction(sig, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    struct sigaction sa{};
    sa.sa_handler = on_stop_remove_temporaries;
    sigfillset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}

int rename_file(const char* from, const char* to) { return ::rename(from, to) == 0 ? 0 : errno; }
int remove_file(const char* path) { return ::unlink(path) == 0 ? 0 : errno; }

std::string_view file_name_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool exists(const char* path) {
  struct stat st{};
  return ::stat(path, &st) == 0;
}

bool is_folder(const char* path) {
  struct stat st{};
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// The absolute form of `path` with "." and ".." and repeated slashes taken
// out, as written (links are not followed).
std::string full_path(const char* path) {
  std::string whole;
  if (path[0] != '/') {
    std::vector<char> here(4096);
    while (::getcwd(here.data(), here.size()) == nullptr) {
      if (errno != ERANGE) break;
      here.resize(here.size() * 2);
    }
    whole = here.data();
    whole += '/';
  }
  whole += path;
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= whole.size()) {
    std::size_t slash = whole.find('/', at);
    if (slash == std::string::npos) slash = whole.size();
    std::string part = whole.substr(at, slash - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = slash + 1;
  }
  std::string out;
  for (const auto& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

}  // namespace

bool same_file(const char* a, const char* b) {
  struct stat sa{}, sb{};
  if (::stat(a, &sa) == 0 && ::stat(b, &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return full_path(a) == full_path(b);
}

std::string error_text(int error) { return std::strerror(error); }

void end_process(int status) { ::_exit(status); }

namespace {

StopHandler g_on_interrupt = nullptr;
StopHandler g_on_terminate = nullptr;

// A signal handler runs on the thread it interrupts, and the program never
// returns to an interrupted write: no guard is needed.
extern "C" void on_sigint(int) { g_on_interrupt(); }
extern "C" void on_sigterm(int) { g_on_terminate(); }

void install(int sig, void (*handler)(int)) {
  struct sigaction sa{};
  sa.sa_handler = handler;
  sigfillset(&sa.sa_mask);  // one handler at a time
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void install_stop_handlers(StopHandler on_interrupt, StopHandler on_terminate) {
  g_on_interrupt = on_interrupt;
  g_on_terminate = on_terminate;
  install(SIGINT, on_sigint);
  install(SIGTERM, on_sigterm);
}

// Blocked signals stay pending, and a process that exits drops them.
void shut_out_stop_handlers() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigprocmask(SIG_BLOCK, &stops, nullptr);
}

StopGuard::StopGuard() = default;
StopGuard::~StopGuard() = default;

void advise_huge_pages([[maybe_unused]] void* begin, [[maybe_unused]] std::size_t size) {
#ifdef MADV_HUGEPAGE
  (void)::madvise(begin, size, MADV_HUGEPAGE);
#endif
}

// One madvise call maps the pages instead of one page fault per page: on a
// virtual machine those faults cost a good part of a run. Without the call
// (older kernels) the pages simply fault in as before.
void prefault(void* begin, std::size_t size) {
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  auto first = reinterpret_cast<std::uintptr_t>(begin);
  auto last = first + size;
  first &= ~static_cast<std::uintptr_t>(page - 1);
#ifdef MADV_POPULATE_WRITE
  (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)last;
#endif
}

void prefer_huge_page_heap([[maybe_unused]] std::size_t reserve) {
#if defined(__GLIBC__) && defined(M_TOP_PAD) && defined(M_MMAP_THRESHOLD)
  if (::mallopt(M_MMAP_THRESHOLD, 1 << 30) == 0 || ::mallopt(M_TRIM_THRESHOLD, 1 << 30) == 0 ||
      reserve > (std::size_t{1} << 30) || ::mallopt(M_TOP_PAD, static_cast<int>(reserve)) == 0)
    return;
  // A block larger than what the heap has left makes it grow, by the block
  // and `reserve`; advised, every 2 MiB-aligned stretch of the growth takes
  // a huge page when first touched. Freed, the block stays in the heap for
  // the arrays to come.
  void* probe = std::malloc(reserve);
  void* top = ::sbrk(0);
  if (probe != nullptr && top != reinterpret_cast<void*>(-1)) {
    const std::uintptr_t page = 4096;
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(probe) + page - 1) & ~(page - 1);
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(top) & ~(page - 1);
    if (last > first) advise_huge_pages(reinterpret_cast<void*>(first), last - first);
  }
  std::free(probe);
#endif
}

}  // namespace rura::os
