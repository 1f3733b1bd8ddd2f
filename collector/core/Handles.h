// Owners of system handles, closed when they go out of scope.
#pragma once
#include <windows.h>
#include <shlobj.h>

namespace zkr {

// A handle and its closing call, closed when it goes out of scope.  Kind
// gives the handle type, the value that stands for none, which values are
// handles, and the call that closes one.
template <typename Kind>
class Owned {
public:
    using Handle = typename Kind::Handle;
    Owned() = default;
    explicit Owned(Handle h) : handle(h) {}
    ~Owned() { Close(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    bool valid() const { return Kind::Valid(handle); }
    Handle get() const { return handle; }
    void Reset(Handle h)
    {
        Close();
        handle = h;
    }
    // Closes now; false when the system reported an error.
    bool Close()
    {
        if (!valid())
            return true;
        bool ok = Kind::Close(handle);
        handle = Kind::None();
        return ok;
    }

private:
    Handle handle = Kind::None();
};

// A file's, a process's, a thread's handle.  The calls that make them report
// failure with INVALID_HANDLE_VALUE (files) or null (the others): neither is
// a handle to close.
struct KernelKind {
    using Handle = HANDLE;
    static Handle None() { return INVALID_HANDLE_VALUE; }
    static bool Valid(Handle h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static bool Close(Handle h) { return CloseHandle(h) != FALSE; }
};
using KernelHandle = Owned<KernelKind>;

// A search of FindFirstFileA.
struct FindKind {
    using Handle = HANDLE;
    static Handle None() { return INVALID_HANDLE_VALUE; }
    static bool Valid(Handle h) { return h != INVALID_HANDLE_VALUE; }
    static bool Close(Handle h) { return FindClose(h) != FALSE; }
};
using FindHandle = Owned<FindKind>;

// A font of CreateFontIndirectA.
struct FontKind {
    using Handle = HFONT;
    static Handle None() { return nullptr; }
    static bool Valid(Handle h) { return h != nullptr; }
    static bool Close(Handle h) { return DeleteObject(h) != FALSE; }
};
using FontHandle = Owned<FontKind>;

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
