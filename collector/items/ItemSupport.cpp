// Look-ups and readers shared by the survey items.
#include <vector>

#include "Items.h"

FARPROC Kernel32Procedure(const char* name)
{
    // kernel32 is mapped into every process before its first instruction, so
    // asking for the loaded module is enough and never loads a file.
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    return kernel ? GetProcAddress(kernel, name) : nullptr;
}

std::string ReadProfileText(const char* path, const char* section, const char* key,
                            const char* fallback)
{
    // The call cuts in bytes, which may split a double-byte character, so the
    // buffer grows until the whole value fits; the caller cuts it.
    std::vector<char> buffer(256);
    for (;;) {
        DWORD got = GetPrivateProfileStringA(section, key, fallback, buffer.data(),
                                             static_cast<DWORD>(buffer.size()), path);
        if (got + 1 < buffer.size() || buffer.size() >= 65536)
            return std::string(buffer.data(), got);
        buffer.resize(buffer.size() * 4);
    }
}

std::string ReadRegistryText(HKEY key, const char* name)
{
    DWORD size = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
            return std::string();
        // One spare byte: data of any type may come without a terminator.
        std::vector<char> data(size + 1, '\0');
        DWORD got = size;
        LONG result = RegQueryValueExA(key, name, nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(data.data()), &got);
        if (result == ERROR_MORE_DATA)
            continue;  // the value grew between the two calls
        if (result != ERROR_SUCCESS)
            return std::string();
        return std::string(data.data());
    }
    return std::string();
}
