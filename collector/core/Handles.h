// Owners of system handles, closed when they go out of scope.
#pragma once
#include <windows.h>
#include <shlobj.h>

namespace zkr {

// A handle that CloseHandle closes: a file's, a process's, a thread's.  The
// calls that make them report failure with INVALID_HANDLE_VALUE (files) or
// null (the others): neither is a handle to close.
class KernelHandle {
public:
    KernelHandle() = default;
    explicit KernelHandle(HANDLE h) : handle(h) {}
    ~KernelHandle() { Close(); }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;

    bool valid() const { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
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

// A font, deleted when it goes out of scope unless Delete came first.
class FontHandle {
public:
    FontHandle() = default;
    ~FontHandle() { Delete(); }
    FontHandle(const FontHandle&) = delete;
    FontHandle& operator=(const FontHandle&) = delete;

    HFONT get() const { return font; }
    void Reset(HFONT f)
    {
        Delete();
        font = f;
    }
    // Deletes now; false when the system reported an error.
    bool Delete()
    {
        if (!font)
            return true;
        BOOL ok = DeleteObject(font);
        font = nullptr;
        return ok != FALSE;
    }

private:
    HFONT font = nullptr;
};

// An item list the shell returned, freed with the shell's allocator, or with
// the COM task allocator when none was obtained, rather than leaked.
class ShellItemList {
public:
    explicit ShellItemList(IMalloc* allocator) : allocator(allocator) {}
    ~ShellItemList()
    {
        if (!items)
            return;
        if (allocator)
            allocator->Free(items);
        else
            CoTaskMemFree(items);
    }
    ShellItemList(const ShellItemList&) = delete;
    ShellItemList& operator=(const ShellItemList&) = delete;

    LPITEMIDLIST get() const { return items; }
    // Where the shell call puts the list.
    LPITEMIDLIST* out() { return &items; }

private:
    IMalloc* allocator;
    LPITEMIDLIST items = nullptr;
};

}  // namespace zkr
