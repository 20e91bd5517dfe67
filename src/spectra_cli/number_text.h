// The text of a double that reads back to the same double: the shortest
// (std::to_chars), in to_chars' choice of fixed or scientific form.
//   0.1 -> "0.1"; 1e-07 -> "1e-07"; 980.665 -> "980.665"; 0 -> "0"
#pragma once

#include <string>

namespace rura::spectra_cli {

std::string double_text(double value);
// The same text at the end of `out`, with no string of its own.
void append_double_text(std::string& out, double value);

// The same text without to_chars, for a library that lacks floating-point
// to_chars (emscripten's): built from printf, so that the WebAssembly build
// writes the same bytes as the native one.
std::string double_text_fallback(double value);

}  // namespace rura::spectra_cli
