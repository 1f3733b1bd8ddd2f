/*
 * Builds a tree of real files and folders for tests, with chosen sizes, times and attributes.
 * BuildTree goes over the entries three times: it creates them, stamps their times from the last
 * entry to the first, and sets the attributes. A folder must be listed before what lies in it,
 * since a missing parent is not created. The first failure stops the work, hands back the path and
 * leaves what was already made on the disk.
 */
#include "file_tree.h"

namespace {

// Files up to and including 1 MiB are filled with real bytes; larger ones only get their length.
const unsigned long long kWrittenOut = 1 << 20;

bool MakeFile(const std::string& path, unsigned long long size)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    if (size <= kWrittenOut) {
        std::string bytes(static_cast<size_t>(size), 'z');
        DWORD written = 0;
        ok = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                               written == bytes.size());
    } else {
        // A hole up to the size: the file system keeps no data for it.
        LONG high = static_cast<LONG>(size >> 32);
        // The size is split into two halves: 5 GiB is high 1 and low 0x40000000. A low half of
        // 0xFFFFFFFF looks like the error value, so GetLastError has to decide.
        ok = SetFilePointer(file, static_cast<LONG>(size & 0xFFFFFFFFu), &high, FILE_BEGIN) !=
                 INVALID_SET_FILE_POINTER ||
             GetLastError() == NO_ERROR;
        ok = ok && SetEndOfFile(file);
    }
    // CloseHandle comes first so that the file is closed even when ok is already false.
    return CloseHandle(file) && ok;
}

}  // namespace

bool SetTimeStamps(const std::string& path, const FILETIME& written, const FILETIME& accessed)
{
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder could not be opened here.
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = SetFileTime(h, &written, &accessed, &written) != FALSE;
    return CloseHandle(h) && ok;
}

FILETIME LocalTimeStamp(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME local = {};
    local.wYear = year;
    local.wMonth = month;
    local.wDay = day;
    local.wHour = hour;
    local.wMinute = minute;
    local.wSecond = second;
    FILETIME localTime = {}, utc = {};
    SystemTimeToFileTime(&local, &localTime);
    LocalFileTimeToFileTime(&localTime, &utc);
    return utc;
}

bool BuildTree(const std::string& root, const std::vector<TreeEntry>& entries, const FILETIME& written,
               const FILETIME& accessed, std::string* failed)
{
    auto fail = [failed](const std::string& path) {
        if (failed)
            *failed = path;
        return false;
    };
    for (const TreeEntry& entry : entries) {
        std::string path = root + "\\" + entry.path;
        // A trailing backslash marks a folder; it is cut off before the path is used.
        bool directory = !path.empty() && path.back() == '\\';
        if (directory) {
            path.pop_back();
            if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                return fail(path);
        } else if (!MakeFile(path, entry.size)) {
            return fail(path);
        }
    }
    // Times last, children before parents: making a child touches its parent.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        std::string path = root + "\\" + entry->path;
        if (path.back() == '\\')
            path.pop_back();
        if (!SetTimeStamps(path, written, accessed))
            return fail(path);
    }
    for (const TreeEntry& entry : entries) {
        std::string path = root + "\\" + entry.path;
        if (path.back() == '\\')
            path.pop_back();
        if (entry.attributes != FILE_ATTRIBUTE_NORMAL && !SetFileAttributesA(path.c_str(), entry.attributes))
            return fail(path);
    }
    return true;
}
