// The system's handles, owned, and the plain file calls built on them:
// disk files told from devices, a file's pointer beyond 4 GB, bytes
// written whole, a small file read whole, whether a name is a link or
// held open by another program.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace zkrsum {

// Whether the last part of path names a device (CON, PRN, AUX, NUL, COM1
// to COM9, LPT1 to LPT9, with or without an extension): Windows opens the
// device whatever folder the name stands in, and reading it may never end.
bool IsDeviceName(const std::string& path);

// The error a file reader gives for a name that opens no disk file.
const DWORD kNotADiskFile = ERROR_BAD_DEVICE;

// Opens a file for reading, shared for writing too (a report may be read
// while the collector still appends to it); refuses, with kNotADiskFile,
// whatever opens as a device or pipe.  INVALID_HANDLE_VALUE on failure,
// with the error in *error.
HANDLE OpenDiskFile(const std::string& path, DWORD* error);
// Moves a file's pointer to a byte offset from its start (beyond 4 GB too).
bool SeekTo(HANDLE file, std::uint64_t offset);

// Owns a handle of the system that Close closes: files (CloseHandle) and
// searches (FindClose).
template <BOOL(WINAPI* Close)(HANDLE)>
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE h = INVALID_HANDLE_VALUE) : h(h) {}
    ~OwnedHandle()
    {
        if (h != INVALID_HANDLE_VALUE)
            Close(h);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE get() const { return h; }

private:
    HANDLE h;
};
using FileHandle = OwnedHandle<CloseHandle>;
using FindHandle = OwnedHandle<FindClose>;

// Writes all bytes at the file's pointer; false when a write fails (the
// system's error then in GetLastError) or writes nothing.
bool WriteWhole(HANDLE handle, const std::string& bytes);

// A small file of ZKRSum's own read whole (a journal, a record): false
// when it is a link or a folder, cannot be read, or is larger than limit.
bool ReadWholeFile(const std::string& path, DWORD limit, std::string* bytes);

// Whether attributes are a link's (a junction or a symbolic link: a
// reparse point; Windows 9x has none).
bool IsLink(DWORD attributes);
// Whether another program holds the file open (an open refused for sharing).
bool HeldOpen(const std::string& path);

}  // namespace zkrsum
