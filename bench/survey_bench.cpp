// Measures the survey whole, as a user waits for it:
//   survey_bench run ZKR.EXE DIR    ZKR.EXE started in DIR (which holds the
//                                   ZKR.ini), until its OK button is enabled
// Prints "run <seconds> s".  Each run is a process of its own, as ZKR's is,
// so that the first use of a system library (WMI's start-up, iphlpapi's)
// counts where a real run pays it.  Each item of the machine alone is
// timed by machine_bench and devices_bench.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

double Now()
{
    LARGE_INTEGER frequency, count;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The window of the collector's process, with its OK button (1007) enabled.
struct Found {
    DWORD process;
    HWND ok;
};

BOOL CALLBACK FindReady(HWND window, LPARAM param)
{
    Found* found = reinterpret_cast<Found*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (owner != found->process || std::strcmp(name, "Zu_Kestova_Researcher_Winclass") != 0)
        return TRUE;
    HWND ok = GetDlgItem(window, 1007);
    if (ok && IsWindowEnabled(ok))
        found->ok = ok;
    return TRUE;
}

// Seconds from the start of the collector to its question, or -1.
int WholeRun(const char* exe, const char* dir)
{
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION info = {};
    std::string command = std::string("\"") + exe + "\"";
    const double begun = Now();
    if (!CreateProcessA(exe, &command[0], nullptr, nullptr, FALSE, 0, nullptr, dir, &start, &info)) {
        std::fprintf(stderr, "survey_bench: %s cannot be started (%lu)\n", exe, GetLastError());
        return 2;
    }
    Found found = {info.dwProcessId, nullptr};
    while (!found.ok && Now() - begun < 120) {
        if (WaitForSingleObject(info.hProcess, 5) == WAIT_OBJECT_0)
            break;
        EnumWindows(FindReady, reinterpret_cast<LPARAM>(&found));
    }
    const double took = Now() - begun;
    TerminateProcess(info.hProcess, 0);
    WaitForSingleObject(info.hProcess, 10000);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    if (!found.ok) {
        std::fprintf(stderr, "survey_bench: the collector did not reach its question\n");
        return 3;
    }
    std::printf("run %.3f s\n", took);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || std::strcmp(argv[1], "run") != 0) {
        std::fprintf(stderr, "usage: survey_bench run ZKR.EXE DIR\n");
        return 2;
    }
    return WholeRun(argv[2], argv[3]);
}
