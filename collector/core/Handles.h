// Owners of system handles, closed when they go out of scope.
#pragma once
#include <windows.h>

namespace zkr {

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(HANDLE h) : handle(h) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool valid() const { return handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle; }
    void Reset(HANDLE h)
    {
        Close();
        handle = h;
    }
    // Closes now; false when the system reported an error.
    bool Close()
    {
        if (!valid())
            return true;
        BOOL ok = CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        return ok != FALSE;
    }

private:
    HANDLE handle = INVALID_HANDLE_VALUE;
};

class FindHandle {
public:
    explicit FindHandle(HANDLE h) : handle(h) {}
    ~FindHandle() { if (valid()) FindClose(handle); }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    bool valid() const { return handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle; }

private:
    HANDLE handle;
};

}  // namespace zkr
