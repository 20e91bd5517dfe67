// Delimited columns: a spreadsheet or text export with one sample a line.
#pragma once

#include <string_view>
#include <vector>

#include "import/imported_record.h"

namespace rura::import {

struct ColumnOptions {
  double dt = 0;                // > 0: no time column, this step (--dt)
  std::vector<int> columns;     // 1-based acceleration columns (--columns); empty: the default
  bool decimal_comma = false;   // "0,25" is a quarter; the comma no longer separates
  Unit unit = Unit::cm_s2;      // the columns' unit
};

// Fields are separated by blanks, tabs, a comma or a semicolon (not the
// comma with decimal_comma). Lines before the first line of numbers are
// titles; the last of them, when it has one name per column, names the
// components. Blank lines are skipped; a UTF-8 byte-order mark and CR LF
// line ends are accepted.
// Default columns: with a time column, time is column 1 and the next one
// to three columns are the components; with dt, columns 1 to 3.
// The step of a time column is (last time - first time) / (n - 1), rounded
// to 12 significant digits ("0.01" stays 0.01); a time that strays from
// the regular grid by more than a thousandth of a step is an error.
// "t;a\n0;1,5\n0,01;2\n" with decimal_comma -> component "a": 1.5 2, dt 0.01.
ParseResult parse_delimited_columns(std::string_view content, const ColumnOptions& options);

// Whether `error` (of parse_delimited_columns) says the lines of numbers
// differ in width, decimal commas aside: the file is not a table of columns
// at all, rather than a table with a fault in it.
// {12, "holds 15 columns, the first line of numbers 16"} -> true
bool is_width_mismatch(const ImportError& error);

}  // namespace rura::import
