// What a test of the WOW64 paths asks: whether it runs as a 32-bit process
// on 64-bit Windows (a 64-bit prefix), and the two registry views.
#pragma once
#include <windows.h>

// KEY_WOW64_64KEY and KEY_WOW64_32KEY.
const REGSAM kView64 = 0x0100, kView32 = 0x0200;

// Looked up, as the old systems lack IsWow64Process.
inline bool UnderWow64()
{
    using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
    auto isWow64 = reinterpret_cast<IsWow64ProcessFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsWow64Process")));
    BOOL wow64 = FALSE;
    return isWow64 && isWow64(GetCurrentProcess(), &wow64) && wow64;
}
