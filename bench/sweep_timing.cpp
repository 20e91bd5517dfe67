// Timing program: the spectrum sweep on each kernel against 900 scalar resp()
// calls, the record reader and the file writers, and the whole program as a
// process, all on a generated 33000-sample record. Prints medians.
//
//   build-bench/sweep_timing [repetitions]        (made by make bench)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <fcntl.h>
#if defined(__linux__)
#include <sched.h>
#endif
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "output/spectra_file.h"
#include "output/velocity_file.h"
#include "record/ground_velocity.h"
#include "record/record_reader.h"
#include "spectra/period_grid.h"
#include "spectra/resp.h"
#include "spectra/spectrum_sweep.h"
#include "spectra/sweep_kernel.h"

namespace fs = std::filesystem;
using namespace rura;

namespace {

SampleArrays g_samples;

double median_ms(int reps, const std::function<void()>& f) {
  std::vector<double> t;
  for (int i = 0; i < reps; ++i) {
    auto a = std::chrono::steady_clock::now();
    f();
    auto b = std::chrono::steady_clock::now();
    t.push_back(std::chrono::duration<double, std::milli>(b - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// A decaying, noisy three-component motion at 0.01 s.
std::string make_record(int samples) {
  std::string text = "'timing record'\n'H1 H2 UP'\n'cm/s2'\n'generated'\n";
  unsigned s = 7;
  char line[128];
  for (int i = 0; i < samples; ++i) {
    double env = std::exp(-i * 0.0002) * std::min(1.0, i / 500.0);
    double a[3];
    for (double& v : a) {
      s = s * 1664525u + 1013904223u;
      v = env * (static_cast<double>(s >> 8) / (1 << 24) - 0.5) * 400.0;
    }
    std::snprintf(line, sizeof line, "%.2f %.6E %.6E %.6E\n", i * 0.01, a[0], a[1], a[2]);
    text += line;
  }
  return text;
}

// One run of the program in `dir`, in milliseconds, from just before it is
// started to just after it has exited. posix_spawn starts it without
// copying this process's page tables, as a shell would.
// With `kernel` null the program chooses its own.
double run_program_once(const fs::path& dir, const std::string& program, const char* kernel) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "answers.txt", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const std::string kernel_setting = std::string("RURA_SWEEP_KERNEL=") + (kernel ? kernel : "");
  char* const argv[] = {const_cast<char*>("rura-vUv"), nullptr};
  char* const envp[] = {kernel ? const_cast<char*>(kernel_setting.c_str()) : nullptr, nullptr};

  auto a = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int st = 0;
  const bool started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp) == 0;
  if (started) waitpid(pid, &st, 0);
  auto b = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!started || !WIFEXITED(st) || WEXITSTATUS(st) != 0) std::fprintf(stderr, "program failed\n");
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double median(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::atoi(argv[1]) : 11;
  const fs::path dir = fs::temp_directory_path() / ("rura-timing-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  std::ofstream("record.txt") << make_record(33000);

  TransferNote note;
  FileUnit unit(note);
  std::int32_t nn = 0;
  float dt = 0;
  const double read_ms = median_ms(reps, [&] {
    const RecordSize size = read_record(unit, Text40::from("record.txt"), g_samples);
    nn = size.nn;
    dt = size.dt;
  });
  const double velocity_ms = median_ms(reps, [&] {
    unit.open_output(Text40::from(kVelocityFileName));
    integrate_ground_velocities(nn, dt, g_samples);
    write_velocity_rows(unit, nn, dt, g_samples);
    unit.close();
  });
  std::printf("CPU kernels supported:");
  for (const SweepKernel& k : kKernels)
    if (kernel_supported(k)) std::printf(" %s", std::string(kernel_name(k)).c_str());
  std::printf("\nrecord: %d samples at %g s\n\n", nn, dt);

  float omega[kPeriodCount];
  for (int j = 1; j <= kPeriodCount; ++j) omega[j - 1] = omega_of(period_of(j));
  const float* ddy[3] = {g_samples.ddy1, g_samples.ddy2, g_samples.ddy3};
  const float* dy[3] = {g_samples.dy1, g_samples.dy2, g_samples.dy3};
  static Peaks peaks[3][kPeriodCount];
  auto sweep = [&](const SweepKernel& k) {
    for (int c = 0; c < 3; ++c)
      run_sweep_kernel(k, SweepInput{0.05f, dt, nn, ddy[c], dy[c]}, omega, kPeriodCount, peaks[c]);
  };
  const int slow_reps = std::max(3, reps / 2);
  const double resp_ms = median_ms(slow_reps, [&] { sweep(resp_kernel()); });
  std::printf("%-34s %9.2f ms\n", "900 resp() calls", resp_ms);
  for (const SweepKernel& k : kKernels) {
    if (k == resp_kernel() || !kernel_supported(k)) continue;
    const double ms = median_ms(reps, [&] { sweep(k); });
    std::printf("%-34s %9.2f ms   %5.1fx\n", ("sweep, " + std::string(kernel_name(k))).c_str(), ms,
                resp_ms / ms);
  }
  std::printf("%-34s %9.2f ms\n", "reading the record", read_ms);
  std::printf("%-34s %9.2f ms\n", "integrating + writing Ground-Vel.csv", velocity_ms);
  const double spectra_ms = median_ms(reps, [&] {
    unit.open_output(Text40::from("spectra.csv"));
    Spectra spectra;
    sweep_spectra(0.05f, dt, 0, g_samples, resp_kernel(), spectra);
    write_spectra_rows(unit, spectra);
    unit.close();
  });
  std::printf("%-34s %9.2f ms\n", "writing a spectra file (no sweep)", spectra_ms);

  // The whole program as a process, on a 32000-sample record.
  const char* program = std::getenv("RURA_PROGRAM");
  if (program) {
    std::ofstream("record.txt") << make_record(32000);
    std::ofstream("answers.txt") << "record.txt\n0.05\nspectra.csv\n";
    // Side by side, alternating, so that both see the same machine: first
    // wherever the system runs them, then, on Linux, on each processor alone
    // (the programs inherit this process's affinity). On a virtual machine the
    // processors need not be alike: a hardware thread whose sibling is busy
    // slows the vector sweep far more than the latency-bound resp() calls.
    const std::string fast_name(kernel_name(widest_kernel()));
    auto compare = [&](const std::string& where) {
      std::vector<double> scalar, fast;
      for (int i = 0; i < reps; ++i) {
        scalar.push_back(run_program_once(dir, program, "resp"));
        fast.push_back(run_program_once(dir, program, nullptr));
      }
      std::printf("whole program, 32000 samples, %-16s median of %d: %6.1f ms with resp(), %5.1f ms with %s (%.1fx)\n",
                  (where + ",").c_str(), reps, median(scalar), median(fast), fast_name.c_str(),
                  median(scalar) / median(fast));
    };
    std::printf("\n");
    compare("any processor");
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
      for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) continue;
        compare("processor " + std::to_string(cpu));
      }
      sched_setaffinity(0, sizeof allowed, &allowed);
    }
#endif
    // What any process costs here, for scale: /bin/true started the same way.
    std::vector<double> empty;
    for (int i = 0; i < reps; ++i) empty.push_back(run_program_once(dir, "/bin/true", nullptr));
    std::printf("starting and ending a process that does nothing (/bin/true): %.1f ms\n", median(empty));
  }
  fs::current_path("/");
  fs::remove_all(dir);
  return 0;
}
