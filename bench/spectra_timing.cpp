// The time rura-spectra spends in each stage on a record: reading,
// oscillators, rotation, writing; at the 111 NGA-West2 periods and 5 %,
// then at three dampings, then at the program's 300 periods; processor
// time, the best of REPEATS runs.
//   spectra_timing RECORD [REPEATS]
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/spectra_compute.h"
#include "os/os.h"
#include "spectra_cli/period_lists.h"
#include "spectra_cli/record_input.h"
#include "spectra_cli/spectra_output.h"

namespace {

// Processor time of this process, in ms: on a machine shared with other
// work, the time a wall clock shows is mostly other processes'.
double cpu_ms() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void run(const std::string& name, const std::string& record, std::vector<double> periods,
         std::vector<double> dampings, int repeats) {
  using namespace rura;
  double best[4] = {1e300, 1e300, 1e300, 1e300};
  for (int r = 0; r < repeats; ++r) {
    const double t0 = cpu_ms();
    spectra_cli::LoadResult loaded = spectra_cli::load_record({record});
    if (!loaded.ok) {
      std::fprintf(stderr, "%s\n", loaded.error.c_str());
      std::exit(1);
    }
    const analysis::Motion motion = analysis::prepare_motion(loaded.record.dt, loaded.record.acc);
    const double t1 = cpu_ms();
    analysis::SpectraRequest request;
    request.periods = periods;
    request.dampings = dampings;
    request.percentiles = {0, 50, 100};
    analysis::StageTimes times;
    times.clock = cpu_ms;
    spectra_cli::OutputTables t;
    t.rows = analysis::compute_spectra(motion, request, &times);
    const double t2 = cpu_ms();
    t.component_names = loaded.record.names;
    t.percentiles = request.percentiles;
    t.horizontals = {1, 2};
    const std::string text = spectra_cli::csv_text(t);
    const double t3 = cpu_ms();
    const double split[4] = {t1 - t0, times.oscillators, times.rotation, t3 - t2};
    for (int i = 0; i < 4; ++i) best[i] = std::min(best[i], split[i]);
    if (text.empty()) std::exit(1);
  }
  std::printf("%-34s reading %6.2f ms  oscillators %6.2f ms  rotation %6.2f ms  writing %5.2f ms  total %6.2f ms\n",
              name.c_str(), best[0], best[1], best[2], best[3], best[0] + best[1] + best[2] + best[3]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: spectra_timing RECORD [REPEATS]\n");
    return 2;
  }
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
  rura::os::prefer_huge_page_heap(std::size_t{64} << 20);  // as rura-spectra does
  const auto nga = rura::spectra_cli::nga_west2_periods();
  std::vector<double> program;
  for (int j = 1; j <= 300; ++j) program.push_back(j / 20.0);
  run("111 periods, 5 %", argv[1], {nga.begin(), nga.end()}, {0.05}, repeats);
  run("111 periods, 2 %, 5 %, 10 %", argv[1], {nga.begin(), nga.end()}, {0.02, 0.05, 0.1}, repeats);
  run("program's 300 periods, 5 %", argv[1], program, {0.05}, repeats);
  return 0;
}
