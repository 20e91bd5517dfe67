// rura-import: converts strong-motion records (PEER NGA, K-NET/KiK-net,
// COSMOS Volume 2, ESM ASCII, GeoNet V2A, CSMIP Volume 2, USGS SMC, delimited
// columns) into the record layout rura-vUv reads.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "import/import_run.h"
#include "os/os.h"

int main(int argc, char** argv) {
  rura::os::remove_temporaries_on_stop();
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return rura::import::run_import(args, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << "rura-import: not enough memory\n";
    return rura::import::kBadInput;
  }
}
