// The file unit's buffer: a lent one is taken only when it is large enough
// and no file is open, and a file written through it comes out whole
// however many times the buffer fills.
#include "textio/file_unit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "textio/fixed_field.h"

namespace rura {
namespace {

std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileUnit, LentBufferIsTakenOnlyWhenLargeEnoughAndNoFileIsOpen) {
  auto unit = std::make_unique<FileUnit>();
  static char too_small[FileUnit::kMinimumStorage - 1];
  static char lent[FileUnit::kMinimumStorage * 2];
  static char later[FileUnit::kMinimumStorage * 4];
  const char* own = unit->storage().data();

  unit->use_storage(too_small);
  EXPECT_EQ(unit->storage().data(), own);
  unit->use_storage(lent);
  EXPECT_EQ(unit->storage().data(), lent);
  EXPECT_EQ(unit->storage().size(), sizeof lent);

  const std::string path = ::testing::TempDir() + "rura-file-unit-" + std::to_string(::getpid());
  unit->open_output(Text40::from(path));
  unit->use_storage(later);  // a file is open: not now
  EXPECT_EQ(unit->storage().data(), lent);

  // Rows enough to fill the lent buffer several times over.
  const ListLine header = ListLine().text("header");
  std::string want = header.text() + "\n";
  unit->write_list_line(header);
  char row[kRowBLength + 8];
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

}  // namespace
}  // namespace rura
