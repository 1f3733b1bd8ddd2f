// One name for each file and folder the command line names, whatever its
// spelling (case, "/" or "\", a trailing separator, relative or absolute,
// an 8.3 alias), so that no report is read twice.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace zkrsum {

// The path as the system names it: full (GetFullPathName, "/" read as
// "\"), each part by its long name.  As given when the system cannot
// make it full; the parts that do not exist as given.
std::string FullLongPath(const std::string& path);
// The long names found part by part (FindFirstFile): how FullLongPath
// works where the system has no GetLongPathNameA (Windows 95, NT 4.0).
std::string LongPathByParts(const std::string& fullPath);
// The key two spellings of one path share: its full long path with ASCII
// letters upper-cased (file names compare so), without a trailing
// separator but a root's.
std::string PathKey(const std::string& path);
// A system call's string in a buffer that grows to the length the call
// asks for (GetFullPathNameA, GetEnvironmentVariableA …: call(buffer, size)
// returns the length, or the size needed); empty when the call fails.
template <typename Call>
std::string Grown(Call call)
{
    std::vector<char> buffer(MAX_PATH);
    for (int tries = 0; tries < 3; ++tries) {
        DWORD n = call(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return std::string();
        if (n < buffer.size())
            return std::string(buffer.data(), n);
        buffer.resize(n + 1);
    }
    return std::string();
}

// The file name in the folder ("." or "" for the current one).
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace zkrsum
