// Text from files and file names as messages and comment lines show it.
#include <gtest/gtest.h>

#include <string>

#include "import/record_description.h"
#include "import/text_scan.h"

namespace rura::import {
namespace {

TEST(Printable, ControlAndNonUtf8BytesAreEscaped) {
  struct Case {
    std::string text;
    std::string shown;
    std::string with_line_ends;
  };
  const Case cases[] = {
      {"plain.csv", "plain.csv", "plain.csv"},
      {"C:\\data\\a.csv", "C:\\data\\a.csv", "C:\\data\\a.csv"},  // a backslash stays one
      {"g\r", "g\\r", "g\\r"},                                    // a CR in a GeoNet value
      {"two\nlines", "two\\nlines", "two\nlines"},
      {"tab\there", "tab\\there", "tab\\there"},
      {"\x1b[31mred", "\\x1b[31mred", "\\x1b[31mred"},
      {"\x7f", "\\x7f", "\\x7f"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\x8b", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\x8b",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\x8b"},                 // UTF-8 kept
      {"n\xe9w", "n\\xe9w", "n\\xe9w"},                              // Latin-1
      {"\xc3", "\\xc3", "\\xc3"},                                    // cut short
      {"\xc0\xaf", "\\xc0\\xaf", "\\xc0\\xaf"},                      // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80", "\\xed\\xa0\\x80"},        // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xc2\x9b", "\\xc2\\x9b", "\\xc2\\x9b"},                      // a C1 control
      {std::string("a\0b", 3), "a\\x00b", "a\\x00b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printable(c.text), c.shown) << c.text;
    EXPECT_EQ(printable(c.text, true), c.with_line_ends) << c.text;
  }
}

TEST(Printable, ShownFieldsAreCutThenEscaped) {
  EXPECT_EQ(shown("mm/s\r"), "mm/s\\r");
  EXPECT_EQ(shown("0123456789012345678901"), "01234567890123456789...");
}

// rura-import --describe names the files in JSON: the text stays valid
// UTF-8 JSON whatever bytes a name holds.
TEST(Printable, JsonStringsStayJson) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\"b\n", "\"a\\\"b\\n\""},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"n\xe9w", "\"n\\\\xe9w\""},
      {"g\r", "\"g\\u000d\""},
      {"\xc3", "\"\\\\xc3\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(json_string(text), json) << text;
}

}  // namespace
}  // namespace rura::import
