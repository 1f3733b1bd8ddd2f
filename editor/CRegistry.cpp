#include "CRegistry.h"

bool CRegistry::OpenKeyRead(const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(RootKey(), path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    SetCurrentKey(key);
    return true;
}
