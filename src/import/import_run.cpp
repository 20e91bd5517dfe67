#include "import/import_run.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

#include "import/arias_window.h"
#include "import/cosmos_v2.h"
#include "import/delimited_columns.h"
#include "import/float_text.h"
#include "import/knet_ascii.h"
#include "import/peer_at2.h"
#include "import/record_writer.h"
#include "import/text_scan.h"
#include "import/units.h"

#ifndef RURA_VERSION
#define RURA_VERSION "0.1.0"
#endif

namespace rura::import {
namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "Usage: rura-import [options] FILE...\n"
    "Converts strong-motion records into the record layout rura-vUv reads:\n"
    "four header lines, then time and three accelerations per sample.\n"
    "\n"
    "FILE: one to three files, one component each (PEER .AT2, K-NET/KiK-net),\n"
    "or one file holding several (COSMOS Volume 2, delimited columns).\n"
    "Missing components are written as zeros.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE   the record to write (default: NAME-record.txt in the\n"
    "                      current folder, NAME from the first input)\n"
    "  --format F          peer, knet, cosmos or columns (default: recognised)\n"
    "  --unit U            unit of the record written: cm/s2 (default), m/s2,\n"
    "                      mm/s2 or g; the program keeps two decimals, so cm/s2\n"
    "                      keeps a record's precision\n"
    "  --input-unit U      unit of delimited columns (default: the --unit)\n"
    "  --dt SECONDS        step of delimited columns without a time column\n"
    "  --columns LIST      acceleration columns, from 1, e.g. 2,3,4\n"
    "  --decimal-comma     delimited columns write 0,25 for a quarter\n"
    "  --start SECONDS     keep the samples from this time on\n"
    "  --end SECONDS       keep the samples up to this time\n"
    "  --window strong     for a record over 33000 samples: keep the 33000\n"
    "                      samples that hold the most Arias intensity\n"
    "  -h, --help          show this help\n"
    "  --version           show the version\n"
    "\n"
    "Exit status: 0 written, 1 bad input (nothing written), 2 bad usage.\n";

enum class Format { automatic, peer, knet, cosmos, columns };

struct Options {
  std::vector<std::string> files;
  std::string output;
  Format format = Format::automatic;
  Unit unit = Unit::cm_s2;
  std::optional<Unit> input_unit;
  ColumnOptions columns;
  std::optional<double> start, end;
  bool strong = false;
};

std::optional<double> seconds(const std::string& text) { return parse_number(text); }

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
      if (v == "peer") o.format = Format::peer;
      else if (v == "knet" || v == "kiknet") o.format = Format::knet;
      else if (v == "cosmos") o.format = Format::cosmos;
      else if (v == "columns") o.format = Format::columns;
      else return "unknown format \"" + v + "\" (peer, knet, cosmos or columns)";
    } else if (arg == "--unit" || arg == "--input-unit") {
      if (!take(v)) return "option " + arg + " needs a unit";
      auto u = unit_from_text(v);
      if (!u) return "unknown unit \"" + v + "\" (cm/s2, m/s2, mm/s2 or g)";
      if (arg == "--unit") o.unit = *u;
      else o.input_unit = *u;
    } else if (arg == "--dt") {
      if (!take(v)) return "option --dt needs a step in seconds";
      auto d = seconds(v);
      if (!d || !(*d > 0)) return "--dt must be a positive number of seconds, not \"" + v + "\"";
      o.columns.dt = *d;
    } else if (arg == "--columns") {
      if (!take(v)) return "option --columns needs a list such as 2,3,4";
      o.columns.columns.clear();
      std::stringstream list(v);
      std::string item;
      while (std::getline(list, item, ',')) {
        auto c = parse_integer(trim(item));
        if (!c || *c < 1 || *c > 1000) return "--columns takes column numbers from 1, as 2,3,4; not \"" + v + "\"";
        o.columns.columns.push_back(static_cast<int>(*c));
      }
      if (o.columns.columns.empty() || o.columns.columns.size() > 3) return "--columns takes one to three column numbers";
    } else if (arg == "--decimal-comma") {
      o.columns.decimal_comma = true;
    } else if (arg == "--start" || arg == "--end") {
      if (!take(v)) return "option " + arg + " needs a time in seconds";
      auto s = seconds(v);
      if (!s || *s < 0) return arg + " must be a time in seconds, not \"" + v + "\"";
      (arg == "--start" ? o.start : o.end) = *s;
    } else if (arg == "--window") {
      if (!take(v)) return "option --window needs the value strong";
      if (v != "strong") return "--window takes only \"strong\"";
      o.strong = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + arg;
    } else {
      o.files.push_back(args[i]);
    }
  }
  if (help || version) return "";
  if (o.files.empty()) return "no input file named";
  if (o.start && o.end && *o.end <= *o.start) return "--end must come after --start";
  return "";
}

std::optional<std::string> read_whole(const std::string& name) {
  std::ifstream in(fs::path(name), std::ios::binary);
  if (!in) return std::nullopt;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return content;
}

Format recognise(std::string_view content) {
  if (looks_like_knet_ascii(content)) return Format::knet;
  if (looks_like_cosmos_v2(content)) return Format::cosmos;
  if (looks_like_peer_at2(content)) return Format::peer;
  return Format::columns;
}

std::string seconds_text(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", s);
  return text;
}

bool same_path(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

}  // namespace

int run_import(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  bool help = false, version = false;
  std::string usage = parse_options(args, o, help, version);
  if (!usage.empty()) {
    err << "rura-import: " << usage << "\nTry 'rura-import --help'.\n";
    return kBadUsage;
  }
  if (help) {
    out << kUsage;
    return kDone;
  }
  if (version) {
    out << "rura-import " RURA_VERSION "\n";
    return kDone;
  }
  if (o.files.size() > 3) {
    err << "rura-import: " << o.files.size() << " files named; the program takes three components: name one to three files\n";
    return kBadUsage;
  }
  if (o.input_unit && o.format != Format::columns && o.format != Format::automatic) {
    err << "rura-import: --input-unit is for delimited columns; the other formats state their unit\n";
    return kBadUsage;
  }

  // The output: named, or derived from the first input; never an input.
  std::string output = o.output;
  if (output.empty()) output = fs::path(o.files[0]).stem().string() + "-record.txt";
  for (const auto& f : o.files) {
    if (same_path(output, f)) {
      err << "rura-import: the output " << output << " is an input file; name another with -o\n";
      return kBadUsage;
    }
  }

  // Read and parse every file.
  std::vector<ParsedFile> parsed;
  for (const auto& name : o.files) {
    auto content = read_whole(name);
    if (!content) {
      err << "rura-import: " << name << ": cannot be read (does it exist?)\n";
      return kBadInput;
    }
    Format format = o.format == Format::automatic ? recognise(*content) : o.format;
    ParseResult r;
    switch (format) {
      case Format::peer: r = parse_peer_at2(*content); break;
      case Format::knet: r = parse_knet_ascii(*content); break;
      case Format::cosmos: r = parse_cosmos_v2(*content); break;
      default: {
        ColumnOptions c = o.columns;
        c.unit = o.input_unit.value_or(o.unit);
        r = parse_delimited_columns(*content, c);
        if (!r.ok && o.format == Format::automatic && r.error.line == 0)
          r.error.message += "; if this is a PEER, K-NET or COSMOS file, name its format with --format";
      }
    }
    if (!r.ok) {
      err << "rura-import: " << name;
      if (r.error.line > 0) err << ":" << r.error.line;
      err << ": " << r.error.message << "\n";
      return kBadInput;
    }
    if (o.input_unit && format != Format::columns) {
      err << "rura-import: " << name << ": --input-unit is for delimited columns; this " << r.file.format
          << " file states its unit\n";
      return kBadUsage;
    }
    if (!parsed.empty() && r.file.format != parsed[0].format) {
      err << "rura-import: " << name << " is a " << r.file.format << " file but " << o.files[0] << " is a "
          << parsed[0].format << " file; import files of one format together\n";
      return kBadInput;
    }
    if (!parsed.empty() && std::fabs(r.file.dt - parsed[0].dt) > 1e-9 * parsed[0].dt) {
      err << "rura-import: " << name << " has a step of " << seconds_text(r.file.dt) << " s but " << o.files[0]
          << " " << seconds_text(parsed[0].dt) << " s; the components must share one step (never resampled)\n";
      return kBadInput;
    }
    parsed.push_back(std::move(r.file));
  }

  // Join the components, converted to the unit written.
  std::vector<std::string> names, file_names;
  std::vector<std::vector<double>> comps;
  for (std::size_t k = 0; k < parsed.size(); ++k) {
    file_names.push_back(fs::path(o.files[k]).filename().string());
    for (auto& c : parsed[k].components) {
      for (double& v : c.acc) v = convert(v, parsed[k].unit, o.unit);
      names.push_back(c.name);
      comps.push_back(std::move(c.acc));
    }
  }
  if (comps.size() > 3) {
    err << "rura-import: the files hold " << comps.size() << " components; the program takes three: name fewer files"
        << (parsed[0].format == "columns" ? " or choose with --columns" : "") << "\n";
    return kBadInput;
  }
  std::size_t n = comps[0].size();
  for (const auto& c : comps) n = std::min(n, c.size());
  bool uneven = false;
  for (const auto& c : comps) uneven |= c.size() != n;
  if (uneven) {
    err << "rura-import: note: the components have";
    for (std::size_t k = 0; k < comps.size(); ++k) err << (k ? ", " : " ") << comps[k].size();
    err << " samples; all are cut to the shortest, " << n << "\n";
  }
  const double dt = parsed[0].dt;

  // The window: --start/--end, then the strongest 33000 samples if asked.
  std::size_t first = 0, last = n;  // [first, last)
  if (o.start) first = static_cast<std::size_t>(std::ceil(*o.start / dt - 1e-6));
  if (o.end) last = std::min(n, static_cast<std::size_t>(std::floor(*o.end / dt + 1e-6)) + 1);
  if (first >= last) {
    err << "rura-import: the window from " << seconds_text(o.start.value_or(0)) << " s holds no sample (the record lasts "
        << seconds_text(static_cast<double>(n - 1) * dt) << " s)\n";
    return kBadInput;
  }
  std::vector<std::vector<double>> windowed;
  for (auto& c : comps) windowed.emplace_back(c.begin() + first, c.begin() + last);
  std::size_t count = last - first;
  if (count > kCapacity) {
    auto energy = sample_energy(windowed, count);
    if (o.strong) {
      std::size_t s = strongest_window(energy, kCapacity);
      for (auto& c : windowed) c = std::vector<double>(c.begin() + s, c.begin() + s + kCapacity);
      first += s;
      count = kCapacity;
    } else {
      AriasInterval a = arias_5_95(energy);
      err << "rura-import: the record holds " << count << " samples, more than the " << kCapacity
          << " the program reads (" << seconds_text(static_cast<double>(kCapacity - 1) * dt) << " s at this step).\n";
      if (a.any) {
        err << "The 5-95 % Arias intensity interval runs from " << seconds_text(static_cast<double>(first + a.first) * dt)
            << " s to " << seconds_text(static_cast<double>(first + a.last) * dt) << " s.\n";
      }
      err << "Cut a window with --start and --end (seconds), or keep the strongest part with --window strong.\n";
      return kBadInput;
    }
  }

  if (count < 2) {
    err << "rura-import: the record holds " << count << " sample; the program finds its step from the first two\n";
    return kBadInput;
  }

  // Single precision, as the program stores them; a value beyond its range
  // would reach the program as infinity.
  OutputRecord rec;
  rec.dt = dt;
  for (std::size_t k = 0; k < 3; ++k) {
    rec.acc[k].resize(count, 0.0f);
    if (k >= windowed.size()) continue;
    for (std::size_t i = 0; i < count; ++i) {
      float f = static_cast<float>(windowed[k][i]);
      if (!std::isfinite(f)) {
        err << "rura-import: component " << names[k] << ", sample " << first + i + 1
            << ": the value is too large for single precision\n";
        return kBadInput;
      }
      rec.acc[k][i] = f;
    }
  }
  std::string files_joined;
  for (const auto& f : file_names) files_joined += (files_joined.empty() ? "" : ", ") + f;
  rec.header[0] = parsed[0].format + ": " + files_joined;
  if (first > 0) rec.header[0] += " from " + seconds_text(static_cast<double>(first) * dt) + " s";
  std::string es;
  if (!parsed[0].event.empty()) es = "event: " + parsed[0].event;
  if (!parsed[0].station.empty()) es += (es.empty() ? "" : "; ") + std::string("station: ") + parsed[0].station;
  rec.header[1] = es.empty() ? "event and station not given" : es;
  std::string cn = "components:";
  for (std::size_t k = 0; k < 3; ++k) cn += (k ? ", " : " ") + (k < names.size() ? names[k] : std::string("none (zeros)"));
  rec.header[2] = cn;
  rec.header[3] = "unit: " + unit_name(o.unit);

  std::string error;
  if (!write_replacing(fs::path(output), record_text(rec), error)) {
    err << "rura-import: " << error << "\n";
    return kBadInput;
  }
  out << "rura-import: wrote " << output << ": " << count << " samples at dt = " << float_text(static_cast<float>(dt))
      << " s, " << names.size() << " component" << (names.size() == 1 ? "" : "s") << ", in " << unit_name(o.unit) << "\n";
  return kDone;
}

}  // namespace rura::import
