// CSV as Excel on Japanese Windows reads it: Shift-JIS bytes as they are,
// CR LF after each row, a field quoted when it holds a comma, a double
// quote or a line end, with its double quotes doubled.
#pragma once
#include <string>
#include <vector>

#include "core/Text.h"  // kCellLimit

namespace zkrsum {

// The field as it stands in a row.  A field that Excel would take for a
// formula (beginning with = + - @, or a tab or CR before one) gets a
// leading apostrophe, so that a name from a user's machine cannot run a
// command on the administrator's; a whole negative number ("-3") stays a
// number.  Bytes that are no Shift-JIS character
// become "?".  A value of more than kCellLimit characters is cut there, on
// a character boundary, and *cut is set.
std::string CsvField(const std::string& value, bool* cut = nullptr);
// The fields joined with commas, and CR LF; *cutColumn is the index of the
// first field that was cut, or -1.
std::string CsvRow(const std::vector<std::string>& fields, int* cutColumn = nullptr);
// The same row appended to out.
void AppendCsvRow(std::string* out, const std::vector<std::string>& fields, int* cutColumn = nullptr);

}  // namespace zkrsum
