/*
 * Holds the table of root names and opens keys beneath whichever root the caller has set
 * beforehand.
 */
#include "CRegistry.h"

namespace zkrset {

const RegistryRoot kRegistryRoots[6] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},   {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKEY_USERS", HKEY_USERS},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}, {"HKEY_DYN_DATA", HKEY_DYN_DATA},
};

bool CRegistry::OpenKeyRead(const std::string& path)
{
    HKEY key = nullptr;
    // KEY_READ includes the right to enumerate, which listing sub-keys needs.
    if (RegOpenKeyExA(RootKey(), path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    SetCurrentKey(key);
    return true;
}

}  // namespace zkrset
