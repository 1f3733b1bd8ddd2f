#include "files/LineCount.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "files/Handle.h"

namespace zkrsum {

long CountLines(const std::string& path)
{
    DWORD error = 0;
    FileHandle file(OpenDiskFile(path, &error));
    if (file.get() == INVALID_HANDLE_VALUE)
        return -1;
    std::vector<char> chunk(64 * 1024);
    long lines = 0;
    char last = '\n';
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr))
            return -1;
        if (got == 0)
            break;
        lines += static_cast<long>(std::count(chunk.begin(), chunk.begin() + got, '\n'));
        last = chunk[got - 1];
    }
    return last == '\n' ? lines : lines + 1;
}

}  // namespace zkrsum
