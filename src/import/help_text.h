// The help of the commands, where it lists what a table holds (formats,
// units, periods): the option's text wrapped under its column, so that the
// list comes from the table and not from a copy of it.
#pragma once

#include <string>
#include <string_view>

namespace rura::import {

// "  --format F          peer, knet, ...\n                      columns\n":
// `option` padded to `column` characters, then `text` wrapped at blanks to
// lines of at most `width`, each later line indented to `column`.
std::string help_option(std::string_view option, std::string_view text, std::size_t column,
                        std::size_t width = 78);

}  // namespace rura::import
