// A file's lines counted without keeping them.
#pragma once
#include <string>

namespace zkrsum {

// The number of lines of a file (its rows, for a table), or -1 when it
// cannot be read.
long CountLines(const std::string& path);

}  // namespace zkrsum
