// What the program is expected to print and write, built from the rules of
// the dialogue and the file layouts, not from the program's code.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "e2e/program_run.h"

namespace rura::e2e {

// The dialogue, piece by piece; every non-empty line starts with a blank.
inline const std::string kRecordPrompt = "\n Enter File Name for Ground Motion Acceleraration:\n";
inline const std::string kDampingPrompt = "\n Enter Damping Factor\n";
inline const std::string kVelocityLines =
    "\n Ground velocities are seved in \"Ground-Vel.csv\"\n"
    " Check the ground velocity waveforms!\n";
inline const std::string kSpectraPrompt = "\n Enter Output Response Spectra File Name (*.csv)\n";

// " nn and DT=", the count, then the step as the sign place and "%.9G" text:
// count_line(4, "0.5") -> " nn and DT= 4  0.5"; count_line(1, "-0.5") -> "... 1 -0.5".
inline std::string count_line(int nn, const std::string& dt) {
  return " nn and DT= " + std::to_string(nn) + (dt[0] == '-' ? " " : "  ") + dt + "\n";
}

// The whole transcript of a complete run.
inline std::string full_transcript(int nn, const std::string& dt) {
  return kRecordPrompt + count_line(nn, dt) + kDampingPrompt + kVelocityLines + kSpectraPrompt;
}

inline const std::string kVelocityHeader = " time(s), vel1, vel2, vel3\n";
inline const std::string kSpectraHeader =
    " period(s), acc1, acc2, acc3, vel1, vel2, vel3, Avel1,Avel2, Avel3, dis1, dis2, dis3\n";

// A spectra file whose twelve response columns are all zero.
inline std::string zero_spectra() {
  std::string s = kSpectraHeader;
  for (int j = 1; j <= 300; ++j) {
    char period[16];
    std::snprintf(period, sizeof period, "%8.4f", j * 0.05);  // the nominal period
    s += period;
    for (int k = 0; k < 12; ++k) s += ",    0.00";
    s += "\n";
  }
  return s;
}

// A record with four one-word header lines before the given sample lines.
inline std::string record(const std::string& samples) {
  return "station\ncomponents\nunits\nsource\n" + samples;
}

struct ReferenceFiles {
  std::string velocity;
  std::string spectra;
};
// The files an independent Python implementation of the computation and
// layout rules (tools/reference_outputs.py) writes for a plainly written
// record: four header lines, one complete sample per line.
ReferenceFiles reference_files(const std::string& plain_record, const std::string& damping);

// Every file the run left behind against `files` (name -> contents), byte for
// byte: none missing, none more.
void expect_files(const Outcome& got, const std::map<std::string, std::string>& files);
// The whole outcome: standard output, standard error, exit status, files.
void expect_outcome(const Outcome& got, const std::string& out, const std::string& err, int status,
                    const std::map<std::string, std::string>& files);

}  // namespace rura::e2e
