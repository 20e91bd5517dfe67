// rura-import: converts strong-motion records (PEER NGA, K-NET/KiK-net,
// COSMOS Volume 2, ESM ASCII, GeoNet V2A, CSMIP Volume 2, USGS SMC, delimited
// columns) into the record layout rura-vUv reads.
#include <iostream>
#include <string>
#include <vector>

#include "import/import_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return rura::import::run_import(args, std::cout, std::cerr);
}
