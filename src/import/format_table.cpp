#include "import/format_table.h"

#include <array>

#include "import/cosmos_v2.h"
#include "import/csmip_v2.h"
#include "import/esm_ascii.h"
#include "import/geonet_v2a.h"
#include "import/knet_ascii.h"
#include "import/peer_at2.h"
#include "import/record_layout_format.h"
#include "import/usgs_smc.h"

namespace rura::import {
namespace {

constexpr std::array kFormats = {
    FileFormat{"peer", "", "PEER", "PEER NGA AT2", Recognition::loose, looks_like_peer_at2, parse_peer_at2},
    FileFormat{"knet", "kiknet", "K-NET", "K-NET ASCII", Recognition::exact, looks_like_knet_ascii,
               parse_knet_ascii},
    FileFormat{"cosmos", "", "COSMOS", "COSMOS V2", Recognition::exact, looks_like_cosmos_v2, parse_cosmos_v2},
    // Fixed keys on the first two lines.
    FileFormat{"esm", "", "ESM", "ESM ASCII", Recognition::exact, looks_like_esm_ascii, parse_esm_ascii},
    // Words in the first line: the title's "accelerogram" and "GNS Science".
    FileFormat{"geonet", "", "GeoNet", "GeoNet V2A", Recognition::loose, looks_like_geonet_v2a, parse_geonet_v2a},
    // A title ("Corrected accelerogram") that is neither COSMOS's nor GeoNet's.
    FileFormat{"csmip", "", "CSMIP", "CSMIP V2", Recognition::loose, looks_like_csmip_v2, parse_csmip_v2},
    // A number and a word ("2 CORRECTED ACCELEROGRAM") on the first line.
    FileFormat{"smc", "", "SMC", "USGS SMC", Recognition::loose, looks_like_usgs_smc, parse_usgs_smc},
    // The program's own layout: a quote opens the first header value. Last,
    // so that the lists of database formats end before it.
    FileFormat{kRecordName, "", "record", "record", Recognition::exact, looks_like_record_layout,
               parse_record_layout},
};

// The database formats: every row but the layout's own.
std::span<const FileFormat> database_formats() { return std::span<const FileFormat>(kFormats).first(kFormats.size() - 1); }

// "a, b or c" of the items.
template <class Item>
std::string listed(std::span<const Item> items, std::string_view (*text)(const Item&), std::string_view last) {
  std::string s;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) s += (last.empty() && k + 1 == items.size()) ? " or " : ", ";
    s += text(items[k]);
  }
  if (!last.empty()) s += std::string(" or ") + std::string(last);
  return s;
}

}  // namespace

std::span<const FileFormat> file_formats() { return kFormats; }

const FileFormat* format_named(std::string_view name) {
  for (const FileFormat& f : kFormats)
    if (name == f.name || (!f.alias.empty() && name == f.alias)) return &f;
  return nullptr;
}

const FileFormat* recognise(std::string_view content) {
  for (Recognition pass : {Recognition::exact, Recognition::loose})
    for (const FileFormat& f : kFormats)
      if (f.recognition == pass && f.looks_like(content)) return &f;
  return nullptr;
}

std::string format_names() {
  return listed<FileFormat>(kFormats, [](const FileFormat& f) { return f.name; }, kColumnsName);
}

std::string format_labels() {
  return listed<FileFormat>(database_formats(), [](const FileFormat& f) { return f.label; }, "");
}

}  // namespace rura::import
