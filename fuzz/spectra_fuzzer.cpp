// Fuzz target: rura-spectra's options and record input together. The first
// line of the input is the command line (arguments separated by blanks);
// the rest holds the records, one for each file the arguments name, in that
// order, separated by form feeds. The records are read from memory by the
// command's own parsers (no file is opened), and the spectra go to standard
// output only. Every run must end in status 0, 1 or 2 with one diagnostic
// line when it fails; a run that succeeds must write a table with no value
// that is not a finite number.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "spectra_cli/spectra_options.h"
#include "spectra_cli/spectra_run.h"

namespace {

using namespace rura;

std::vector<std::string> fields(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

// A field of a CSV data line that is not a finite number.
bool non_finite(std::string_view field) {
  for (std::string_view word : {"inf", "-inf", "nan", "-nan", "+inf"})
    if (field == word) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t nl = text.find('\n');
  if (nl == std::string_view::npos) return 0;
  const std::string_view command = text.substr(0, nl);
  // "--periods @FILE" would read a file.
  if (command.find('@') != std::string_view::npos) return -1;
  std::vector<std::string> args = fields(command);

  spectra_cli::Options o;
  bool help = false, version = false;
  const std::string usage = spectra_cli::parse_options(args, o, help, version);
  if (usage.empty() && !help && !version) {
    for (const std::string& output : o.outputs)
      if (output != "-") return -1;  // a file would be written
    if (o.periods.size() * (o.dampings.empty() ? 1 : o.dampings.size()) > 400) return -1;
  }

  std::vector<spectra_cli::RecordText> records;
  std::string_view rest = text.substr(nl + 1);
  for (const std::string& file : o.files) {
    const std::size_t ff = rest.find('\f');
    records.push_back({file, std::string(rest.substr(0, ff))});
    rest = ff == std::string_view::npos ? std::string_view() : rest.substr(ff + 1);
  }
  auto load = [&records](const std::vector<std::string>& files, bool allow_mixed) {
    std::vector<spectra_cli::RecordText> named;
    for (std::size_t k = 0; k < files.size() && k < records.size(); ++k) named.push_back(records[k]);
    return spectra_cli::load_record_texts(named, allow_mixed);
  };

  // The outputs kept in memory: standard output's text is the table checked.
  std::string out, err;
  auto keep = [&out](const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [target, text] : files)
      if (target == "-") out += text;
    return std::string();
  };
  const int status = spectra_cli::run_spectra(args, out, err, load, keep);
  fuzz::check(status == 0 || status == 1 || status == 2, "rura-spectra: an exit status other than 0, 1 or 2");
  if (status != 0) {
    fuzz::check(out.empty(), "rura-spectra failed but wrote to standard output");
    fuzz::check(err.rfind("rura-spectra: ", 0) == 0 && !err.empty() && err.back() == '\n',
                "rura-spectra failed without its one diagnostic");
    return 0;
  }
  if (help || version) return 0;
  fuzz::check(!out.empty(), "rura-spectra succeeded but wrote nothing");
  // Every data line of a CSV table: numbers (or empty measures), never a
  // non-finite value.
  if (out[0] == '#') {
    std::size_t pos = 0;
    while (pos < out.size()) {
      const std::size_t end = out.find('\n', pos);
      const std::string_view line = std::string_view(out).substr(pos, end - pos);
      pos = end == std::string::npos ? out.size() : end + 1;
      if (line.empty() || line[0] == '#') continue;
      std::size_t f = 0;
      while (f <= line.size()) {
        const std::size_t comma = line.find(',', f);
        const std::string_view field = line.substr(f, comma == std::string_view::npos ? line.npos : comma - f);
        if (non_finite(field)) fuzz::fail("rura-spectra wrote a value that is not finite", line);
        if (comma == std::string_view::npos) break;
        f = comma + 1;
      }
    }
  } else {
    fuzz::check(out.find(":inf") == std::string::npos && out.find("[inf") == std::string::npos &&
                    out.find(",inf") == std::string::npos && out.find("-inf") == std::string::npos &&
                    out.find("nan") == std::string::npos,
                "rura-spectra wrote JSON with a value that is not finite");
  }
  return 0;
}
