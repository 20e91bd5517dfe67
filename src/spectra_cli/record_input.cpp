#include "spectra_cli/record_input.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "import/delimited_columns.h"
#include "import/format_table.h"
#include "import/import_record.h"
#include "import/record_layout_format.h"
#include "import/text_scan.h"
#include "import/time_step.h"
#include "import/units.h"
#include "os/os.h"
#include "textio/line_source.h"
#include "textio/list_read.h"
#include "textio/text40.h"

namespace rura::spectra_cli {
namespace {

using rura::LineSource;
using rura::ListStatus;
using rura::ReadMemory;
using rura::Text40;

using import::ParseResult;

// Every byte of a file, in a buffer that doubles (from 4 MiB: most records
// fit at once), left uninitialised: only the pages a read fills are touched.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::string_view text() const { return {data.get(), size}; }
};

// At most os::kInputLimit bytes: an endless device (/dev/zero) or a huge
// file is a message, as is a folder or too little memory.
bool read_bytes(const std::string& name, FileBytes& bytes, std::string& error) {
  const os::Opened f =
      os::is_folder(name.c_str()) ? os::Opened{os::kNoFile, EISDIR} : os::open_file(name.c_str(), os::OpenMode::read_only);
  if (f.error != 0) {
    error = name + ": " + import::unreadable(f.error);
    return false;
  }
  const auto refuse = [&](int e) {
    os::close_file(f.file);
    error = name + ": " + import::unreadable(e);
    return false;
  };
  std::size_t size = 0, capacity = std::size_t{1} << 22;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[capacity]);
  if (!buffer) return refuse(ENOMEM);
  for (;;) {
    if (size == capacity) {
      if (size > os::kInputLimit) return refuse(EFBIG);
      const std::size_t wider_capacity = std::min(2 * capacity, os::kInputLimit + 1);
      std::unique_ptr<char[]> wider(new (std::nothrow) char[wider_capacity]);
      if (!wider) return refuse(ENOMEM);
      std::memcpy(wider.get(), buffer.get(), size);
      buffer = std::move(wider);
      capacity = wider_capacity;
    }
    const os::Transferred t = os::read_some(f.file, buffer.get() + size, capacity - size);
    if (t.error != 0) return refuse(t.error);
    if (t.bytes == 0) break;
    size += t.bytes;
  }
  if (size > os::kInputLimit) return refuse(EFBIG);
  os::close_file(f.file);
  bytes.data = std::move(buffer);
  bytes.size = size;
  return true;
}

}  // namespace

namespace {

// One file's components, or false with the message naming the file.
using ParseOne = std::function<bool(std::size_t k, import::ParsedFile& file,
                                    std::optional<import::FrequencyBand>& band, std::string& error)>;

std::string located(const std::string& name, const import::ImportError& e) {
  return name + (e.line > 0 ? ":" + std::to_string(e.line) : "") + ": " + e.message;
}

// The record layout's components, with the checks rura-import's parse_file
// makes of every file: the step within its bounds.
bool record_layout_file(const std::string& name, ParseResult r, import::ParsedFile& file, std::string& error) {
  if (!r.ok) {
    error = located(name, r.error);
    return false;
  }
  if (const std::string fault = import::step_fault(r.file.dt); !fault.empty()) {
    error = name + ": " + fault;
    return false;
  }
  r.file.format = std::string(import::kRecordName);
  file = std::move(r.file);
  return true;
}

bool other_file(const std::string& name, std::string content, import::ParsedFile& file,
                std::optional<import::FrequencyBand>& band, std::string& error) {
  band = import::stated_band(content);
  import::Result<import::ParsedFile> r = import::parse_file({name, std::move(content)}, import::ImportOptions{});
  if (!r.ok) {
    error = located(name, r.error);
    return false;
  }
  file = std::move(r.value);
  return true;
}

// The files joined as rura-import joins them: each named once, the
// importer's checks of a join with its messages, in cm/s2 as floats, cut to
// the shortest (and said).
LoadResult join_files(const std::vector<std::string>& files, bool allow_mixed,
                      bool (*same)(const std::string& a, const std::string& b), const ParseOne& parse_one) {
  LoadResult result;
  LoadedRecord& rec = result.record;
  std::vector<import::ParsedFile> parsed;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const std::string& name = files[k];
    for (std::size_t j = 0; j < k; ++j)
      if (same(files[j], name)) {
        result.error = name + ": the same file as " + files[j] + "; name each record file once";
        return result;
      }
    import::ParsedFile file;
    std::optional<import::FrequencyBand> band;
    if (!parse_one(k, file, band, result.error)) return result;
    // The importer's checks of a join, with its messages.
    if (parsed.empty()) {
      rec.band = band;
    } else {
      import::Result<bool> agreed = import::agree_with_first(file, name, parsed[0], files[0], allow_mixed);
      if (!agreed.ok) {
        result.error = agreed.error.message;
        return result;
      }
      // Usable where every file's band is: the narrowest, and none unless each states one.
      if (!band || !rec.band) rec.band.reset();
      else rec.band = import::FrequencyBand{std::max(rec.band->low_hz, band->low_hz),
                                            std::min(rec.band->high_hz, band->high_hz)};
      if (rec.band && !(rec.band->high_hz > rec.band->low_hz)) rec.band.reset();
    }
    parsed.push_back(std::move(file));
  }
  import::Result<std::string> checked = import::check_components(parsed, files, allow_mixed);
  if (!checked.ok) {
    result.error = checked.error.message;
    return result;
  }
  rec.mixed = checked.value;
  std::vector<std::vector<double>> comps;
  for (std::size_t k = 0; k < parsed.size(); ++k) {
    import::ParsedFile& r = parsed[k];
    if (k == 0) {
      rec.format = r.format;
      rec.dt = r.dt;
      rec.event = r.event;
      rec.station = r.station;
    }
    for (auto& c : r.components) {
      std::vector<double>& acc = c.acc;  // converted in place, then rounded to float
      import::convert_all(acc, r.unit, import::Unit::cm_s2);
      bool finite = true;
      for (double& x : acc) {
        const float f = static_cast<float>(x);
        finite &= std::isfinite(f);
        x = f;
      }
      if (!finite) {
        std::size_t i = 0;
        while (std::isfinite(acc[i])) ++i;
        result.error = files[k] + ": component " + c.name + ", sample " + std::to_string(i + 1) +
                       ": the value is too large for single precision";
        return result;
      }
      rec.names.push_back(c.name);
      rec.orientations.push_back(c.orientation);
      comps.push_back(std::move(acc));
    }
  }
  std::size_t n = comps.empty() ? 0 : comps[0].size();
  for (const auto& c : comps) n = std::min(n, c.size());
  bool uneven = false;
  for (const auto& c : comps) uneven |= c.size() != n;
  if (uneven) {
    std::string note = "the components have";
    for (std::size_t k = 0; k < comps.size(); ++k) note += (k ? ", " : " ") + std::to_string(comps[k].size());
    result.notes.push_back(note + " samples; all are cut to the shortest, " + std::to_string(n));
  }
  for (auto& c : comps) c.resize(n);
  if (n < 2) {
    result.error = files[0] + ": the record holds fewer than two samples";
    return result;
  }
  rec.acc = std::move(comps);
  result.ok = true;
  return result;
}

}  // namespace

LoadResult load_record(const std::vector<std::string>& files, bool allow_mixed) {
  auto parse_one = [&](std::size_t k, import::ParsedFile& file, std::optional<import::FrequencyBand>& band,
                       std::string& error) {
    const std::string& name = files[k];
    // Read once: the record layout is read in place by the program's
    // reader; the other formats are parsed whole, as rura-import parses them.
    FileBytes bytes;
    if (!read_bytes(name, bytes, error)) return false;
    const std::string_view head = bytes.text().substr(0, std::size_t{1} << 16);
    if (const std::string fault = import::line_end_fault(head); !fault.empty()) {
      error = name + ": " + fault;
      return false;
    }
    if (import::looks_like_record_layout(head))
      return record_layout_file(name, import::parse_record_layout(bytes.text()), file, error);
    return other_file(name, std::string(bytes.text()), file, band, error);
  };
  return join_files(
      files, allow_mixed, [](const std::string& a, const std::string& b) { return os::same_file(a.c_str(), b.c_str()); },
      parse_one);
}

LoadResult load_record_texts(const std::vector<RecordText>& texts, bool allow_mixed) {
  std::vector<std::string> files;
  for (const auto& t : texts) files.push_back(t.name);
  auto parse_one = [&](std::size_t k, import::ParsedFile& file, std::optional<import::FrequencyBand>& band,
                       std::string& error) {
    const std::string& name = texts[k].name;
    const std::string_view content = texts[k].content;
    if (const std::string fault = import::line_end_fault(content); !fault.empty()) {
      error = name + ": " + fault;
      return false;
    }
    if (import::looks_like_record_layout(content))
      return record_layout_file(name, import::parse_record_layout(content), file, error);
    return other_file(name, texts[k].content, file, band, error);
  };
  return join_files(files, allow_mixed, [](const std::string& a, const std::string& b) { return a == b; },
                    parse_one);
}

}  // namespace rura::spectra_cli
