// The operating-system layer: the open modes, the cut-off, the line ends of
// console text and the error texts, the same on every platform.
#include "os/os.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>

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

TEST(Os, ErrorTexts) {
  EXPECT_EQ(os::error_text(ENOENT), "No such file or directory");
  EXPECT_EQ(os::error_text(EACCES), "Permission denied");
  EXPECT_EQ(os::error_text(ENOSPC), "No space left on device");
}

}  // namespace
}  // namespace rura
