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

// Makes root\key when it is missing, with no value.
inline LONG CreateKey(HKEY root, const std::string& key, REGSAM view = 0)
{
    HKEY k = nullptr;
    LONG made = RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &k, nullptr);
    if (made == ERROR_SUCCESS)
        RegCloseKey(k);
    return made;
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

// Deletes every key under root\key whose name begins with prefix (all of
// them for an empty prefix), keeping the key itself.
inline void ClearKey(HKEY root, const std::string& key, const std::string& prefix = std::string(), REGSAM view = 0)
{
    HKEY k = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS | view, &k) != ERROR_SUCCESS)
        return;
    std::string child(1024, '\0');
    DWORD index = 0;
    for (;;) {
        DWORD size = static_cast<DWORD>(child.size());
        if (RegEnumKeyExA(k, index, &child[0], &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        std::string name(child.c_str(), size);
        if (name.compare(0, prefix.size(), prefix) == 0)
            DeleteTree(k, name);
        else
            ++index;
    }
    RegCloseKey(k);
}

}  // namespace registry
