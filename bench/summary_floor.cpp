// The floors the summary is measured against: the least a program on this
// platform does with the same bytes.
//   summary_floor serial FOLDER   the folder searched, each .txt file opened,
//                                 read whole and closed, one after another
//   summary_floor lines FILE      the file read in 1 MB blocks, line ends counted
// Prints what it read; the caller times the process, start-up included.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A file read whole in the size its search entry gives, and one byte more
// to see its end at once (as a reader that trusts the search would).
bool ReadWhole(const std::string& path, DWORD size, std::vector<char>* buffer, unsigned long long* bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    if (buffer->size() < size + 1)
        buffer->resize(size + 1);
    DWORD got = 0;
    bool ok = true;
    do {
        ok = ReadFile(h, buffer->data(), static_cast<DWORD>(buffer->size()), &got, nullptr) != 0;
        *bytes += got;
    } while (ok && got == buffer->size());
    CloseHandle(h);
    return ok;
}

int Serial(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*.txt").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 1;
    std::vector<char> buffer;
    unsigned long files = 0, failed = 0;
    unsigned long long bytes = 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        ++files;
        failed += !ReadWhole(folder + "\\" + found.cFileName, found.nFileSizeLow, &buffer, &bytes);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::printf("%lu files, %llu bytes, %lu unread\n", files, bytes, failed);
    return failed ? 1 : 0;
}

int Lines(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 1;
    std::vector<char> block(1024 * 1024);
    unsigned long long bytes = 0, lines = 0;
    DWORD got = 0;
    while (ReadFile(h, block.data(), static_cast<DWORD>(block.size()), &got, nullptr) && got) {
        bytes += got;
        const char* end = block.data() + got;
        for (const char* at = block.data(); (at = static_cast<const char*>(std::memchr(at, '\n', end - at))); ++at)
            ++lines;
    }
    CloseHandle(h);
    std::printf("%llu lines, %llu bytes\n", lines, bytes);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "serial") == 0)
        return Serial(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "lines") == 0)
        return Lines(argv[2]);
    std::fprintf(stderr, "usage: summary_floor serial FOLDER | lines FILE\n");
    return 2;
}
