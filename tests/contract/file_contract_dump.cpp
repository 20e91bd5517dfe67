// Prints, as JSON, what the C++ side defines of the files other languages
// read: the first lines of the velocity and spectra files exactly as the
// program writes them, and the name of every unit rura-import writes.
#include <cstdio>
#include <string>

#include "import/units.h"
#include "output/result_files.h"
#include "textio/list_line.h"

namespace {

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main() {
  using namespace rura;
  std::printf("{\n  \"velocity_file\": %s,\n",
              json_string(std::string(kVelocityFileName)).c_str());
  std::printf("  \"velocity_header\": %s,\n",
              json_string(ListLine().text(kVelocityHeader).text()).c_str());
  std::printf("  \"spectra_header\": %s,\n",
              json_string(ListLine().text(kSpectraHeader).text()).c_str());
  std::printf("  \"units\": [");
  const import::Unit units[] = {import::Unit::cm_s2, import::Unit::m_s2, import::Unit::mm_s2,
                                import::Unit::g};
  for (const import::Unit u : units)
    std::printf("%s%s", u == units[0] ? "" : ", ", json_string(import::unit_name(u)).c_str());
  std::printf("]\n}\n");
  return 0;
}
