// Files that hold one block after another (a channel or a component each),
// blank lines before, between and after them: COSMOS V2, CSMIP V2, GeoNet
// V2A.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "import/imported_record.h"
#include "import/text_scan.h"

namespace rura::import {

// Each block in turn: read_block(first, next) reads the block starting at
// line `first` and sets `next` to the line after it. The first failure, or
// an ok result (the blocks went wherever read_block put them).
//   {"", "block", "", "block"} -> read_block(1, ...), read_block(3, ...)
template <class ReadBlock>
ParseResult read_blocks(const std::vector<std::string_view>& lines, ReadBlock read_block) {
  std::size_t i = 0;
  while (i < lines.size()) {
    if (trim(lines[i]).empty()) {
      ++i;
      continue;
    }
    std::size_t next = i;
    ParseResult block = read_block(i, next);
    if (!block.ok) return block;
    i = next;
  }
  ParseResult done;
  done.ok = true;
  return done;
}

}  // namespace rura::import
