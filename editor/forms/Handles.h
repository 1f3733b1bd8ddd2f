// Owners of system handles, released when they go out of scope.
#pragma once
#include <windows.h>

namespace zkrset {

// A GDI object (font, brush) deleted with its owner.
template <class H>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(H h) : handle(h) {}
    ~GdiObject() { Reset(); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    H get() const { return handle; }
    void Reset(H h = nullptr)
    {
        if (handle)
            DeleteObject(handle);
        handle = h;
    }

private:
    H handle = nullptr;
};

// A file handle closed with its owner.
class FileHandle {
public:
    explicit FileHandle(HANDLE h) : handle(h) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool valid() const { return handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle; }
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
    HANDLE handle;
};

}  // namespace zkrset
