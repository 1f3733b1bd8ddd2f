// Measures the listing with sizes of a directory tree against a bare
// recursive walk of the same tree, in one process.
//   dir_bench ROOT
// Prints the walk's and the listing's best of three, their ratio, the
// entries per second and the peak memory.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "SurveyContext.h"

namespace {

// The plain walk: every entry of every directory, once.
unsigned long long Walk(std::string& path, unsigned long long* entries)
{
    size_t base = path.size();
    path += "\\*";
    unsigned long long bytes = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            ++*entries;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                bytes += found.nFileSizeLow;
            } else if (found.cFileName[0] != '.') {
                path.resize(base + 1);
                path += found.cFileName;
                bytes += Walk(path, entries);
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    path.resize(base);
    return bytes;
}

double Seconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dir_bench ROOT\n");
        return 2;
    }
    const std::string root = argv[1];
    HWND parent = CreateWindowExA(0, "STATIC", "dir_bench", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 500,
                                  420, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    HWND listBox = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "ListBox",
                                   WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY,
                                   10, 50, 470, 260, parent, nullptr, GetModuleHandleA(nullptr), nullptr);

    unsigned long long entries = 0;
    std::string path = root;
    Walk(path, &entries);  // the file system's caches warm, as for a second look
    double walk = 1e9, listing = 1e9;
    for (int round = 0; round < 3; ++round) {
        LARGE_INTEGER start, end;
        entries = 0;
        QueryPerformanceCounter(&start);
        Walk(path, &entries);
        QueryPerformanceCounter(&end);
        walk = std::min(walk, Seconds(start, end));

        SurveyContext survey;
        survey.report.AttachListBox(listBox);
        QueryPerformanceCounter(&start);
        survey.ListDirectory(root + "\\*", true);
        survey.report.FinishDisplay();
        QueryPerformanceCounter(&end);
        listing = std::min(listing, Seconds(start, end));
        survey.report.AttachListBox(nullptr);
        SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
    }

    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::printf("directory scan of %llu entries: walk %.3f s (%.0f entries/s), listing with sizes %.3f s, "
                "ratio %.3f (goal <= 1.10), peak %.1f MiB\n",
                entries, walk, entries / walk, listing, listing / walk, memory.PeakPagefileUsage / 1048576.0);
    DestroyWindow(parent);
    return 0;
}
