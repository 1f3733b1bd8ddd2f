// Version records of the systems the collector tells apart, for tests.
#pragma once
#include <windows.h>

#include <cstring>

inline OSVERSIONINFOA VersionRecord(DWORD platform, DWORD major, DWORD minor, DWORD build,
                                    const char* csd = "")
{
    OSVERSIONINFOA v = {};
    v.dwOSVersionInfoSize = sizeof v;
    v.dwPlatformId = platform;
    v.dwMajorVersion = major;
    v.dwMinorVersion = minor;
    v.dwBuildNumber = build;
    std::strncpy(v.szCSDVersion, csd, sizeof v.szCSDVersion - 1);
    return v;
}

// Windows 98 and Windows 2000 as Wine reports them.
inline OSVERSIONINFOA Windows98() { return VersionRecord(VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0x040A07CE); }
inline OSVERSIONINFOA Windows2000() { return VersionRecord(VER_PLATFORM_WIN32_NT, 5, 0, 2195); }
