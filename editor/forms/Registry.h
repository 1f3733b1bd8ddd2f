// Reading the registry: an owner of an open key, and a small reader that
// holds one current key below a root key.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "Handles.h"

namespace zkrset {

// A reader of one key at a time.  Nothing here writes the registry.
class TRegistry {
public:
    TRegistry() = default;
    virtual ~TRegistry() = default;
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return root; }
    // Also closes the current key, which belongs to the old root.
    void SetRootKey(HKEY key);
    // The open key, or nullptr.
    HKEY CurrentKey() const { return current.get(); }
    void CloseKey() { current.Reset(); }

    // The names of the current key's sub-keys, in the registry's order;
    // none without a current key.
    std::vector<std::string> GetKeyNames() const;
    // Whether the current key has at least one sub-key.
    bool HasSubKeys() const;

protected:
    // Makes an opened key the current one, closing the previous one.
    void SetCurrentKey(HKEY key) { current.Reset(key); }

private:
    HKEY root = HKEY_CURRENT_USER;
    RegKey current;
};

}  // namespace zkrset
