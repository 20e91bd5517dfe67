// Line sources: line ends, last lines without one, and lines that arrive in
// pieces or are longer than one read.
#include "textio/line_source.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "os/os.h"

namespace rura {
namespace {

std::vector<std::string> all_lines(LineSource& src) {
  std::vector<std::string> lines;
  std::string_view line;
  while (src.next_line(line)) lines.emplace_back(line);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(MemoryLines, LineEnds) {
  const std::pair<std::string, Lines> cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},  // the last line needs no line end
      {"a\rb\n", {"a\rb"}},        // a lone CR is no line end
      {"a\r", {"a\r"}},            // nor a CR at the very end
  };
  for (const auto& [text, want] : cases) {
    MemoryLines src(text);
    EXPECT_EQ(all_lines(src), want) << text;
  }
}

// Writes `pieces` into a pipe with pauses, so that reads see them apart,
// and reads them through `storage` when given.
std::vector<std::string> read_pieces(const std::vector<std::string>& pieces,
                                     std::span<char> storage = {}) {
#ifdef __EMSCRIPTEN__
  // No threads in the WebAssembly build, and its pipes report EAGAIN
  // instead of the end once the writer has gone: the pieces go into a file
  // and arrive together. The long lines still span several reads.
  // CTest runs tests side by side, each a process of its own over the same
  // /tmp: each test takes a file of its own name.
  const std::string path =
      std::string("/tmp/rura-pieces-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  {
    std::ofstream f(path, std::ios::binary);
    for (const std::string& p : pieces) f << p;
  }
  const os::Opened opened = os::open_file(path.c_str(), os::OpenMode::read_only);
  EXPECT_EQ(opened.error, 0);
  DescriptorLines src(opened.file, storage);
  std::vector<std::string> lines = all_lines(src);
  os::close_file(opened.file);
  std::remove(path.c_str());
#else
  const os::Pipe pipe = os::open_pipe();
  EXPECT_EQ(pipe.error, 0);
  std::thread writer([&] {
    for (const std::string& p : pieces) {
      EXPECT_EQ(os::write_all(pipe.write_end, p), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    os::close_file(pipe.write_end);
  });
  DescriptorLines src(pipe.read_end, storage);
  std::vector<std::string> lines = all_lines(src);
  writer.join();
  os::close_file(pipe.read_end);
#endif
  EXPECT_EQ(src.error(), 0);
  return lines;
}

TEST(DescriptorLines, LinesArrivingInPieces) {
  EXPECT_EQ(read_pieces({"ab", "c\r", "\nde\n", "\n", "f"}), (Lines{"abc", "de", "", "f"}));
  EXPECT_EQ(read_pieces({"0.05\n"}), (Lines{"0.05"}));
  EXPECT_EQ(read_pieces({}), Lines{});
}

TEST(DescriptorLines, LinesLongerThanOneRead) {
  const std::string long_line(700000, 'x');
  EXPECT_EQ(read_pieces({long_line + "\nshort\n" + long_line}),
            (Lines{long_line, "short", long_line}));
}

TEST(DescriptorLines, LentStorageIsUsedUntilALineOutgrowsIt) {
  static char storage[1 << 16];
  const os::Pipe pipe = os::open_pipe();
  ASSERT_EQ(pipe.error, 0);
  ASSERT_EQ(os::write_all(pipe.write_end, "a b\nc\n"), 0);
  os::close_file(pipe.write_end);
  DescriptorLines src(pipe.read_end, storage);
  std::string_view line;
  ASSERT_TRUE(src.next_line(line));
  EXPECT_EQ(line, "a b");
  EXPECT_TRUE(line.data() >= storage && line.data() < storage + sizeof storage);
  os::close_file(pipe.read_end);

  // A line longer than the storage moves on to a buffer of its own; the
  // lines around it are whole.
  const std::string long_line(200000, 'x');
  EXPECT_EQ(read_pieces({"first\n" + long_line + "\nshort\n", long_line}, storage),
            (Lines{"first", long_line, "short", long_line}));
}

// An endless line (/dev/zero as a record) or more bytes than the reader's
// limit end the input with an error, instead of taking memory without end.
TEST(DescriptorLines, LongLinesAndLargeInputsAreRefused) {
  const std::string path =
      std::string("rura-lines-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  struct Case {
    std::string text;
    std::size_t limit;
    std::size_t lines;  // handed out: all of them, or at most this many before the error
    int error;
    std::string error_text;
  };
  const std::string line(100, '1');
  std::string many;
  for (int i = 0; i < 2000; ++i) many += line + "\n";
  const Case cases[] = {
      {"short\n" + std::string(3 << 20, '\0'), std::size_t(-1), 1, LineSource::kLineTooLong,
       "a line longer than 1 MiB"},
      {many, 100000, 999, EFBIG, "File too large"},
      {many, many.size(), 2000, 0, ""},
  };
  for (const Case& c : cases) {
    {
      std::ofstream f(path, std::ios::binary);
      f << c.text;
    }
    const os::Opened opened = os::open_file(path.c_str(), os::OpenMode::read_only);
    ASSERT_EQ(opened.error, 0);
    DescriptorLines src(opened.file, {}, c.limit);
    const std::size_t got = all_lines(src).size();
    if (c.error == 0) EXPECT_EQ(got, c.lines);
    else EXPECT_LE(got, c.lines);
    EXPECT_EQ(src.error(), c.error);
    if (c.error != 0) {
      EXPECT_EQ(src.error_text(), c.error_text);
    }
    os::close_file(opened.file);
  }
  std::remove(path.c_str());
}

TEST(DescriptorLines, ReadErrorIsKept) {
  const os::Pipe pipe = os::open_pipe();
  ASSERT_EQ(pipe.error, 0);
  DescriptorLines src(pipe.write_end);  // the write end cannot be read
  std::string_view line;
  EXPECT_FALSE(src.next_line(line));
#ifdef _WIN32
  EXPECT_EQ(src.error(), EACCES);
#else
  EXPECT_EQ(src.error(), EBADF);
#endif
  EXPECT_FALSE(src.next_line(line));
  os::close_file(pipe.read_end);
  os::close_file(pipe.write_end);
}

}  // namespace
}  // namespace rura
