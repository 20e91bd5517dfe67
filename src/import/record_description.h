// What `rura-import --describe` prints: the record some files make together,
// as JSON for the scripts and the page, so that none of them reads a header
// or a format itself. One object:
//   {"format":"CSMIP V2","files":["CE58667.V2"],"event":"...","station":"58667",
//    "origin":"...","title":"","station_name":"Concord - Clayton & Ellis",
//    "latitude":37.973,"longitude":-122.038,"magnitude":null,"magnitude_type":"",
//    "dt":0.01,"samples":7500,"duration":74.99,"unit":"cm/s2",
//    "components":[
//      {"number":1,"name":"H1","direction":"horizontal","azimuth":null,"present":true},
//      {"number":2,"name":"Up","direction":"vertical","azimuth":null,"present":true},
//      {"number":3,"name":"H2","direction":"horizontal","azimuth":null,"present":true}],
//    "horizontals":[1,3]}
// Always the layout's three components: those the files do not hold have
// "present": false (the layout writes zeros there), an empty name and an
// unknown direction. "azimuth" is degrees clockwise from north in [0, 360)
// or null; "sensor" ("surface", "borehole") is there only for a station with
// two sensors; "horizontals" the default pair (numbers from 1) or null;
// "title" a record's first header value, empty for the other formats;
// "station_name" the station's name as the files state it (K-NET's and
// PEER's are the code) or ""; "latitude", "longitude" the station's, in
// degrees, north and east positive, or null; "magnitude" the event's, or
// null, with "magnitude_type" as the file names it ("Mw", "ML", "M") or "".
// Keys may be added, never renamed.
#pragma once

#include <string>
#include <vector>

#include "import/import_record.h"

namespace rura::import {

// `files` as named on the command line.
std::string describe_json(const ImportedRecord& record, const std::vector<std::string>& files);

// "a\"b\n" -> "\"a\\\"b\\n\"": a JSON string of UTF-8 text (control
// characters escaped, other UTF-8 as it is); a byte that is not UTF-8 is
// written as its printable escape: "n\xe9w" -> "\"n\\\\xe9w\"".
std::string json_string(const std::string& text);

}  // namespace rura::import
