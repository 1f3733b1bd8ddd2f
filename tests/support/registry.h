// Registry fixtures of the tests: values set by key path, keys deleted with
// everything under them, and a scratch key for one test.
#pragma once
#include <windows.h>

#include <string>

namespace registry {

// Sets a value of root\key, making the key when it is missing; the data are
// exactly the size bytes given.  view adds a WOW64 registry view.
inline LONG SetValue(HKEY root, const std::string& key, const char* name, DWORD type, const void* data,
                     DWORD size, REGSAM view = 0)
{
    HKEY k = nullptr;
    LONG made = RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &k, nullptr);
    if (made != ERROR_SUCCESS)
        return made;
    LONG set = RegSetValueExA(k, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(k);
    return set;
}

// A REG_SZ value, its terminator included.
inline LONG SetText(HKEY root, const std::string& key, const char* name, const std::string& text,
                    REGSAM view = 0)
{
    return SetValue(root, key, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1), view);
}

// Deletes parent\name and every key under it: NT deletes only keys without
// sub-keys.
inline void DeleteTree(HKEY parent, const std::string& name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    std::string child(1024, '\0');
    DWORD size = static_cast<DWORD>(child.size());
    while (RegEnumKeyExA(key, 0, &child[0], &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        DeleteTree(key, child.c_str());
        size = static_cast<DWORD>(child.size());
    }
    RegCloseKey(key);
    RegDeleteKeyA(parent, name.c_str());
}

}  // namespace registry
