// The operating-system layer: the open modes, the cut-off, the line ends of
// console text and the error texts, the same on every platform.
#include "os/os.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <csignal>
#include <pthread.h>
#include <unistd.h>
#endif

#include "support/read_whole.h"

namespace rura {
namespace {

using testing::read_whole;

// A file of the running test's own in the working folder: tests run side
// by side.
std::string test_file() {
  return std::string("rura-os-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
         ".tmp";
}

TEST(Os, OpenModes) {
  const std::string path = test_file();
  const char* const kPath = path.c_str();
  std::remove(kPath);
  struct Case {
    const char* name;
    os::OpenMode mode;
    bool exists;
    int error;
  };
  const Case cases[] = {
      {"read-write, missing", os::OpenMode::read_write, false, ENOENT},
      {"read-only, missing", os::OpenMode::read_only, false, ENOENT},
      {"create, missing", os::OpenMode::create, false, 0},
      {"create, existing", os::OpenMode::create, true, 0},
      {"read-write, existing", os::OpenMode::read_write, true, 0},
      {"read-only, existing", os::OpenMode::read_only, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.exists) std::ofstream(kPath, std::ios::binary) << "kept";
    else std::remove(kPath);
    const os::Opened f = os::open_file(kPath, c.mode);
    EXPECT_EQ(f.error, c.error);
    if (f.error != 0) continue;
    EXPECT_TRUE(os::is_regular_file(f.file));
    char buf[8];
    const os::Transferred got = os::read_some(f.file, buf, sizeof buf);  // from the start
    EXPECT_EQ(std::string(buf, got.bytes), c.exists ? "kept" : "");
    EXPECT_EQ(os::close_file(f.file), 0);
  }
  std::remove(kPath);
  EXPECT_EQ(os::open_file("no-such-folder/x.txt", os::OpenMode::create).error, ENOENT);
}

TEST(Os, CutKeepsTheBytesBeforeIt) {
  const std::string path = test_file();
  const char* const kPath = path.c_str();
  std::ofstream(kPath, std::ios::binary) << std::string(1000, 'x');
  const os::Opened f = os::open_file(kPath, os::OpenMode::read_write);
  ASSERT_EQ(f.error, 0);
  ASSERT_EQ(os::write_all(f.file, "0123456789"), 0);
  EXPECT_EQ(os::cut_file(f.file, 4), 0);
  EXPECT_EQ(os::close_file(f.file), 0);
  EXPECT_EQ(read_whole(kPath), "0123");
  std::remove(kPath);
}

TEST(Os, TextLinesEndInThePlatformsLineEnd) {
  const std::string path = test_file();
  const char* const kPath = path.c_str();
  const os::Opened f = os::open_file(kPath, os::OpenMode::create);
  ASSERT_EQ(f.error, 0);
  ASSERT_EQ(os::cut_file(f.file, 0), 0);
  ASSERT_EQ(os::write_text(f.file, "\n a\nb\n"), 0);
  ASSERT_EQ(os::write_all(f.file, "raw\n"), 0);  // written as given
  EXPECT_EQ(os::close_file(f.file), 0);
  const std::string end(os::kLineEnd);
  EXPECT_EQ(read_whole(kPath), end + " a" + end + "b" + end + "raw\n");
  std::remove(kPath);
}

// Files are read byte for byte: no line end is changed and a Ctrl-Z byte
// does not end the input (as it would in a Windows text mode).
TEST(Os, ReadsEveryByte) {
  const std::string path = test_file();
  const char* const kPath = path.c_str();
  const std::string bytes("a\r\nb\x1a" "c\n\x1a\r", 9);
  std::ofstream(kPath, std::ios::binary) << bytes;
  const os::Opened f = os::open_file(kPath, os::OpenMode::read_only);
  ASSERT_EQ(f.error, 0);
  std::string got;
  char buf[4];
  for (os::Transferred t; (t = os::read_some(f.file, buf, sizeof buf)).bytes > 0;)
    got.append(buf, t.bytes);
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(os::close_file(f.file), 0);
  std::remove(kPath);
}

// A read of a pipe that a signal interrupts is retried, as read_some()
// promises: the handler returns, the system call fails with EINTR (the
// handler is installed without SA_RESTART), and the read goes on to the
// byte written after the signal.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
extern "C" void rura_os_test_note_signal(int) {}

TEST(Os, ReadOfAPipeInterruptedByASignalIsRetried) {
  struct sigaction on_signal{};
  on_signal.sa_handler = rura_os_test_note_signal;
  sigemptyset(&on_signal.sa_mask);
  on_signal.sa_flags = 0;  // no SA_RESTART: the read itself sees EINTR
  struct sigaction before{};
  ASSERT_EQ(sigaction(SIGUSR1, &on_signal, &before), 0);

  const os::Pipe pipe = os::open_pipe();
  ASSERT_EQ(pipe.error, 0);
  const pthread_t reader = pthread_self();
  std::thread other([&] {
    // Signals until the reader is surely blocked in read(2), then the byte.
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      pthread_kill(reader, SIGUSR1);
    }
    (void)os::write_all(pipe.write_end, "x");
  });
  char c = 0;
  const os::Transferred got = os::read_some(pipe.read_end, &c, 1);
  other.join();
  EXPECT_EQ(got.error, 0);
  EXPECT_EQ(got.bytes, 1u);
  EXPECT_EQ(c, 'x');
  (void)os::close_file(pipe.read_end);
  (void)os::close_file(pipe.write_end);
  sigaction(SIGUSR1, &before, nullptr);
}
#endif

TEST(Os, ErrorTexts) {
  EXPECT_EQ(os::error_text(ENOENT), "No such file or directory");
  EXPECT_EQ(os::error_text(EACCES), "Permission denied");
  EXPECT_EQ(os::error_text(ENOSPC), "No space left on device");
}

}  // namespace
}  // namespace rura
