#include "import/import_options.h"

#include <sstream>

#include "import/format_table.h"
#include "import/help_text.h"
#include "import/text_scan.h"
#include "import/time_step.h"

namespace rura::import {
namespace {

std::optional<double> seconds(const std::string& text) { return parse_number(text); }

}  // namespace

std::string usage_text() {
  return std::string(
    "Usage: rura-import [options] FILE...\n"
    "Converts strong-motion records into the record layout rura-vUv reads:\n"
    "four header lines, then time and three accelerations per sample.\n"
    "\n"
    "FILE: one to three files, one component each (PEER .AT2, K-NET/KiK-net,\n"
    "ESM ASCII, USGS SMC), or one file holding several (COSMOS Volume 2,\n"
    "GeoNet .V2A, CSMIP Volume 2, delimited columns).\n"
    "Missing components are written as zeros.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE   the record to write (default: NAME-record.txt in the\n"
    "                      current folder, NAME from the first input, cut to\n"
    "                      a name of 40 characters at most)\n"
    "  --force             let the default name replace an existing file\n"
         ) +
         help_option("  --format F", format_names() + " (default: recognised)", 22) +
         help_option("  --unit U", "unit of the record written: " + unit_names() +
                                     " (default cm/s2); the program keeps two decimals, so cm/s2 keeps a "
                                     "record's precision", 22) +
         std::string(
    "  --input-unit U      unit of delimited columns (default: the --unit)\n"
    "                      (--input-unit, --dt and --decimal-comma are refused\n"
    "                      for the other formats, which state them)\n"
    "  --dt SECONDS        step of delimited columns without a time column\n"
    "  --columns LIST      delimited columns: the acceleration columns, from 1,\n"
    "                      e.g. 2,3,4; any other format: its components, chosen\n"
    "                      and ordered by number as the files join, e.g. 1,3,2\n"
    "  --decimal-comma     delimited columns write 0,25 for a quarter\n"
    "  --start SECONDS     keep the samples from this time on\n"
    "  --end SECONDS       keep the samples up to this time\n"
    "  --window strong     for a record over 33000 samples: keep the 33000\n"
    "                      samples that hold the most Arias intensity\n"
    "  --allow-mixed       join components of different stations or origin\n"
    "                      times, or one direction twice; the header says so\n"
    "  --recognise         name the format of each FILE, one a line (as\n"
    "                      --format takes it, or record: already the layout\n"
    "                      rura-vUv reads); writes nothing\n"
    "  --describe          print the record the FILEs make together as JSON\n"
    "                      (format, event, station, step, samples, unit, and\n"
    "                      each component's direction and azimuth); the same\n"
    "                      checks as an import, nothing written\n"
    "  -h, --help          show this help\n"
    "  --version           show the version\n"
    "\n"
    "Exit status: 0 written, 1 bad input (nothing written), 2 bad usage.\n");
}


// Parses the arguments; an empty message means success.
std::string parse_options(const std::vector<std::string>& args, Options& o, bool& help, bool& version) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool has_inline = false;
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
      value = arg.substr(arg.find('=') + 1);
      arg = arg.substr(0, arg.find('='));
      has_inline = true;
    }
    auto take = [&](std::string& v) -> bool {
      if (has_inline) {
        v = value;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    std::string v;
    if (arg == "-h" || arg == "--help") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "-o" || arg == "--output") {
      if (!take(v) || v.empty()) return "option " + arg + " needs a file name";
      o.output = v;
    } else if (arg == "--format") {
      if (!take(v)) return "option --format needs a value";
      if (v != kColumnsName && format_named(v) == nullptr)
        return "unknown format \"" + v + "\" (" + format_names() + ")";
      o.import.format = v;
    } else if (arg == "--unit" || arg == "--input-unit") {
      if (!take(v)) return "option " + arg + " needs a unit";
      auto u = unit_from_text(v);
      if (!u) return "unknown unit \"" + v + "\" (" + unit_names() + ")";
      if (arg == "--unit") o.import.unit = *u;
      else o.import.input_unit = *u;
    } else if (arg == "--dt") {
      if (!take(v)) return "option --dt needs a step in seconds";
      auto d = seconds(v);
      if (!d || !(*d > 0)) return "--dt must be a positive number of seconds, not \"" + v + "\"";
      if (std::string fault = step_fault(*d); !fault.empty()) return "--dt: " + fault;
      o.import.columns.dt = *d;
    } else if (arg == "--columns") {
      if (!take(v)) return "option --columns needs a list such as 2,3,4";
      o.import.columns.columns.clear();
      std::stringstream list(v);
      std::string item;
      while (std::getline(list, item, ',')) {
        auto c = parse_integer(trim(item));
        if (!c || *c < 1 || *c > 1000) return "--columns takes column numbers from 1, as 2,3,4; not \"" + v + "\"";
        o.import.columns.columns.push_back(static_cast<int>(*c));
      }
      if (o.import.columns.columns.empty() || o.import.columns.columns.size() > 3) return "--columns takes one to three column numbers";
    } else if (arg == "--force") {
      o.force = true;
    } else if (arg == "--allow-mixed") {
      o.import.allow_mixed = true;
    } else if (arg == "--recognise") {
      o.recognise = true;
    } else if (arg == "--describe") {
      o.describe = true;
    } else if (arg == "--decimal-comma") {
      o.import.columns.decimal_comma = true;
    } else if (arg == "--start" || arg == "--end") {
      if (!take(v)) return "option " + arg + " needs a time in seconds";
      auto s = seconds(v);
      if (!s || *s < 0) return arg + " must be a time in seconds, not \"" + v + "\"";
      (arg == "--start" ? o.import.start : o.import.end) = *s;
    } else if (arg == "--window") {
      if (!take(v)) return "option --window needs the value strong";
      if (v != "strong") return "--window takes only \"strong\"";
      o.import.strong = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + arg;
    } else {
      o.files.push_back(args[i]);
    }
  }
  if (help || version) return "";
  if (o.files.empty()) return "no input file named";
  if (o.import.start && o.import.end && *o.import.end <= *o.import.start) return "--end must come after --start";
  return "";
}


}  // namespace rura::import
