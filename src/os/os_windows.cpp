// The operating-system layer on Windows (built with MinGW-w64). Files are
// handles used in binary mode: the program writes its own CR LF line ends,
// reads CR LF or LF as one line end, and a Ctrl-Z byte is an ordinary byte.
#include "os/os.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace rura::os {
namespace {

HANDLE handle_of(File file) { return reinterpret_cast<HANDLE>(file); }
File file_of(HANDLE handle) { return reinterpret_cast<File>(handle); }

// The system's error codes as the errno numbers whose texts the C runtime
// gives, as its own file functions map them.
int errno_of(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NO_MORE_FILES:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME: return ENOENT;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_NETWORK_ACCESS_DENIED: return EACCES;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return EPIPE;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY: return EINVAL;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    default: return EIO;
  }
}

int last_error() { return errno_of(::GetLastError()); }

// Set once a console control event has started to end the process: from
// then on the main thread reports nothing, it only waits to be ended.
std::atomic<bool> g_stopping{false};
// Who ends the run: 0 nobody yet, 1 the run itself (after a failure), 2 a
// console control event.
std::atomic<int> g_ending{0};

[[noreturn]] void wait_for_the_end() {
  for (;;) ::Sleep(INFINITE);
}

}  // namespace

File standard_input() { return file_of(::GetStdHandle(STD_INPUT_HANDLE)); }
File standard_output() { return file_of(::GetStdHandle(STD_OUTPUT_HANDLE)); }
File standard_error() { return file_of(::GetStdHandle(STD_ERROR_HANDLE)); }

// A folder is refused here with "Permission denied", as the system refuses
// to open one as a file. A name typed at the console is in the console's
// code page, which is not the one the system's "A" functions assume (an
// accented letter would name another file); a name from a file of answers
// is taken in the system's code page.
Opened open_file(const char* path, OpenMode mode) {
  DWORD access = GENERIC_READ | GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  if (mode == OpenMode::read_only) access = GENERIC_READ;
  if (mode == OpenMode::create) disposition = OPEN_ALWAYS;
  if (mode == OpenMode::write_existing) access = GENERIC_WRITE;
  DWORD console_mode = 0;
  const UINT code_page =
      ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &console_mode) ? ::GetConsoleCP() : CP_ACP;
  wchar_t wide[MAX_PATH];  // the program's names have 40 characters at most
  if (::MultiByteToWideChar(code_page, 0, path, -1, wide, MAX_PATH) == 0)
    return {kNoFile, last_error()};
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, FALSE};  // not inherited
  HANDLE h = ::CreateFileW(wide, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           &sa, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {kNoFile, last_error()};
  return {file_of(h), 0};
}

bool is_regular_file(File file) { return ::GetFileType(handle_of(file)) == FILE_TYPE_DISK; }

Transferred read_some(File file, char* data, std::size_t size) {
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  for (;;) {
    DWORD got = 0;
    ::SetLastError(ERROR_SUCCESS);
    const BOOL ok = ::ReadFile(handle_of(file), data, want, &got, nullptr);
    const DWORD code = ::GetLastError();
    // Ctrl-C at a console read ends that read early, empty; the control
    // handler, on its own thread, then ends the process.
    if (g_stopping.load()) wait_for_the_end();
    if (code == ERROR_OPERATION_ABORTED && got == 0) {
      ::Sleep(100);
      if (g_stopping.load()) wait_for_the_end();
      continue;
    }
    if (ok) return {got, 0};
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return {0, 0};
    return {0, errno_of(code)};
  }
}

Transferred write_some(File file, const char* data, std::size_t size) {
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  DWORD put = 0;
  if (!::WriteFile(handle_of(file), data, want, &put, nullptr)) return {0, last_error()};
  if (put == 0 && want > 0) return {0, EIO};
  return {put, 0};
}

// Console text is short: it is copied with its line ends widened and
// handed over in one piece.
int write_text(File file, std::string_view text) {
  std::string wide;
  wide.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') wide += '\r';
    wide += c;
  }
  return write_all(file, wide);
}

int cut_file(File file, long long length) {
  LARGE_INTEGER at;
  at.QuadPart = length;
  LARGE_INTEGER was;
  LARGE_INTEGER zero{};
  HANDLE h = handle_of(file);
  if (!::SetFilePointerEx(h, zero, &was, FILE_CURRENT)) return last_error();
  if (!::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) || !::SetEndOfFile(h)) return last_error();
  // The write position stays where it was, as with ftruncate.
  if (!::SetFilePointerEx(h, was, nullptr, FILE_BEGIN)) return last_error();
  return 0;
}

int close_file(File file) { return ::CloseHandle(handle_of(file)) ? 0 : last_error(); }

Pipe open_pipe() {
  HANDLE r = nullptr, w = nullptr;
  if (!::CreatePipe(&r, &w, nullptr, 0)) return {kNoFile, kNoFile, last_error()};
  return {file_of(r), file_of(w), 0};
}

namespace {

// A name from the command line, in the system's code page, as the system's
// wide functions take it.
std::wstring wide_name(const char* path) {
  const int n = ::MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), n);
  wide.resize(static_cast<std::size_t>(n - 1));
  return wide;
}

DWORD attributes_of(const char* path) { return ::GetFileAttributesW(wide_name(path).c_str()); }

}  // namespace

FileContent read_file(const char* path, std::size_t limit) {
  if (is_folder(path)) return {{}, EISDIR};
  HANDLE h = ::CreateFileW(wide_name(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {{}, last_error()};
  FileContent c;
  LARGE_INTEGER size{};
  if (::GetFileType(h) == FILE_TYPE_DISK && ::GetFileSizeEx(h, &size) &&
      static_cast<unsigned long long>(size.QuadPart) > limit)
    c.error = EFBIG;
  try {
    char block[1 << 16];
    while (c.error == 0) {
      Transferred t = read_some(file_of(h), block, sizeof block);
      if (t.error != 0) c.error = t.error;
      if (t.bytes == 0) break;
      if (t.bytes > limit - c.bytes.size()) c.error = EFBIG;
      else c.bytes.append(block, t.bytes);
    }
  } catch (const std::bad_alloc&) {
    c.error = ENOMEM;
  }
  ::CloseHandle(h);
  if (c.error != 0) std::string().swap(c.bytes);
  return c;
}

// Links are rare on Windows and need a privilege to make: a name is taken
// as it is. A device name (NUL, CON, COM1) may report the attributes of a
// file: what it is shows once it is open.
NamedOutput look_up_output(const char* path) {
  const DWORD a = attributes_of(path);
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0) return {NameKind::folder, path};
  const std::wstring wide = wide_name(path);
  HANDLE h = INVALID_HANDLE_VALUE;
  for (DWORD access : {DWORD{0}, DWORD{GENERIC_WRITE}}) {
    h = ::CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) break;
  }
  if (h == INVALID_HANDLE_VALUE)
    return {a == INVALID_FILE_ATTRIBUTES ? NameKind::missing : NameKind::regular, path};
  const bool disk = ::GetFileType(h) == FILE_TYPE_DISK;
  ::CloseHandle(h);
  return {disk ? NameKind::regular : NameKind::other, path};
}

namespace {

// The temporary files being written, for the console control handler: each
// in a slot of its own, copied, so that the handler reads nothing that may
// move.
constexpr int kNotes = 64;
struct Note {
  std::atomic<bool> taken{false};
  std::atomic<bool> live{false};
  wchar_t path[MAX_PATH + 1];
};
Note g_notes[kNotes];

int note_temporary(const std::string& path) {
  const std::wstring wide = wide_name(path.c_str());
  if (wide.empty() || wide.size() > MAX_PATH) return -1;
  for (int k = 0; k < kNotes; ++k) {
    bool free = false;
    if (!g_notes[k].taken.compare_exchange_strong(free, true)) continue;
    std::memcpy(g_notes[k].path, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    g_notes[k].live.store(true);
    return k;
  }
  return -1;
}

// Runs on a thread of its own; the file may still be open on the main
// thread (it was opened with FILE_SHARE_DELETE), and goes when the process
// ends. Then the next handler, the system's, ends the process.
BOOL WINAPI remove_temporaries(DWORD) {
  for (Note& n : g_notes)
    if (n.live.load()) (void)::DeleteFileW(n.path);
  return FALSE;
}

}  // namespace

void forget_temporary(int note) {
  if (note < 0 || note >= kNotes) return;
  g_notes[note].live.store(false);
  g_notes[note].taken.store(false);
}

Temporary create_temporary_beside(const std::string& target) {
  const std::string_view name = file_name_of(target);
  const std::string folder = target.substr(0, target.size() - name.size());
  const std::string stem(name.substr(0, 200));
  static std::atomic<unsigned long long> count{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    unsigned long long x = static_cast<unsigned long long>(now.QuadPart) ^
                           (static_cast<unsigned long long>(::GetCurrentProcessId()) << 40) ^
                           (count.fetch_add(1) * 0x9e3779b97f4a7c15ull);
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    x ^= x >> 31;
    char tail[32];
    std::snprintf(tail, sizeof tail, ".%012llx.partial", x & 0xffffffffffffull);
    std::string path = folder + "." + stem + tail;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, FALSE};  // not inherited
    // CREATE_NEW fails on any name already there, a link included.
    HANDLE h = ::CreateFileW(wide_name(path.c_str()).c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_DELETE, &sa, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      const int note = note_temporary(path);
      return {file_of(h), std::move(path), 0, note};
    }
    const DWORD code = ::GetLastError();
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) return {kNoFile, {}, errno_of(code), -1};
  }
  return {kNoFile, {}, EEXIST, -1};
}

// No file size signal on Windows: a write past a quota fails.
void ignore_file_size_signal() {}

void remove_temporaries_on_stop() { ::SetConsoleCtrlHandler(remove_temporaries, TRUE); }

int rename_file(const char* from, const char* to) {
  return ::MoveFileExW(wide_name(from).c_str(), wide_name(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : last_error();
}

int remove_file(const char* path) { return ::DeleteFileW(wide_name(path).c_str()) ? 0 : last_error(); }

std::string_view file_name_of(std::string_view path) {
  const std::size_t cut = path.find_last_of(path.size() >= 2 && path[1] == ':' ? "/\\:" : "/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool exists(const char* path) { return attributes_of(path) != INVALID_FILE_ATTRIBUTES; }

bool is_folder(const char* path) {
  const DWORD a = attributes_of(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

struct FileIdentity {
  bool known = false;
  DWORD volume = 0, high = 0, low = 0;
};

FileIdentity identity_of(const char* path) {
  HANDLE h = ::CreateFileW(wide_name(path).c_str(), 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL ok = ::GetFileInformationByHandle(h, &info);
  ::CloseHandle(h);
  if (!ok) return {};
  return {true, info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::wstring full_path(const char* path) {
  const std::wstring wide = wide_name(path);
  const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::wstring full(n, L'\0');
  const DWORD got = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  full.resize(got);
  return full;
}

}  // namespace

bool same_file(const char* a, const char* b) {
  const FileIdentity ia = identity_of(a), ib = identity_of(b);
  if (ia.known && ib.known) return ia.volume == ib.volume && ia.high == ib.high && ia.low == ib.low;
  return full_path(a) == full_path(b);
}

std::string error_text(int error) { return std::strerror(error); }

// No exit handlers and no library clean-up: the process may be ended from
// the control handler's thread while the main thread holds library locks.
void end_process(int status) {
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
  wait_for_the_end();
}

namespace {

StopHandler g_on_interrupt = nullptr;
StopHandler g_on_terminate = nullptr;
SRWLOCK g_write_lock = SRWLOCK_INIT;

// Runs on a thread of its own. A write to the output file in progress is
// let finish first (so none lands after the cut-off); a write that hangs
// (a pipe nobody reads) is not waited for beyond two seconds.
BOOL WINAPI on_console_event(DWORD event) {
  int nobody = 0;  // a second event, or a run ending on its own, waits
  if (!g_ending.compare_exchange_strong(nobody, 2)) wait_for_the_end();
  g_stopping.store(true);
  for (int waited = 0; waited < 2000 && !::TryAcquireSRWLockExclusive(&g_write_lock); ++waited)
    ::Sleep(1);
  (event == CTRL_C_EVENT ? g_on_interrupt : g_on_terminate)();
  return TRUE;
}

}  // namespace

void install_stop_handlers(StopHandler on_interrupt, StopHandler on_terminate) {
  g_on_interrupt = on_interrupt;
  g_on_terminate = on_terminate;
  ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

void shut_out_stop_handlers() {
  int nobody = 0;
  if (!g_ending.compare_exchange_strong(nobody, 1) && nobody == 2) wait_for_the_end();
}

StopGuard::StopGuard() { ::AcquireSRWLockExclusive(&g_write_lock); }
StopGuard::~StopGuard() { ::ReleaseSRWLockExclusive(&g_write_lock); }

// Large pages need a privilege that ordinary accounts lack; the system's
// own fault-around serves instead.
void advise_huge_pages(void*, std::size_t) {}
void prefault(void*, std::size_t) {}
void prefer_huge_page_heap(std::size_t) {}

}  // namespace rura::os
