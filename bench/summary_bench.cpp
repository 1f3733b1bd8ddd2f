// Measures ZKRSum.exe on a share of generated reports of realistic size,
// each against its floor, the least a program of this platform does with
// the same bytes (summary_floor.exe, beside this one, in a process of its
// own as ZKRSum.exe is):
//   summary_bench ZKRSum.exe REPORTS files|small|onefile [FOLDER]
// files: one 20 KB report a file; small: one 4 KB report a file, against a
// bare serial read of the same files (folder search, open, read whole,
// close, one after another), and once the tables written (no pages, the
// cache too, into a folder of their own: what a peer that makes the
// machines table does); onefile: the 20 KB reports appended in one
// file, against a pass that counts its line ends.  Each round runs the
// floor, then ZKRSum.exe reading (/compare: the reading and the tables'
// set-up of every run, one small page written), then the whole run (the
// tables and the pages); prints a line per run (megabytes read, seconds,
// peak memory) and each ratio, then the medians (of five rounds for the
// appended file, of three or two for the others).  With FOLDER the share
// is made there and kept, for a peer on the host to read.
//   summary_bench ZKRSum.exe REPORTS history|pages
// The cost of the history, and of the pages, measured in this process.
//   summary_bench ZKRSum.exe REPORTS appended [FOLDER]
// A tenth of REPORTS machines that appended ten surveys each (4 KB
// reports) to one file, the collector's append mode on a big share: the
// file made in large writes, its line count (the floor), then one run of
// ZKRSum.exe that writes the tables and its cache (no pages), its time and
// peak memory.  With FOLDER the file (FOLDER\all.txt) and the tables
// (FOLDER\tables) are kept for a peer on the host; else removed.
//   summary_bench ZKRSum.exe REPORTS reports FILE
// Writes the reports of a small share (REPORTS files of one 4 KB report)
// one after another into FILE, for the host to split into a folder of
// files (bench/split_reports.py) far faster than a Windows program makes
// them under Wine; a share's FOLDER that holds the file .made is taken as
// made so.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchReports.h"
#include "files/FileWriter.h"
#include "files/Folders.h"
#include "files/Handle.h"
#include "files/LineReader.h"
#include "files/Prefetch.h"
#include "reading/ReportReader.h"
#include "run/Summary.h"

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

// Starts a command line with its output thrown away and waits for it: its
// wall time (start-up included) and its peak memory.
Measured RunProcess(std::string command, std::string* peakText)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = nul;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "cannot start %s\n", command.c_str());
        CloseHandle(nul);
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

    char peak[96] = "n/a";
    if (measured)
        std::snprintf(peak, sizeof peak, "%.1f MiB (working set %.1f MiB)", memory.PeakPagefileUsage / 1048576.0,
                      memory.PeakWorkingSetSize / 1048576.0);
    *peakText = peak;
    Measured result;
    result.ok = code == 0;
    result.seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    result.workingSet = static_cast<double>(memory.PeakWorkingSetSize);
    return result;
}

// Runs ZKRSum.exe on the folder and prints its time and peak memory.  A
// run with compare set reads and sets up the tables as every run does,
// then writes only the page of two machines: the reading alone.
Measured RunSummary(const char* exe, const std::string& dir, int reports, const char* mode, const char* run,
                    double megabytes, bool compare = false)
{
    std::string command = std::string("\"") + exe + "\" " + (compare ? "/compare PC-00000 PC-00001 " : "") + "\"" +
                          dir + "\"";
    std::string peak;
    Measured result = RunProcess(command, &peak);
    std::printf("%6d reports  %-8s %-8s %7.1f MB  %7.3f s  peak %s  exit %d\n", reports, mode, run, megabytes,
                result.seconds, peak.c_str(), result.ok ? 0 : 1);
    return result;
}

// Runs the floor program beside this one.
Measured RunFloor(const char* what, const std::string& path, int files, double megabytes)
{
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    std::string exe(self, n);
    exe = exe.substr(0, exe.find_last_of('\\') + 1) + "summary_floor.exe";
    std::string peak;
    Measured result = RunProcess("\"" + exe + "\" " + what + " \"" + path + "\"", &peak);
    std::printf("%6d files    floor    %-8s %7.1f MB  %7.3f s  exit %d\n", files, what, megabytes, result.seconds,
                result.ok ? 0 : 1);
    return result;
}

double Now()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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

// A share of generated reports: one file per report, or all of them
// appended in one file.  One machine in twenty has an older report too.
struct Share {
    std::string dir;
    std::string file;  // the appended file, or empty
    int reports = 0, machines = 0;
    double megabytes = 0;
    bool ok = true;
};

Share WriteShare(const std::string& dir, int reports, bool oneFile, bool small)
{
    Share share;
    share.dir = dir;
    share.reports = reports;
    if (!oneFile && GetFileAttributesA((dir + "\\.made").c_str()) != INVALID_FILE_ATTRIBUTES) {
        for (int i = 0; i < reports; ++i) {  // made by the host: only counted
            int machine = !small && i % 20 == 19 ? i - 1 : i;
            share.machines += machine == i;
            share.megabytes += MakeReport(machine, machine == i ? 0 : 1, small).size() / 1048576.0;
        }
        return share;
    }
    RemoveTree(dir);
    CreateDirectoryA(dir.c_str(), nullptr);
    HANDLE all = INVALID_HANDLE_VALUE;
    if (oneFile) {
        share.file = dir + "\\all.txt";
        all = CreateFileA(share.file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    }
    FileWriter writer(16);  // a new file is a few round trips: on threads
    for (int i = 0; i < reports; ++i) {
        int machine = !small && i % 20 == 19 ? i - 1 : i;
        share.machines += machine == i;
        std::string report = MakeReport(machine, machine == i ? 0 : 1, small);
        share.megabytes += report.size() / 1048576.0;
        char name[32];
        std::snprintf(name, sizeof name, "\\r%06d.txt", i);
        if (oneFile)
            share.ok = WriteAll(all, report) && share.ok;
        else
            share.ok = writer.Write(dir + name, std::move(report)) && share.ok;
    }
    share.ok = writer.Finish() && share.ok;
    if (oneFile)
        CloseHandle(all);
    return share;
}

// Rounds of the floor and of ZKRSum.exe reading the share, one after the
// other so that each ratio is of one moment of the machine; the medians.
struct Rounds {
    std::vector<double> floor, reading, whole;
};

// The parse's steps in this process, without a process's start: the line
// count, the lines of LineReader, and the reports of ReportReader on them;
// the best of three.
void ParseInProcess(const std::string& file, int reports)
{
    double best[3] = {1e9, 1e9, 1e9};
    for (int round = 0; round < 3; ++round) {
        double start = Now();
        HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        std::vector<char> block(1024 * 1024);
        unsigned long counted = 0;
        DWORD got = 0;
        // As summary_floor counts them.
        while (ReadFile(h, block.data(), static_cast<DWORD>(block.size()), &got, nullptr) && got) {
            const char* end = block.data() + got;
            for (const char* at = block.data(); (at = static_cast<const char*>(std::memchr(at, '\n', end - at)));
                 ++at)
                ++counted;
        }
        CloseHandle(h);
        double counting = Now();
        LineReader lines;
        unsigned long delivered = 0;
        lines.Read(file, [&](const std::string&, bool) { ++delivered; });
        double lining = Now();
        int parsed = 0;
        ReportReader reader(file, [&](MachineReport&&) { ++parsed; });
        lines.Read(file, [&](const std::string& text, bool terminated) { reader.Line(text, terminated); });
        reader.End();
        double parsing = Now();
        best[0] = std::min(best[0], counting - start);
        best[1] = std::min(best[1], lining - counting);
        best[2] = std::min(best[2], parsing - lining);
        if (counted != delivered || parsed != reports)
            std::printf("lines %lu of %lu, reports %d of %d\n", delivered, counted, parsed, reports);
    }
    std::printf("%6d reports  onefile  in this process: line count %.3f s, lines %.3f s (%.2fx), reports %.3f s "
                "(%.2fx)\n",
                reports, best[0], best[1], best[1] / best[0], best[2], best[2] / best[0]);
}

int ShareBench(const char* exe, const std::string& dir, int reports, const char* mode, bool keep)
{
    bool oneFile = std::strcmp(mode, "onefile") == 0;
    bool small = std::strcmp(mode, "small") == 0;
    Share share = WriteShare(dir, reports, oneFile, small);
    if (!share.ok) {
        std::fprintf(stderr, "cannot write the share in %s\n", dir.c_str());
        return 1;
    }
    // One report alone: the memory that is not the tables'.
    std::string single = dir + "-one";
    CreateDirectoryA(single.c_str(), nullptr);
    WriteNewFile(single + "\\r.txt", MakeReport(0, 0, small));
    Measured base = RunSummary(exe, single, 1, mode, "single", 0);

    Rounds times;
    bool ok = base.ok;
    // The parse of the appended file against its line count: five rounds.
    const int rounds = oneFile ? 5 : reports >= 100000 ? 2 : 3;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        Measured floor = oneFile ? RunFloor("lines", share.file, 1, share.megabytes)
                                 : RunFloor("serial", dir, reports, share.megabytes);
        Measured reading = RunSummary(exe, dir, reports, mode, "reading", share.megabytes, true);
        times.floor.push_back(floor.seconds);
        times.reading.push_back(reading.seconds);
        ok = ok && floor.ok && reading.ok;
        ratios.push_back(reading.seconds / floor.seconds);
        std::printf("%6d reports  %-8s round %d: reading %.2fx the floor\n", reports, mode, round + 1,
                    ratios.back());
    }
    // The tables alone, with the cache (as every run writes it), into a
    // folder of their own: what a script that makes the tables does.
    Measured tables;
    if (small) {
        std::string out = dir + "-tables";
        RemoveTree(out);
        CreateDirectoryA(out.c_str(), nullptr);
        std::string command = std::string("\"") + exe + "\" /nopages /o \"" + out + "\" \"" + dir + "\"";
        std::string peak;
        tables = RunProcess(command, &peak);
        std::printf("%6d reports  %-8s tables   %7.1f MB  %7.3f s  peak %s  exit %d\n", reports, mode, share.megabytes,
                    tables.seconds, peak.c_str(), tables.ok ? 0 : 1);
        ok = ok && tables.ok;
        RemoveTree(out);
    }
    // The whole run writes the tables and a page for each machine (and
    // program): once, where that stays within minutes.
    const bool whole = reports <= 20000;
    double workingSet = 0;
    if (whole) {
        Measured run = RunSummary(exe, dir, reports, mode, "whole", share.megabytes);
        times.whole.push_back(run.seconds);
        workingSet = run.workingSet;
        ok = ok && run.ok;
    }
    const char* floorName = oneFile ? "the line count" : "the serial read";
    double floorTime = Median(times.floor);
    std::printf("%6d reports  %-8s ZKRSum reading %.3f s, %.2fx %s (%.3f s; medians of %d rounds)\n", reports, mode,
                Median(times.reading), Median(times.reading) / floorTime, floorName, floorTime, rounds);
    if (small)
        std::printf("%6d reports  %-8s ZKRSum tables (no pages) %.3f s, %.2fx %s\n", reports, mode, tables.seconds,
                    tables.seconds / floorTime, floorName);
    if (whole)
        std::printf("%6d reports  %-8s ZKRSum whole run %.3f s, %.2fx %s; memory %.0f bytes a machine beyond "
                    "one report's run\n",
                    reports, mode, Median(times.whole), Median(times.whole) / floorTime, floorName,
                    (workingSet - base.workingSet) / share.machines);
    if (oneFile) {
        std::string each;
        for (double r : ratios) {
            char one[16];
            std::snprintf(one, sizeof one, "%s%.2f", each.empty() ? "" : " ", r);
            each += one;
        }
        std::printf("%6d reports  onefile  the parse (ZKRSum reading) %.2fx the line count, the median of %d "
                    "rounds' ratios (%s)\n",
                    reports, Median(ratios), rounds, each.c_str());
        ParseInProcess(share.file, reports);
    }
    if (!keep)
        RemoveTree(dir);
    RemoveTree(single);
    return ok ? 0 : 1;
}

// The appended share: every machine's first survey, then every machine's
// second, and so on, as they came in; written in blocks of 8 MB.
int AppendedBench(const char* exe, const std::string& dir, int reports, bool keep)
{
    const int runs = 10, machines = std::max(1, reports / runs);
    RemoveTree(dir);
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string file = dir + "\\all.txt", tables = dir + "\\tables";
    CreateDirectoryA(tables.c_str(), nullptr);
    double start = Now(), megabytes = 0;
    {
        FileHandle out(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        std::string block;
        block.reserve(9 << 20);
        bool ok = out.get() != INVALID_HANDLE_VALUE;
        for (int run = 0; run < runs && ok; ++run)
            for (int machine = 0; machine < machines && ok; ++machine) {
                block += MakeReport(machine, run, true);
                if (block.size() >= (8 << 20) || (run == runs - 1 && machine == machines - 1)) {
                    ok = WriteAll(out.get(), block);
                    megabytes += block.size() / 1048576.0;
                    block.clear();
                }
            }
        if (!ok) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    const int total = machines * runs;
    std::printf("%7d reports  appended made   %7.1f MB  %7.3f s  (%d machines, %d surveys each, one file)\n", total,
                megabytes, Now() - start, machines, runs);
    Measured floor = RunFloor("lines", file, 1, megabytes);
    std::string command = std::string("\"") + exe + "\" /nopages /o \"" + tables + "\" \"" + file + "\"";
    std::string peak;
    Measured run = RunProcess(command, &peak);
    std::printf("%7d reports  appended ZKRSum  %7.1f MB  %7.3f s  peak %s  exit %d\n", total, megabytes, run.seconds,
                peak.c_str(), run.ok ? 0 : 1);
    std::printf("%7d reports  appended ZKRSum %.2fx the line count (%.3f s); peak working set %.1f MiB\n", total,
                run.seconds / floor.seconds, floor.seconds, run.workingSet / 1048576.0);
    if (!keep)
        RemoveTree(dir);
    return run.ok && floor.ok ? 0 : 1;
}

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // each line as it comes, also into a pipe
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: summary_bench ZKRSum.exe REPORTS files|small|onefile|appended|history|pages [FOLDER]\n"
                             "  FOLDER: the share is made there and kept\n");
        return 2;
    }
    int reports = std::atoi(argv[2]);
    std::string dir;
    if (argc == 5) {
        dir = argv[4];
    } else {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        dir = std::string(temp) + "zkrsum-bench-" + std::to_string(GetCurrentProcessId());
    }
    if (std::strcmp(argv[3], "history") == 0 || std::strcmp(argv[3], "pages") == 0) {
        CreateDirectoryA(dir.c_str(), nullptr);
        return std::strcmp(argv[3], "history") == 0 ? HistoryBench(argv[1], dir, reports) : PagesBench(dir, reports);
    }
    if (std::strcmp(argv[3], "reports") == 0 && argc == 5) {
        FileHandle out(CreateFileA(argv[4], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        std::string block;
        bool ok = out.get() != INVALID_HANDLE_VALUE;
        for (int i = 0; i < reports && ok; ++i) {
            block += MakeReport(i, 0, true);
            if (block.size() >= (8 << 20) || i == reports - 1) {
                ok = WriteAll(out.get(), block);
                block.clear();
            }
        }
        return ok ? 0 : 1;
    }
    if (std::strcmp(argv[3], "appended") == 0)
        return AppendedBench(argv[1], dir, reports, argc == 5);
    return ShareBench(argv[1], dir, reports, argv[3], argc == 5);
}
