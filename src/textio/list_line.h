// List lines: the free-form lines of the console dialogue and the header
// lines of the output files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rura {

// Builds one list line item by item; the caller hands `text()` to a channel.
//   ListLine().text("nn and DT=").integer(6001).number(0.005f)
//     -> " nn and DT= 6001  0.00499999989"
class ListLine {
 public:
  // Written unchanged; a blank goes before it when it starts the line.
  ListLine& text(std::string_view s);
  // A blank, a minus sign when negative, the digits: -7 -> " -7".
  ListLine& integer(std::int32_t n);
  // A blank, a minus sign or a blank, then the magnitude as "%.9G" with a
  // decimal point added when that text has none:
  //   0.0f -> "  0."   1.0f -> "  1."   -2.5e-7f -> " -2.49999999E-07"
  //   1e10f -> "  1.E+10"   inf -> "  INF"   NaN -> "  NAN"
  ListLine& number(float x);

  const std::string& text() const { return line_; }

 private:
  std::string line_;
};

}  // namespace rura
