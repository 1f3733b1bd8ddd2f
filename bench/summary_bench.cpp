// Measures ZKRSum.exe on a share of generated reports of realistic size:
// one file per machine, or all of them appended in one file, against
// reading the same files whole without parsing them (through the same
// read-ahead for many files, one buffer for one file).
//   summary_bench ZKRSum.exe REPORTS files|onefile
// Prints a line per run: reports, mode, megabytes read, seconds, peak
// memory of the summary process; then the time ratio to the bare read and
// the memory per machine beyond a run on a single report.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchReports.h"
#include "Files.h"
#include "Prefetch.h"
#include "Summary.h"

using namespace zkrsum;
using bench::MakeReport;

namespace {

bool WriteAll(HANDLE file, const std::string& bytes)
{
    DWORD wrote = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) && wrote == bytes.size();
}

struct Measured {
    bool ok = false;
    double seconds = 0;
    double workingSet = 0;  // peak, bytes
};

// Runs ZKRSum.exe on the folder and prints its time and peak memory.
Measured RunSummary(const char* exe, const std::string& dir, int reports, const char* mode, const char* run,
                    double megabytes)
{
    std::string command = std::string("\"") + exe + "\" \"" + dir + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    SetHandleInformation(nul, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = nul;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "cannot start %s\n", exe);
        return Measured();
    }
    // The counters of an ended process read as zero under Wine: read them
    // while it runs.
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    bool measured = false;
    while (WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT) {
        PROCESS_MEMORY_COUNTERS now = {};
        now.cb = sizeof now;
        if (GetProcessMemoryInfo(process.hProcess, &now, sizeof now)) {
            measured = true;
            memory.PeakPagefileUsage = std::max(memory.PeakPagefileUsage, now.PeakPagefileUsage);
            memory.PeakWorkingSetSize = std::max(memory.PeakWorkingSetSize, now.PeakWorkingSetSize);
        }
    }
    QueryPerformanceCounter(&end);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(nul);

    double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    char peak[64] = "n/a";
    if (measured)
        std::snprintf(peak, sizeof peak, "%.1f MiB (working set %.1f MiB)", memory.PeakPagefileUsage / 1048576.0,
                      memory.PeakWorkingSetSize / 1048576.0);
    std::printf("%6d reports  %-8s %-6s  %7.1f MB  %7.3f s  peak %s  exit %lu\n", reports, mode, run, megabytes,
                seconds, peak, code);
    Measured result;
    result.ok = code == 0;
    result.seconds = seconds;
    result.workingSet = static_cast<double>(memory.PeakWorkingSetSize);
    return result;
}

double Now()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

// The bare read: every file's bytes, nothing done with them.
double ReadWhole(const std::vector<std::string>& paths, bool oneFile)
{
    double start = Now();
    std::vector<char> chunk(256 * 1024);
    size_t bytes = 0;
    if (oneFile) {
        HANDLE h = CreateFileA(paths[0].c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        DWORD got = 0;
        while (ReadFile(h, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) && got)
            bytes += got;
        CloseHandle(h);
    } else {
        FilePrefetcher prefetcher(paths);
        for (size_t i = 0; i < paths.size(); ++i) {
            FilePrefetcher::File file = prefetcher.Take(i);
            bytes += file.bytes.size();
            prefetcher.Recycle(std::move(file.bytes));
        }
    }
    double seconds = Now() - start;
    std::printf("%6d files    bare read          %7.1f MB  %7.3f s\n", static_cast<int>(paths.size()),
                bytes / 1048576.0, seconds);
    return seconds;
}

}  // namespace

// Machines that appended ten reports each to a file of their own; the
// megabytes written.
double WriteHistories(const std::string& dir, int machines, int runs)
{
    double megabytes = 0;
    for (int machine = 0; machine < machines; ++machine) {
        char name[32];
        std::snprintf(name, sizeof name, "\\m%05d.txt", machine);
        HANDLE file = CreateFileA((dir + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        for (int run = 0; run < runs; ++run) {
            std::string report = MakeReport(machine, run, true);
            megabytes += report.size() / 1048576.0;
            WriteAll(file, report);
        }
        CloseHandle(file);
    }
    return megabytes;
}

// Machines that appended ten reports each, and the inputs that read them
// without a word on the console.
struct HistoryShare {
    HistoryShare(const std::string& dir, int reports)
    {
        const int runs = 10;
        megabytes = WriteHistories(dir, reports / runs, runs);
        quiet.out = quiet.err = [](const std::string&) {};
        ok = ResolveInputs({dir}, &inputs, quiet);
    }
    Console quiet;
    SummaryInputs inputs;
    double megabytes = 0;
    bool ok = false;
};

// This process's peak working set so far.
double PeakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    return static_cast<double>(memory.PeakWorkingSetSize);
}

// The cost of the history: machines that appended ten reports each to a
// file of their own, summarised in this process with the history and
// without it; the real program's memory on the same reports.
int HistoryBench(const char* exe, const std::string& dir, int reports)
{
    HistoryShare share(dir, reports);
    if (!share.ok)
        return 1;
    share.inputs.pages = false;
    double seconds[2] = {};
    for (int keep = 0; keep < 2; ++keep) {
        share.inputs.history = keep != 0;
        double start = Now();
        if (Summarize(share.inputs, share.quiet) != 0)
            return 1;
        seconds[keep] = Now() - start;
        std::printf("%6d reports  history  %-7s %7.1f MB  %7.3f s  (in this process)\n", reports,
                    keep ? "on" : "off", share.megabytes, seconds[keep]);
    }
    Measured run = RunSummary(exe, dir, reports, "history", "exe", share.megabytes);
    std::printf("%6d reports  history  time %.2fx the run without it; peak working set %.1f MiB\n", reports,
                seconds[1] / seconds[0], run.workingSet / 1048576.0);
    RemoveTree(dir);
    return run.ok ? 0 : 1;
}

// The cost of the pages: the same share summarised in this process, the
// tables alone first (its peak memory is the process's peak then), then
// the tables and the pages, twice: the second run also keeps the first's
// pages as pages.prev and drops the older set, as every run after the
// first does.
int PagesBench(const std::string& dir, int reports)
{
    HistoryShare share(dir, reports);
    if (!share.ok)
        return 1;
    const char* const kRuns[] = {"tables", "pages", "pages", "pages"};
    double seconds[4] = {}, peak[4] = {};
    for (int i = 0; i < 4; ++i) {
        share.inputs.pages = i > 0;
        double start = Now();
        if (Summarize(share.inputs, share.quiet) != 0)
            return 1;
        seconds[i] = Now() - start;
        peak[i] = PeakWorkingSet();
        std::printf("%6d reports  %-7s %7.1f MB  %7.3f s  peak working set %.1f MiB  (in this process)\n", reports,
                    kRuns[i], share.megabytes, seconds[i], peak[i] / 1048576.0);
        std::fflush(stdout);
    }
    std::printf("%6d reports  pages    time %.2fx the tables alone (%.2fx with a set to replace); peak memory %.2fx\n",
                reports, seconds[1] / seconds[0], seconds[3] / seconds[0], peak[3] / peak[0]);
    RemoveTree(dir + "\\pages");
    RemoveTree(dir + "\\pages.prev");
    RemoveTree(dir);
    return 0;
}

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // each line as it comes, also into a pipe
    if (argc != 4) {
        std::fprintf(stderr, "usage: summary_bench ZKRSum.exe REPORTS files|onefile|history|pages\n");
        return 2;
    }
    int reports = std::atoi(argv[2]);
    bool oneFile = std::strcmp(argv[3], "onefile") == 0;
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string dir = std::string(temp) + "zkrsum-bench-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir.c_str(), nullptr);
    if (std::strcmp(argv[3], "history") == 0)
        return HistoryBench(argv[1], dir, reports);
    if (std::strcmp(argv[3], "pages") == 0)
        return PagesBench(dir, reports);

    // One machine in twenty has an older report too.
    double megabytes = 0;
    std::vector<std::string> paths;
    HANDLE all = INVALID_HANDLE_VALUE;
    if (oneFile) {
        paths.push_back(dir + "\\all.txt");
        all = CreateFileA(paths[0].c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    }
    int machines = 0;
    for (int i = 0; i < reports; ++i) {
        int machine = i % 20 == 19 ? i - 1 : i;
        machines += machine == i;
        std::string report = MakeReport(machine, i % 20 == 19 ? 1 : 0);
        megabytes += report.size() / 1048576.0;
        if (oneFile) {
            WriteAll(all, report);
        } else {
            char name[32];
            std::snprintf(name, sizeof name, "\\r%05d.txt", i);
            paths.push_back(dir + name);
            HANDLE file = CreateFileA(paths.back().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            WriteAll(file, report);
            CloseHandle(file);
        }
    }
    if (oneFile)
        CloseHandle(all);
    // One report alone: the memory that is not the tables'.
    std::string single = dir + "-one";
    CreateDirectoryA(single.c_str(), nullptr);
    HANDLE one = CreateFileA((single + "\\r.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    WriteAll(one, MakeReport(0, 0));
    CloseHandle(one);

    // The first run right after the reports were written, the second with
    // the system's file cache as that left it; the bare read after both.
    Measured base = RunSummary(argv[1], single, 1, argv[3], "single", 0);
    Measured first = RunSummary(argv[1], dir, reports, argv[3], "first", megabytes);
    Measured second = RunSummary(argv[1], dir, reports, argv[3], "second", megabytes);
    double bare = ReadWhole(paths, oneFile);
    std::printf("%6d reports  %-8s time %.2fx the bare read; memory %.0f bytes a machine beyond one report's run\n",
                reports, argv[3], second.seconds / bare, (second.workingSet - base.workingSet) / machines);
    RemoveTree(dir);
    RemoveTree(single);
    return base.ok && first.ok && second.ok ? 0 : 1;
}
