#include "files/Paths.h"

#include <windows.h>

#include <vector>

#include "core/Text.h"
#include "files/Handle.h"

namespace zkrsum {

namespace {

using GetLongPathNameFn = DWORD(WINAPI*)(LPCSTR, LPSTR, DWORD);

// Windows 98 and 2000 have it, Windows 95 and NT 4.0 not.
GetLongPathNameFn SystemLongPath()
{
    static const GetLongPathNameFn function = reinterpret_cast<GetLongPathNameFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetLongPathNameA")));
    return function;
}

// Where the parts below the root begin: after "C:\" or "\\server\share\";
// 0 when the path has no root of either kind.
size_t RootLength(const std::string& path)
{
    if (path.size() >= 3 && path[1] == ':' && path[2] == '\\')
        return 3;
    if (path.compare(0, 2, "\\\\") != 0)
        return 0;
    int separators = 0;
    for (size_t i = 2; i < path.size(); ++i) {
        if (text::IsLeadByte(static_cast<unsigned char>(path[i])))
            ++i;
        else if (path[i] == '\\' && ++separators == 2)
            return i + 1;
    }
    return path.size();
}

// The end of the part that starts at `from`: the next "\" that is no
// second byte of a double-byte character, or the end.
size_t PartEnd(const std::string& path, size_t from)
{
    for (size_t i = from; i < path.size(); ++i) {
        if (text::IsLeadByte(static_cast<unsigned char>(path[i])))
            ++i;
        else if (path[i] == '\\')
            return i;
    }
    return path.size();
}

}  // namespace

std::string LongPathByParts(const std::string& fullPath)
{
    size_t at = RootLength(fullPath);
    if (at == 0)
        return fullPath;
    std::string longPath = fullPath.substr(0, at);
    while (at < fullPath.size()) {
        size_t end = PartEnd(fullPath, at);
        std::string part = fullPath.substr(at, end - at);
        WIN32_FIND_DATAA found;
        // A part with a wildcard would find another name: it is kept as it is.
        FindHandle search(part.find_first_of("*?") == std::string::npos
                              ? FindFirstFileA((longPath + part).c_str(), &found)
                              : INVALID_HANDLE_VALUE);
        if (search.get() == INVALID_HANDLE_VALUE)
            return longPath + fullPath.substr(at);  // the rest does not exist: as given
        longPath += found.cFileName;
        if (end < fullPath.size())
            longPath += '\\';
        at = end + 1;
    }
    return longPath;
}

std::string FullLongPath(const std::string& path)
{
    std::string given = path;
    for (char& c : given)
        if (c == '/')
            c = '\\';  // 0x2F is never the second byte of a double-byte character
    std::string full = Grown([&](char* buffer, DWORD size) {
        return GetFullPathNameA(given.c_str(), size, buffer, nullptr);
    });
    if (full.empty())
        return given;
    GetLongPathNameFn system = SystemLongPath();
    if (!system)
        return LongPathByParts(full);
    std::string longPath = Grown([&](char* buffer, DWORD size) { return system(full.c_str(), buffer, size); });
    return longPath.empty() ? full : longPath;
}

std::string PathKey(const std::string& path)
{
    std::string key = text::NameKey(FullLongPath(path));
    // "C:\" keeps its separator; "C:\reports\" and "\\server\share\" do not.
    while (key.size() > 2 && !(key.size() == 3 && key[1] == ':') && text::EndsWithText(key, "\\"))
        key.pop_back();
    return key;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder == ".")
        return name;
    if (text::EndsWithText(folder, "\\") || text::EndsWithText(folder, "/") ||
        (folder.size() == 2 && folder[1] == ':'))
        return folder + name;
    return folder + "\\" + name;
}

}  // namespace zkrsum
