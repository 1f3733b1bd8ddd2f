// Owners of system handles, released when they go out of scope: one owner
// for every kind, told by a small traits type how its kind is released and
// which value owns nothing.
#pragma once
#include <windows.h>

namespace zkrset {

template <class H, class Traits>
class Owned {
public:
    Owned() = default;
    explicit Owned(H h) : handle(h) {}
    ~Owned() { Close(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    H get() const { return handle; }
    bool valid() const { return handle != Traits::None(); }
    explicit operator bool() const { return valid(); }
    // Releases what is owned and takes h.
    void Reset(H h = Traits::None())
    {
        Close();
        handle = h;
    }
    // Releases now; false when the system reported an error.
    bool Close()
    {
        bool ok = !valid() || Traits::Release(handle);
        handle = Traits::None();
        return ok;
    }

private:
    H handle = Traits::None();
};

struct FileTraits {
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
    static bool Release(HANDLE h) { return CloseHandle(h) != FALSE; }
};

template <class H>
struct GdiTraits {
    static H None() { return nullptr; }
    static bool Release(H h) { return DeleteObject(h) != FALSE; }
};

// The predefined root keys (HKEY_CLASSES_ROOT to HKEY_DYN_DATA and their
// newer kin share the top bit) are never closed.
struct KeyTraits {
    static HKEY None() { return nullptr; }
    static bool Release(HKEY key)
    {
        bool predefined = (reinterpret_cast<ULONG_PTR>(key) & 0x80000000u) != 0;
        return predefined || RegCloseKey(key) == ERROR_SUCCESS;
    }
};

// A file handle closed with its owner.
using FileHandle = Owned<HANDLE, FileTraits>;
// A GDI object (font, brush) deleted with its owner.
template <class H>
using GdiObject = Owned<H, GdiTraits<H>>;
// An open registry key, closed with its owner.
using RegKey = Owned<HKEY, KeyTraits>;

}  // namespace zkrset
