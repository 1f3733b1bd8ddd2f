/*
 * Writes one line a call straight to the error handle, timed from a start that the first enabled
 * call fixes.
 */
#include "core/Timing.h"

#include <windows.h>

#include <cstdio>

namespace zkrsum {

namespace timing {

void Mark(const char* step)
{
    static const bool on = GetEnvironmentVariableA("ZKRSUM_TIMES", nullptr, 0) != 0;
    if (!on)
        return;
    static const DWORD start = GetTickCount();
    char line[96];
    // The name is padded to 16 characters and cut at 40, which keeps the line within its buffer.
    int n = std::snprintf(line, sizeof line, "ZKRSum time %-16.40s %7lu ms\r\n", step,
                          static_cast<unsigned long>(GetTickCount() - start));
    DWORD wrote = 0;
    if (n > 0)
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(n < static_cast<int>(sizeof line) ? n : sizeof line - 1), &wrote, nullptr);
}

}  // namespace timing

}  // namespace zkrsum
