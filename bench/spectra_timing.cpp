// The time rura-spectra spends in each stage on a record, beside the floor
// of that stage: at the 111 NGA-West2 periods and 5 %, then at three
// dampings, then at the program's 300 periods; processor time, the best of
// REPEATS runs.
//   spectra_timing RECORD [REPEATS]
//
// The floors, each the least work that stage cannot leave out, timed the
// same way:
//   reading      the file's bytes read and every number of its sample lines
//                converted by std::from_chars (no line, no allocation);
//   oscillators  every component's oscillators run by the widest kernel
//                without the orbit trace and chunk statistics the rotation
//                reads;
//   rotation     the orbit samples whose radius reaches the smallest peak
//                (none below it can set a peak), each through the rotation's
//                sector test against the final peaks, as if known from the
//                start, and projected where it passes; the orbits made
//                beforehand, so that stepping chunks again is left out;
//   writing      std::to_chars of every number of the rows into one buffer.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "analysis/response_kernel.h"
#include "analysis/rotation.h"
#include "analysis/spectra_compute.h"
#include "os/os.h"
#include "spectra_cli/period_lists.h"
#include "spectra_cli/record_input.h"
#include "spectra_cli/spectra_output.h"

namespace {

using namespace rura;

// Processor time of this process, in ms: on a machine shared with other
// work, the time a wall clock shows is mostly other processes'.
double cpu_ms() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

struct Stages {
  double reading = 1e300, oscillators = 1e300, rotation = 1e300, writing = 1e300;
};

double reading_floor(const std::string& record) {
  const double t0 = cpu_ms();
  std::FILE* f = std::fopen(record.c_str(), "rb");
  if (!f) std::exit(1);
  std::string text;
  char buf[1 << 16];
  for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, got);
  std::fclose(f);
  double sum = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    if (*p == '"') {  // a header line
      while (p < end && *p != '\n') ++p;
      continue;
    }
    if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ',') {
      ++p;
      continue;
    }
    double v = 0;
    const auto r = std::from_chars(p, end, v);
    if (r.ec != std::errc()) {
      ++p;
      continue;
    }
    sum += v;
    p = r.ptr;
  }
  const double t1 = cpu_ms();
  if (sum == 1e300) std::exit(1);
  return t1 - t0;
}

// The pair's orbit at one period, as the kernels step it, and the samples
// of radius at least its smallest peak projected on every angle.
double rotation_floor(const analysis::Motion& motion, const std::vector<double>& periods,
                      const std::vector<double>& dampings) {
  using namespace analysis;
  const AngleTable angles = angle_table();
  const ResponseKernel& kernel = scalar_response_kernel();
  PairInput in;
  in.dt = motion.dt;
  in.n = motion.samples();
  for (int c = 0; c < 2; ++c) in.acc[c] = motion.acc[c].data(), in.vel[c] = motion.vel[c].data();
  const std::size_t chunks = chunk_count(in.n), stride = 1 + kTracePad;
  std::vector<double> start(chunks * kStartFields * stride), stats(chunks * kStatFields * stride);
  const OrbitTrace trace{stride, start.data(), stats.data()};
  double total = 0;
  for (double h : dampings) {
    in.h = h;
    for (double t : periods) {
      const double w = 2.0 * 3.14159265358979323846 / t;
      PairPeaks peaks;
      kernel.run(in, &w, 1, &peaks, &trace);
      const OscillatorOrbit orbit(in, oscillator_coefficients(h, w, in.dt), trace, 0);
      std::vector<double> x1(chunks * kChunk), x2(chunks * kChunk);
      std::size_t n = 0;
      for (std::size_t c = 0; c < chunks; ++c) n += orbit.samples(c, x1.data() + n, x2.data() + n);
      const AnglePeaks exact = rotated_peaks(orbit, angles);
      // The rotation's own sector test (15 angles about a middle one), with
      // every sector's final smallest peak known from the start.
      constexpr int kSector = 15, kSectors = kAngles / kSector;
      double floors[kSectors], least = exact[0];
      for (int q = 0; q < kSectors; ++q) {
        floors[q] = *std::min_element(exact.begin() + q * kSector, exact.begin() + (q + 1) * kSector);
        least = std::min(least, floors[q]);
      }
      std::vector<double> c1, c2;
      for (std::size_t m = 0; m < n; ++m)
        if (x1[m] * x1[m] + x2[m] * x2[m] >= least * least * (1.0 - 1e-12)) c1.push_back(x1[m]), c2.push_back(x2[m]);
      const double t0 = cpu_ms();
      AnglePeaks got{};
      for (std::size_t m = 0; m < c1.size(); ++m) {
        const double spread = std::sqrt(c1[m] * c1[m] + c2[m] * c2[m]) * 0.1222;
        for (int q = 0; q < kSectors; ++q) {
          const int mid = q * kSector + kSector / 2;
          if (std::fabs(c1[m] * angles.c[mid] + c2[m] * angles.s[mid]) + spread < floors[q]) continue;
          for (int j = q * kSector; j < (q + 1) * kSector; ++j) {
            const double v = std::fabs(c1[m] * angles.c[j] + c2[m] * angles.s[j]);
            got[j] = v > got[j] ? v : got[j];
          }
        }
      }
      total += cpu_ms() - t0;
      if (got[0] < 0) std::exit(1);
    }
  }
  return total;
}

double writing_floor(const std::vector<analysis::SpectrumRow>& rows) {
  const double t0 = cpu_ms();
  std::string out(rows.size() * 64 * 24, '\0');
  char* p = out.data();
  auto put = [&](double v) {
    p = std::to_chars(p, out.data() + out.size(), v).ptr;
    *p++ = ',';
  };
  for (const auto& r : rows) {
    put(r.period);
    put(r.damping);
    for (const auto& c : r.comps) {
      put(c.psa), put(c.psv), put(c.sd), put(c.sa), put(c.sv), put(c.avel);
    }
    for (double v : r.rotd.values) put(v);
  }
  const double t1 = cpu_ms();
  if (p == out.data()) std::exit(1);
  return t1 - t0;
}

void run(const std::string& name, const std::string& record, std::vector<double> periods,
         std::vector<double> dampings, int repeats) {
  Stages split, floor;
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
    split.reading = std::min(split.reading, t1 - t0);
    split.oscillators = std::min(split.oscillators, times.oscillators);
    split.rotation = std::min(split.rotation, times.rotation);
    split.writing = std::min(split.writing, t3 - t2);
    if (text.empty()) std::exit(1);

    floor.reading = std::min(floor.reading, reading_floor(record));
    analysis::SpectraRequest plain = request;
    plain.percentiles.clear();
    analysis::StageTimes untraced;
    untraced.clock = cpu_ms;
    const auto rows = analysis::compute_spectra(motion, plain, &untraced);
    floor.oscillators = std::min(floor.oscillators, untraced.oscillators);
    if (r < 3)  // the orbits take long to make; three tries are enough
      floor.rotation = std::min(floor.rotation, rotation_floor(motion, periods, dampings));
    floor.writing = std::min(floor.writing, writing_floor(t.rows));
    if (rows.empty()) std::exit(1);
  }
  const double st = split.reading + split.oscillators + split.rotation + split.writing;
  const double ft = floor.reading + floor.oscillators + floor.rotation + floor.writing;
  std::printf("%s\n  %-12s %9s %9s %7s\n", name.c_str(), "stage", "split", "floor", "ratio");
  auto line = [](const char* stage, double s, double f) {
    std::printf("  %-12s %6.2f ms %6.2f ms %6.2fx\n", stage, s, f, s / f);
  };
  line("reading", split.reading, floor.reading);
  line("oscillators", split.oscillators, floor.oscillators);
  line("rotation", split.rotation, floor.rotation);
  line("writing", split.writing, floor.writing);
  line("total", st, ft);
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
