#include "files/Folders.h"

#include <algorithm>
#include <cstddef>

#include "core/Parallel.h"
#include "files/Handle.h"
#include "files/Paths.h"

namespace zkrsum {

namespace {

// ntdll's listing of a folder, which tells each entry's change time.
struct IoStatus {
    LONG status;
    ULONG_PTR information;
};
struct DirectoryInformation {  // FILE_DIRECTORY_INFORMATION
    ULONG next;
    ULONG index;
    LARGE_INTEGER created, accessed, written, changed, size, allocated;
    ULONG attributes;
    ULONG nameBytes;
    WCHAR name[1];
};
using QueryDirectory = LONG(WINAPI*)(HANDLE, HANDLE, void*, void*, IoStatus*, void*, ULONG, int, BOOLEAN, void*,
                                     BOOLEAN);
const int kDirectoryInformation = 1;
const LONG kNoMoreFiles = static_cast<LONG>(0x80000006);

std::uint64_t Ticks(const LARGE_INTEGER& time)
{
    return static_cast<std::uint64_t>(time.QuadPart);
}

// False when the system has no such listing (Windows 9x) or it fails at the start.
bool ListWithChanges(const std::string& folder, const std::function<void(const FolderEntry&)>& each)
{
    static const QueryDirectory query = [] {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        FARPROC found = ntdll ? GetProcAddress(ntdll, "NtQueryDirectoryFile") : nullptr;
        return reinterpret_cast<QueryDirectory>(reinterpret_cast<void (*)()>(found));
    }();
    if (!query)
        return false;
    FileHandle directory(CreateFileA(folder.c_str(), FILE_LIST_DIRECTORY,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (directory.get() == INVALID_HANDLE_VALUE)
        return false;
    std::vector<ULONGLONG> buffer(8192);  // 64 KB, aligned for the records
    bool first = true;
    for (;;) {
        IoStatus io = {};
        LONG status = query(directory.get(), nullptr, nullptr, nullptr, &io, buffer.data(),
                            static_cast<ULONG>(buffer.size() * sizeof buffer[0]), kDirectoryInformation, FALSE,
                            nullptr, first);
        if (status == kNoMoreFiles)
            return true;
        if (status < 0)
            return !first;
        first = false;
        const char* at = reinterpret_cast<const char*>(buffer.data());
        const char* end = at + std::min<size_t>(io.information, buffer.size() * sizeof buffer[0]);
        while (at + offsetof(DirectoryInformation, name) <= end) {
            const auto* info = reinterpret_cast<const DirectoryInformation*>(at);
            int chars = static_cast<int>(info->nameBytes / sizeof(WCHAR));
            char name[MAX_PATH * 2 + 1];
            int n = chars > 0 && reinterpret_cast<const char*>(info->name + chars) <= end
                        ? WideCharToMultiByte(CP_ACP, 0, info->name, chars, name, sizeof name - 1, nullptr, nullptr)
                        : 0;
            FolderEntry entry;
            entry.name.assign(name, n > 0 ? n : 0);
            if (n > 0 && entry.name != "." && entry.name != "..") {
                entry.attributes = info->attributes;
                entry.size = Ticks(info->size);
                entry.written = Ticks(info->written);
                entry.changed = Ticks(info->changed);
                each(entry);
            }
            if (!info->next)
                break;
            at += info->next;
        }
    }
}

}  // namespace

bool ListFolder(const std::string& folder, const std::function<void(const FolderEntry&)>& each)
{
    if (ListWithChanges(folder, each))
        return true;
    WIN32_FIND_DATAA found;
    FindHandle search(FindFirstFileA(JoinPath(folder, "*").c_str(), &found));
    if (search.get() == INVALID_HANDLE_VALUE)
        return false;
    do {
        FolderEntry entry;
        entry.name = found.cFileName;
        if (entry.name == "." || entry.name == "..")
            continue;
        entry.attributes = found.dwFileAttributes;
        entry.size = (std::uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        entry.written =
            (std::uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
        each(entry);
    } while (FindNextFileA(search.get(), &found));
    return true;
}

std::vector<std::vector<FolderEntry>> ListFolders(const std::vector<std::string>& folders)
{
    std::vector<std::vector<FolderEntry>> lists(folders.size());
    ParallelFor(folders.size(), [&](size_t i) {
        ListFolder(folders[i], [&lists, i](const FolderEntry& entry) { lists[i].push_back(entry); });
    });
    return lists;
}

namespace {

// A folder that is no link, and what is in it.
bool RemoveInside(const std::string& folder)
{
    // An empty one (as the commit leaves many) goes at once.
    if (RemoveDirectoryA(folder.c_str()))
        return true;
    WIN32_FIND_DATAA found;
    {
        FindHandle search(FindFirstFileA((folder + "\\*").c_str(), &found));
        if (search.get() != INVALID_HANDLE_VALUE) {
            do {
                std::string name = found.cFileName;
                if (name == "." || name == ".." || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    continue;
                std::string path = folder + "\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveInside(path);
                else
                    DeleteFileA(path.c_str());
            } while (FindNextFileA(search.get(), &found));
        }
    }
    return RemoveDirectoryA(folder.c_str()) != 0;
}

}  // namespace

bool RemoveTree(const std::string& folder)
{
    // A link is never followed, nor removed: what it leads to is not ours.
    if (IsLink(GetFileAttributesA(folder.c_str())))
        return false;
    return RemoveInside(folder);
}

}  // namespace zkrsum
