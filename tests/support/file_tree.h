// Directory trees for the listing tests, described by a table and made with
// the platform's own calls: names, sizes, attributes and time stamps.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct TreeEntry {
    // Relative to the root, "\" between names; ends in "\" for a directory.
    std::string path;
    // Bytes of a file (made sparse past a few megabytes).
    unsigned long long size = 0;
    // Set after the times, FILE_ATTRIBUTE_NORMAL for none.
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
};

// A local calendar time as the file time the system stores.
FILETIME LocalTimeStamp(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second);

// Sets the last-write and last-access time of a file or directory.
bool SetTimeStamps(const std::string& path, const FILETIME& written, const FILETIME& accessed);

// Makes every entry under root (parents first), then gives each entry,
// directories included, the last-write time written and the last-access
// time accessed.  False, with the failing path in *failed, when any call
// failed.
bool BuildTree(const std::string& root, const std::vector<TreeEntry>& entries, const FILETIME& written,
               const FILETIME& accessed, std::string* failed = nullptr);
