#include "import/import_run.h"

#include <string_view>

#include "import/float_text.h"
#include "import/format_table.h"
#include "import/import_options.h"
#include "import/import_record.h"
#include "import/record_description.h"
#include "import/record_writer.h"
#include "import/text_scan.h"
#include "import/two_decimals.h"
#include "os/os.h"

#ifndef RURA_VERSION
#error "RURA_VERSION comes from the VERSION file, through CMakeLists.txt"
#endif

namespace rura::import {
namespace {

// What the import noticed on the way: "rura-import: note: ...".
void tell(const std::vector<std::string>& notes, std::ostream& err) {
  for (const auto& note : notes) err << "rura-import: note: " << printable(note, true) << "\n";
}

// The one place that tells what went wrong, after the notes found before:
//   "rura-import: FILE:LINE: message", the file and line where known; the
// bytes of a file or its name printable (import::printable).
// Returns the exit status.
int report(const ImportError& e, std::ostream& err, const std::vector<std::string>& notes = {}) {
  tell(notes, err);
  err << "rura-import: ";
  if (!e.file.empty()) {
    err << printable(e.file);
    if (e.line > 0) err << ":" << e.line;
    err << ": ";
  }
  err << printable(e.message, true) << "\n";
  if (e.blame == Blame::usage_help) err << "Try 'rura-import --help'.\n";
  return e.blame == Blame::input ? kBadInput : kBadUsage;
}

// The program takes a file name of at most this many bytes.
constexpr std::size_t kNameWidth = 40;

// The record's default name: NAME-record.txt in the working folder, NAME
// from the first input, cut so that the program can open it (at most 40
// bytes, never inside a UTF-8 character, no separator left at the cut):
//   "data/quake.csv" -> "quake-record.txt";
//   "RSN10590_ComalTX11-10-20_IU.CCM.BH1.00.AT2" -> "RSN10590_ComalTX11-10-20_IU.C-record.txt"
std::string default_output(const std::string& first_input) {
  static constexpr std::string_view kTail = "-record.txt";
  std::string name(os::file_name_of(first_input));
  const std::size_t dot = name.rfind('.');
  if (name != ".." && dot != std::string::npos && dot > 0) name.resize(dot);
  if (name.size() + kTail.size() > kNameWidth) {
    std::size_t n = kNameWidth - kTail.size();
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;  // a continuation byte
    while (n > 1 && std::string_view("._- ").find(name[n - 1]) != std::string_view::npos) --n;
    name.resize(n);
  }
  return name + std::string(kTail);
}

// The checks of the import's options that need no file.
Result<bool> options_step(const Options& o) {
  if (o.files.size() > 3)
    return failed{usage_error(std::to_string(o.files.size()) +
                              " files named; the program takes three components: name one to three files")};
  if (!o.import.format.empty() && o.import.format != kColumnsName)
    if (const auto [option, stated] = column_only_option(o.import); option != nullptr)
      return failed{usage_error(std::string(option) + " is for delimited columns; the other formats state their " +
                                stated)};
  return success(true);
}

// The checks of the command line that need no file, and the output's name.
Result<std::string> command_step(const Options& o) {
  if (Result<bool> checked = options_step(o); !checked.ok) return failed{checked.error};
  // The output: named, or derived from the first input; never an input.
  std::string output = o.output.empty() ? default_output(o.files[0]) : o.output;
  for (const auto& f : o.files)
    if (os::same_file(output.c_str(), f.c_str()))
      return failed{usage_error("the output " + output + " is an input file; name another with -o")};
  // A name the command chose itself never replaces a file unasked.
  if (o.output.empty() && !o.force && os::exists(output.c_str()))
    return failed{usage_error(output + " exists; name the record with -o, or replace it with --force")};
  return success(std::move(output));
}

// --recognise: each file's format, one a line.
int name_formats(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  for (const auto& name : files) {
    Result<std::string> content = read_input(name);
    if (!content.ok) return report(content.error, err);
    out << format_of(content.value) << "\n";
  }
  return kDone;
}

}  // namespace

int run_import(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  bool help = false, version = false;
  std::string usage = parse_options(args, o, help, version);
  if (!usage.empty()) return report({0, usage, {}, Blame::usage_help}, err);
  if (help) {
    out << usage_text();
    return kDone;
  }
  if (version) {
    out << "rura-import " RURA_VERSION "\n";
    return kDone;
  }
  if (o.recognise) return name_formats(o.files, out, err);
  if (o.describe) {
    if (Result<bool> checked = options_step(o); !checked.ok) return report(checked.error, err);
    Result<ImportedRecord> record = import_files(o.files, o.import);
    if (!record.ok) return report(record.error, err, record.value.notes);
    tell(record.value.notes, err);
    out << describe_json(record.value, o.files);
    return kDone;
  }

  Result<std::string> output = command_step(o);
  if (!output.ok) return report(output.error, err);
  Result<ImportedRecord> record = import_files(o.files, o.import);
  if (!record.ok) return report(record.error, err, record.value.notes);
  std::vector<std::string> notes = record.value.notes;
  if (std::string n = two_decimals_note(record.value.components, record.value.names, record.value.unit); !n.empty())
    notes.push_back(std::move(n));
  tell(notes, err);
  Result<bool> written = write_replacing(output.value, record_text(record.value));
  if (!written.ok) return report(written.error, err);

  const ImportedRecord& r = record.value;
  const std::size_t count = r.components[0].size();
  out << "rura-import: wrote " << output.value << ": " << count << " samples at dt = "
      << float_text(static_cast<float>(r.dt)) << " s, " << r.names.size() << " component"
      << (r.names.size() == 1 ? "" : "s") << ", in " << unit_name(r.unit) << "\n";
  return kDone;
}

}  // namespace rura::import
