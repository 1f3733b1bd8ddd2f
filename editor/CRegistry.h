// The registry reader of the key picker: it opens keys for reading only.
#pragma once
#include <string>

#include "forms/Registry.h"

namespace zkrset {

// The six root names an entry of the Registry list may begin with, in the
// order of the picker's tree and of the prefix match.
struct RegistryRoot {
    const char* name;
    HKEY key;
};
extern const RegistryRoot kRegistryRoots[6];

class CRegistry : public TRegistry {
public:
    // Opens path below the root key (never below the current key) with read
    // access, creating nothing; an empty path opens the root key itself.  On
    // success the key becomes the current key; on failure nothing changes.
    bool OpenKeyRead(const std::string& path);
};

}  // namespace zkrset
