// The operating-system layer on POSIX systems (Linux).
#include "os/os.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
int rename_file(const char* from, const char* to) { return ::rename(from, to) == 0 ? 0 : errno; }

int remove_file(const char* path) { return ::unlink(path) == 0 ? 0 : errno; }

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

}  // namespace rura::os
