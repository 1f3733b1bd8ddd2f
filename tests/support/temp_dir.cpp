/*
 * Makes a uniquely named directory when a TempDir is constructed and deletes it, contents first,
 * when the object is destroyed.
 */
#include "temp_dir.h"

#include <windows.h>

#include <cstdio>

TempDir::TempDir()
{
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    static int serial = 0;
    char name[MAX_PATH];
    // GetTempPathA ends its result with a backslash, so none is added here. The process id
    // separates test programs running at once and the counter separates directories within one:
    // process 412 makes zkrtest-412-1, then zkrtest-412-2.
    snprintf(name, sizeof name, "%szkrtest-%lu-%d", base, GetCurrentProcessId(), ++serial);
    CreateDirectoryA(name, nullptr);
    dir = name;
}

namespace {

// Removes a directory with everything in it; a link to a directory goes
// as the link alone.
void RemoveTree(const std::string& dir)
{
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string f = dir + "\\" + name;
            // DeleteFileA refuses a read-only file, so the attributes are reset first; the
            // branches below still use those the search returned.
            SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA(f.c_str());
            else if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                RemoveDirectoryA(f.c_str());
            else
                RemoveTree(f);
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
}

}  // namespace

TempDir::~TempDir() { RemoveTree(dir); }

std::string TempDir::Write(const char* name, const std::string& bytes) const
{
    std::string path = File(name);
    WriteFileBytes(path, bytes);
    return path;
}
