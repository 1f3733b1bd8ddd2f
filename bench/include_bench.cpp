// Measures how fast an embedded text file goes into the report: the Include
// collector on a file of LINES lines, with the progress window's list box
// attached as in a real run.
//   include_bench LINES
// Prints one line: lines, seconds, lines per second, peak working set.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "SurveyContext.h"

using namespace zkr;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: include_bench LINES\n");
        return 2;
    }
    long lines = std::atol(argv[1]);

    char temp[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    GetTempFileNameA(temp, "zkb", 0, path);
    std::string text;
    char line[128];
    for (long i = 0; i < lines; ++i) {
        std::snprintf(line, sizeof line, "%06ld C:\\WINDOWS\\SYSTEM\\FILE%06ld.DLL 設定の行\r\n", i, i);
        text += line;
    }
    FILE* file = std::fopen(path, "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);

    HWND parent = CreateWindowExA(0, "STATIC", "include_bench", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0,
                                  0, 500, 420, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    HWND listBox = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "ListBox",
                                   WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_VSCROLL | LBS_HASSTRINGS,
                                   10, 50, 470, 260, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    SurveyContext survey;
    survey.report.AttachListBox(listBox);
    survey.settings->includeEntries.Add(path);

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    survey.CollectIncludes();
    survey.report.FinishDisplay();
    QueryPerformanceCounter(&end);

    double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::printf("%7ld lines  include   %8.3f s  %10.0f lines/s  peak %7.1f MiB\n", lines, seconds,
                lines / seconds, memory.PeakWorkingSetSize / 1048576.0);
    survey.report.AttachListBox(nullptr);
    DestroyWindow(parent);
    DeleteFileA(path);
    return 0;
}
