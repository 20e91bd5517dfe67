// Numbers read the same whatever locale the process is in. A host such as
// Python may set one whose decimal mark is a comma; the C library's
// conversions (strtod and its kin) then read "0.5" as 0. Records and options
// are read here in the "C" locale and again in German (de_DE.UTF-8: made by
// the test's setup with localedef where the system lacks it, LOCPATH), by
// the importer, by rura-spectra's record input and by both commands'
// options, and every value must be the same, bit for bit. Where no
// decimal-comma locale can be entered, the tests say so and are skipped.
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "import/import_options.h"
#include "import/import_record.h"
#include "import/text_scan.h"
#include "spectra_cli/record_input.h"
#include "spectra_cli/spectra_options.h"
#include "textio/number_scan.h"

namespace rura {
namespace {

// A record in the program's layout, with values the quick path takes and
// values beyond it (more than 19 digits, powers beyond 10^22).
constexpr const char* kRecord =
    "\"Locale test\"\n\"components: H1, H2, UP\"\n\"units: cm/s2\"\n\"made by the test\"\n"
    "0.0000 -1.100000E-05 2.5d-3 0.12345678901234567890123\n"
    "0.0050 1.5+3 -.5 7.038531e-26\n"
    "0.0100 3.25E+00 1e-30 -9.87654321098765432109876e+02\n"
    "0.0150 0.0 -0.0 1.0\n";

constexpr const char* kPeer =
    "PEER NGA STRONG MOTION DATABASE RECORD\n"
    "Fixture Event 2000-01-01, 01/01/2000, FIX, H1\n"
    "ACCELERATION TIME HISTORY IN UNITS OF G\n"
    "NPTS=      6, DT=    .0100 SEC\n"
    "  0.0000000E+00  1.5000000E-03 -2.0000000E-03  3.5000000E-03 -1.0000000E-03\n"
    "  5.1234567E-04\n";

constexpr const char* kColumns = "time,NS,EW,UD\n0,0.5,-1.25e-3,2.5D-2\n0.01,1.5,0.333333333333333333333,-7.5\n"
                                 "0.02,2.5,1e-7,0.1\n";
constexpr const char* kCommaColumns = "time;NS;EW;UD\n0;0,5;-1,25e-3;2,5D-2\n0,01;1,5;0,333333333333333333333;-7,5\n"
                                      "0,02;2,5;1e-7;0,1\n";

// Enters a locale whose decimal mark is a comma; false where there is none.
bool enter_decimal_comma_locale() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252", "de-DE"})
    if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',') return true;
  std::setlocale(LC_ALL, "C");
  return false;
}

std::vector<std::uint64_t> bit_patterns(const std::vector<double>& values) {
  std::vector<std::uint64_t> bits;
  for (double v : values) bits.push_back(std::bit_cast<std::uint64_t>(v));
  return bits;
}

// Everything read, as bit patterns, in one list per reader.
struct Readings {
  std::vector<std::vector<double>> values;
  std::vector<std::string> errors;
};

Readings read_everything(const std::string& record_path) {
  Readings r;
  auto keep = [&r](std::vector<double> v) { r.values.push_back(std::move(v)); };

  // The importer: a format parser, delimited columns with either mark.
  for (auto [name, content, comma] : {std::tuple{"H1.AT2", kPeer, false}, std::tuple{"a.csv", kColumns, false},
                                      std::tuple{"b.csv", kCommaColumns, true}}) {
    import::ImportOptions options;
    options.columns.decimal_comma = comma;
    const auto imported = import::import_record({{name, content}}, options);
    if (!imported.ok) {
      r.errors.push_back(std::string(name) + ": " + imported.error.message);
      continue;
    }
    keep({imported.value.dt});
    for (const auto& c : imported.value.components) keep({c.begin(), c.end()});
  }
  // rura-spectra's record input: the record layout through the program's
  // reader, and delimited columns through the importer's.
  for (const std::string& path : {record_path, record_path + ".csv"}) {
    const spectra_cli::LoadResult loaded = spectra_cli::load_record({path});
    if (!loaded.ok) {
      r.errors.push_back(loaded.error);
      continue;
    }
    keep({loaded.record.dt});
    for (const auto& c : loaded.record.acc) keep(c);
  }
  // The options of both commands.
  spectra_cli::Options so;
  bool help = false, version = false;
  const std::string bad = spectra_cli::parse_options(
      {record_path, "-o", "-", "--damping", "0.05,0.02", "--periods", "0.01,0.2,1.5,3.333333333333333333"}, so, help,
      version);
  if (!bad.empty()) r.errors.push_back(bad);
  keep(so.dampings);
  keep(so.periods);
  import::Options io;
  const std::string bad_import =
      import::parse_options({"a.csv", "--dt", "0.005", "--start", "1.25", "--end", "2.5e1"}, io, help, version);
  if (!bad_import.empty()) r.errors.push_back(bad_import);
  keep({io.import.columns.dt, io.import.start.value_or(-1), io.import.end.value_or(-1)});
  // The scanners themselves.
  keep({*import::parse_number("0.1"), *import::parse_number("-2.5D-3"), *import::parse_number("0,75", true),
        scan_number("1.5e3").value, scan_number("0.3333333333333333333333").value});
  return r;
}

class DecimalCommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "rura_locale_test";
    path_ = dir_ + "_record.txt";
    std::ofstream(path_, std::ios::binary) << kRecord;
    std::ofstream(path_ + ".csv", std::ios::binary) << kColumns;
  }
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    std::remove(path_.c_str());
    std::remove((path_ + ".csv").c_str());
  }
  std::string dir_, path_;
};

TEST_F(DecimalCommaLocale, RecordsAndOptionsReadTheSame) {
  std::setlocale(LC_ALL, "C");
  const Readings in_c = read_everything(path_);
  ASSERT_TRUE(in_c.errors.empty()) << in_c.errors[0];
  // Some values, known independently of the readers.
  EXPECT_EQ(in_c.values.back()[0], 0.1);
  EXPECT_EQ(in_c.values.back()[2], 0.75);

  if (!enter_decimal_comma_locale()) GTEST_SKIP() << "skipped: no decimal-comma locale (de_DE.UTF-8) here";
  // The locale is in force: the C library's own conversion now stops at the point.
  ASSERT_EQ(std::strtod("0.5", nullptr), 0.0);

  const Readings in_german = read_everything(path_);
  ASSERT_TRUE(in_german.errors.empty()) << in_german.errors[0];
  ASSERT_EQ(in_german.values.size(), in_c.values.size());
  for (std::size_t i = 0; i < in_c.values.size(); ++i)
    EXPECT_EQ(bit_patterns(in_german.values[i]), bit_patterns(in_c.values[i])) << "reading " << i;
}

}  // namespace
}  // namespace rura
