// A folder's entries, listed with the times the system tells, and a
// folder removed with all in it, never through a link.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zkrsum {

// An entry of a folder as its listing gives it: the name, attributes,
// size, last write and, where the system tells it (Windows NT), the time
// of its last change (FILETIME; 0 where not told), which moves on at any
// change to the file and which SetFileTime cannot set back.
struct FolderEntry {
    std::string name;
    DWORD attributes = 0;
    std::uint64_t size = 0;
    std::uint64_t written = 0;
    std::uint64_t changed = 0;
};
// Calls each for every entry of the folder but "." and ".."; false when
// the folder cannot be listed.
bool ListFolder(const std::string& folder, const std::function<void(const FolderEntry&)>& each);
// The entries of each folder (as ListFolder gives them), the folders
// listed on a few threads: the system looks at each file of a folder as
// it lists it, and the threads overlap those looks.
std::vector<std::vector<FolderEntry>> ListFolders(const std::vector<std::string>& folders);

// Removes a folder and everything in it; false when something stays.  A
// link in it, or the folder itself a link, is neither followed nor removed.
bool RemoveTree(const std::string& folder);

}  // namespace zkrsum
