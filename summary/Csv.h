// CSV as Excel on Japanese Windows reads it: Shift-JIS bytes as they are,
// CR LF after each row, a field quoted when it holds a comma, a double
// quote or a line end, with its double quotes doubled.
#pragma once
#include <string>
#include <vector>

// The field as it stands in a row.  A field that Excel would take for a
// formula (beginning with = + - @, or a tab or CR before one) gets a
// leading apostrophe, so that a name from a user's machine cannot run a
// command on the administrator's.
std::string CsvField(const std::string& value);
// The fields joined with commas, and CR LF.
std::string CsvRow(const std::vector<std::string>& fields);
