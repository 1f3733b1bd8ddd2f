// Measures how fast the report grows, with the progress window's list box
// attached (as in a real run) and without one.
//   report_bench LINES attached|detached|windowed
// Prints one line: lines, mode, seconds, lines per second, peak working set.
// The windowed mode makes the window and its list box but mirrors nothing:
// the memory a window costs before any line (its DLLs, fonts and theme),
// apart from what each mirrored line costs.
// The attached mode fails when it cannot make its window (no display):
// measuring the bare buffer instead would pass for the list box's figure.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ReportBuffer.h"

using namespace zkr;

namespace {

HWND CreateListBox(HWND* parent)
{
    *parent = CreateWindowExA(0, "STATIC", "report_bench", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0,
                              500, 420, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    return CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "ListBox",
                           WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY,
                           10, 50, 470, 260, *parent, nullptr, GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: report_bench LINES attached|detached|windowed\n");
        return 2;
    }
    long lines = std::atol(argv[1]);
    bool attached = std::strcmp(argv[2], "attached") == 0;
    bool windowed = std::strcmp(argv[2], "windowed") == 0;

    HWND parent = nullptr;
    HWND listBox = attached || windowed ? CreateListBox(&parent) : nullptr;
    if ((attached || windowed) && !listBox) {
        std::fprintf(stderr, "report_bench: no list box (is there a display?)\n");
        return 1;
    }
    ReportBuffer report;
    report.AttachListBox(attached ? listBox : nullptr);

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    char line[128];
    for (long i = 0; i < lines; ++i) {
        std::snprintf(line, sizeof line, "  C:\\WINDOWS\\SYSTEM\\FILE%06ld.DLL", i);
        report.Append(line).Append("  ").AppendNumber(i * 37).Append(" バイト\n");
    }
    report.FinishDisplay();
    QueryPerformanceCounter(&end);

    double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::printf("%7ld lines  %-8s  %8.3f s  %10.0f lines/s  peak %7.1f MiB\n", lines, argv[2], seconds,
                lines / seconds, memory.PeakWorkingSetSize / 1048576.0);
    if (parent)
        DestroyWindow(parent);
    return 0;
}
