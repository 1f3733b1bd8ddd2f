// The folder of the cache's key for a test (the variable CacheKey.h reads),
// as it was again afterwards: each test has a key of its own.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "reading/CacheKey.h"

class KeyFolderSet {
public:
    // folder empty: the variable unset, the profile's folder used.
    explicit KeyFolderSet(const std::string& folder)
    {
        std::vector<char> value(32768);
        DWORD n = GetEnvironmentVariableA(zkrsum::cache::kKeyFolderVariable, value.data(),
                                          static_cast<DWORD>(value.size()));
        had = n > 0 && n < value.size();
        if (had)
            before.assign(value.data(), n);
        SetEnvironmentVariableA(zkrsum::cache::kKeyFolderVariable, folder.empty() ? nullptr : folder.c_str());
    }
    ~KeyFolderSet()
    {
        SetEnvironmentVariableA(zkrsum::cache::kKeyFolderVariable, had ? before.c_str() : nullptr);
    }
    KeyFolderSet(const KeyFolderSet&) = delete;
    KeyFolderSet& operator=(const KeyFolderSet&) = delete;

private:
    bool had = false;
    std::string before;
};
