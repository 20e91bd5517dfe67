#include "import/import_run.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "import/arias_window.h"
#include "import/cosmos_v2.h"
#include "import/delimited_columns.h"
#include "import/float_text.h"
#include "import/import_options.h"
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
