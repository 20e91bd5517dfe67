// The file unit's buffer: a lent one is taken only when it is large enough
// and no file is open, and a file written through it comes out whole
// however many times the buffer fills. An interrupt cuts the file off at
// what had been handed to the system.
#include "textio/file_unit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <csignal>
#include <sys/resource.h>
#endif

#include "support/read_whole.h"
#include "support/stop_of.h"
#include "textio/fixed_field.h"

namespace rura {
namespace {

using testing::read_whole;

TEST(FileUnit, LentBufferIsTakenOnlyWhenLargeEnoughAndNoFileIsOpen) {
  TransferNote note;
  auto unit = std::make_unique<FileUnit>(note);
  static char too_small[FileUnit::kMinimumStorage - 1];
  static char lent[FileUnit::kMinimumStorage * 2];
  static char later[FileUnit::kMinimumStorage * 4];
  const char* own = unit->storage().data();

  unit->use_storage(too_small);
  EXPECT_EQ(unit->storage().data(), own);
  unit->use_storage(lent);
  EXPECT_EQ(unit->storage().data(), lent);
  EXPECT_EQ(unit->storage().size(), sizeof lent);

  // In the working folder: a name of 40 characters at most.
  const std::string path = "rura-file-unit-lent-buffer.tmp";
  unit->open_output(Text40::from(path));
  unit->use_storage(later);  // a file is open: not now
  EXPECT_EQ(unit->storage().data(), lent);

  // Rows enough to fill the lent buffer several times over.
  const ListLine header = ListLine().text("header");
  std::string want = header.text();
  want.append(os::kLineEnd);
  unit->write_list_line(header);
  char row[kSpectraRowLength + 8];
  for (int i = 0; i < 5000; ++i) {
    float values[13];
    for (int k = 0; k < 13; ++k) values[k] = static_cast<float>(i) * 0.25f - static_cast<float>(k);
    unit->write_row(values, 13);
    want.append(row, put_fixed_row(row, values, 13));
  }
  unit->close();
  const std::string got = read_whole(path);
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want) << "the file differs from the rows written";
  std::remove(path.c_str());
}

// The 13 values of row i of the test files.
void row_values(int i, float (&values)[13]) {
  for (int k = 0; k < 13; ++k) values[k] = static_cast<float>(i) - 0.5f * static_cast<float>(k);
}

// The rows a file holds after `count` rows of 13 values were written.
std::string rows(int count) {
  std::string text;
  char row[kSpectraRowLength + 8];
  for (int i = 0; i < count; ++i) {
    float values[13];
    row_values(i, values);
    text.append(row, put_fixed_row(row, values, 13));
  }
  return text;
}

TEST(FileUnit, InterruptCutsAnOlderLongerFileAtWhatWasHandedOver) {
  const std::string path = "rura-file-unit-interrupt.tmp";
  static char lent[FileUnit::kMinimumStorage];
  // The buffer holds this many whole rows; the row after them flushes it.
  const int per_buffer = static_cast<int>(sizeof lent / kSpectraRowLength);
  const std::string all = rows(2 * per_buffer + 80);
  struct Case {
    const char* name;
    int rows;
    std::size_t kept;  // bytes handed to the system before the interrupt
  };
  const Case cases[] = {
      {"nothing written", 0, 0},
      {"rows still in the buffer", 80, 0},
      {"one full buffer handed over", per_buffer + 1, per_buffer * kSpectraRowLength},
      {"two full buffers and more", 2 * per_buffer + 80, 2 * per_buffer * kSpectraRowLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { std::ofstream(path, std::ios::binary) << std::string(1 << 20, 'x'); }
    TransferNote note;
    auto unit = std::make_unique<FileUnit>(note);
    unit->use_storage(lent);
    unit->open_output(Text40::from(path));
    for (int i = 0; i < c.rows; ++i) {
      float values[13];
      row_values(i, values);
      unit->write_row(values, 13);
    }
    unit->close_from_signal();  // what the interrupt handler does
    const std::string got = read_whole(path);
    EXPECT_EQ(got.size(), c.kept);
    EXPECT_TRUE(got == all.substr(0, c.kept)) << "the file is not the rows handed over";
  }
  std::remove(path.c_str());
}

// A file size limit that falls inside the last flush (the one at close):
// the system takes part of that write, then refuses the rest. The part is
// kept and the refusal stops the run; taking the part for the whole would
// end the run as complete with the file cut short.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
TEST(FileUnit, WriteCutShortInTheLastFlushStopsTheRun) {
  const std::string path = "rura-file-unit-size-limit.tmp";
  std::remove(path.c_str());
  static char lent[FileUnit::kMinimumStorage];
  const int per_buffer = static_cast<int>(sizeof lent / kSpectraRowLength);
  const int count = per_buffer + per_buffer / 2;  // one full flush, then half a buffer at close
  const std::string all = rows(count);
  const rlim_t limit = static_cast<rlim_t>(per_buffer * kSpectraRowLength + 1000);
  ASSERT_LT(limit, all.size());

  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  if (before.rlim_max != RLIM_INFINITY && before.rlim_max < all.size())
    GTEST_SKIP() << "the file size limit is already below this test's file";
  void (*was)(int) = std::signal(SIGXFSZ, SIG_IGN);  // a refusal, not the end of the process
  rlimit lowered = before;
  lowered.rlim_cur = limit;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);

  std::string stop;
  {
    TransferNote note;
    auto unit = std::make_unique<FileUnit>(note);
    unit->use_storage(lent);
    stop = rura::testing::stop_of([&] {
      unit->open_output(Text40::from(path));
      for (int i = 0; i < count; ++i) {
        float values[13];
        row_values(i, values);
        unit->write_row(values, 13);
      }
      unit->close();
    });
  }  // a stopped unit closes its file as it goes
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, was);

  EXPECT_EQ(stop, "write: " + os::error_text(EFBIG));
  const std::string got = read_whole(path);
  EXPECT_EQ(got.size(), limit);
  EXPECT_TRUE(got == all.substr(0, got.size())) << "the file is not the rows written";
  std::remove(path.c_str());
}
#endif

}  // namespace
}  // namespace rura
