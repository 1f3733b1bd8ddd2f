// A registry key of the test prefix's HKEY_CURRENT_USER for one test,
// removed afterwards with every key made under it.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>

#include "registry.h"

class ScratchKey {
public:
    explicit ScratchKey(const char* name)
    {
        snprintf(path, sizeof path, "Software\\ZKRTest\\%s-%lu", name, GetCurrentProcessId());
        RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw, nullptr);
    }
    ~ScratchKey()
    {
        RegCloseKey(raw);
        registry::DeleteTree(HKEY_CURRENT_USER, path);
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\ZKRTest");  // fails while others use it
    }
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    void Set(const char* name, DWORD type, const std::string& data)
    {
        registry::SetValue(raw, std::string(), name, type, data.data(), static_cast<DWORD>(data.size()));
    }
    // The key as a Registry entry of ZKR.ini.
    std::string Entry() const { return std::string("HKEY_CURRENT_USER\\") + path; }

    HKEY raw = nullptr;
    char path[96];
};
