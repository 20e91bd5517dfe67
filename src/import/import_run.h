// The rura-import command: options, the import (import_record.h), and
// writing one record. Everything but the process itself, so that tests can
// run it with their own streams.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace rura::import {

// Exit statuses.
constexpr int kDone = 0;
constexpr int kBadInput = 1;
constexpr int kBadUsage = 2;

// args: the command-line arguments without the program name.
int run_import(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace rura::import
