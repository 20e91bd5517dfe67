// Shared by the fuzz targets: the diagnostics a reader may end a run with,
// and the checks every run must pass. A failed check aborts, which libFuzzer
// records as a crash together with the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "support/run_diagnostic.h"
#include "textio/run_stop.h"

namespace rura::fuzz {

// The first lines of every diagnostic the record and console readers know.
inline constexpr std::string_view kEndOfList = "list in: end of file";
inline constexpr std::string_view kInvalidNumber = "invalid number: incomprehensible list input";
inline constexpr std::string_view kBadRepeat = "bad repetition count: incomprehensible list input";
inline constexpr std::string_view kExponent = "exponent field: incomprehensible list input";
inline constexpr std::string_view kTooMany = "record: more than 33000 samples";
inline constexpr std::string_view kBadStep = "record: time step is zero or not finite";
inline constexpr std::string_view kEndOfName = "fmt: end of file";
inline constexpr std::string_view kLongName = "file name: more than 40 characters";

[[noreturn]] inline void fail(std::string_view what, std::string_view detail = {}) {
  std::fprintf(stderr, "fuzz check failed: %.*s\n%.*s\n", static_cast<int>(what.size()),
               what.data(), static_cast<int>(detail.size()), detail.data());
  std::abort();
}

inline void check(bool ok, std::string_view what) {
  if (!ok) fail(what);
}

// The diagnostic must be one of `allowed`, and its other lines must be those
// of a read on the given channel with the given kind of transfer (see
// support/run_diagnostic.h). The fuzz targets read from memory and open no
// file: unit 11 has no name.
inline void check_diagnostic(const RunStopped& stop, std::initializer_list<std::string_view> allowed,
                             std::string_view channel, std::string_view format) {
  const std::string first = stop.first_line();
  bool known = false;
  for (std::string_view a : allowed) known = known || first == a;
  if (!known) fail("unexpected diagnostic", stop.diagnostic);
  if (stop.diagnostic != testing::stop_text(first, channel, format, testing::kReading))
    fail("malformed diagnostic", stop.diagnostic);
}

}  // namespace rura::fuzz
