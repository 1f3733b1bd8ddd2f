/*
 * Lists the sub-keys of the reader's current key, or only tells whether there are any. Both
 * answers depend on the key stored by SetCurrentKey, and setting a new root drops that key, so the
 * list stays empty until another key is made current.
 */
#include "Registry.h"

namespace zkrset {

void TRegistry::SetRootKey(HKEY key)
{
    CloseKey();
    root = key;
}

std::vector<std::string> TRegistry::GetKeyNames() const
{
    std::vector<std::string> names;
    HKEY key = CurrentKey();
    if (!key)
        return names;
    DWORD count = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
        names.reserve(count);
    // A name has at most 255 characters, two bytes each in a double-byte
    // code page; a longer one gets a larger buffer.
    std::vector<char> name(512);
    for (DWORD index = 0;;) {
        // The call overwrites size with the name's length, so the full buffer size is given again
        // each time.
        DWORD size = static_cast<DWORD>(name.size());
        LONG result = RegEnumKeyExA(key, index, name.data(), &size, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA && name.size() < 65536) {
            // The index stays, so the same sub-key is asked for again with 1024 bytes.
            name.resize(name.size() * 2);
            continue;
        }
        if (result != ERROR_SUCCESS)
            break;
        names.emplace_back(name.data(), size);
        ++index;
    }
    return names;
}

bool TRegistry::HasSubKeys() const
{
    DWORD count = 0;
    return CurrentKey() &&
           RegQueryInfoKeyA(CurrentKey(), nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           count > 0;
}

}  // namespace zkrset
