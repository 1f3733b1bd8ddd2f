// Look-ups and readers shared by the survey items.
#include <vector>

#include "Items.h"

namespace zkr {

const char kNTRefusal[] = "  WindowsNT ではこの機能は使えません\n\n";

bool IsNTPlatform(const OSVERSIONINFOA& version)
{
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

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

}  // namespace zkr
