// The parts of the operating-system layer that only build on its other calls,
// the same on every platform.
#include "os/os.h"

namespace rura::os {

int write_all(File file, std::string_view data) {
  while (!data.empty()) {
    Transferred t = write_some(file, data.data(), data.size());
    if (t.error != 0) return t.error;
    data.remove_prefix(t.bytes);
  }
  return 0;
}

}  // namespace rura::os
