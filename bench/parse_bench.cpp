// Where the parse of an appended file spends its time, in this process:
// the line count (as summary_floor counts), the lines of LineReader, the
// reports of ReportReader on them, and those reports taken into the table
// (its rows and the history) as a run takes them; each step's time (the
// best of the rounds) and the allocations it makes a report.
//   parse_bench FILE REPORTS [ROUNDS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "files/LineReader.h"
#include "reading/ReportReader.h"
#include "store/SummaryTable.h"

using namespace zkrsum;

namespace {

// Every allocation of the process, counted (the reading runs on this thread
// alone: no other thread allocates meanwhile).
volatile LONG allocations = 0;

double Now()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

unsigned long LineEnds(const std::string& file)
{
    HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    std::vector<char> block(1024 * 1024);
    unsigned long counted = 0;
    DWORD got = 0;
    while (ReadFile(h, block.data(), static_cast<DWORD>(block.size()), &got, nullptr) && got) {
        const char* end = block.data() + got;
        for (const char* at = block.data(); (at = static_cast<const char*>(std::memchr(at, '\n', end - at))); ++at)
            ++counted;
    }
    CloseHandle(h);
    return counted;
}

}  // namespace

void* operator new(size_t size)
{
    InterlockedIncrement(&allocations);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: parse_bench FILE REPORTS [ROUNDS]\n");
        return 2;
    }
    std::string file = argv[1];
    int reports = std::atoi(argv[2]);
    int rounds = argc == 4 ? std::atoi(argv[3]) : 3;
    const char* const kSteps[] = {"line count", "lines", "reports", "into the table"};
    double best[4] = {1e9, 1e9, 1e9, 1e9};
    long allocated[4] = {};
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        double start = Now();
        unsigned long counted = LineEnds(file);
        double times[4];
        times[0] = Now() - start;
        LineReader lines;
        unsigned long delivered = 0;
        long before = allocations;
        start = Now();
        lines.Read(file, [&](std::string_view, bool) { ++delivered; });
        times[1] = Now() - start;
        allocated[1] = allocations - before;
        int parsed = 0;
        {
            ReportReader reader(file, [&](MachineReport&&) { ++parsed; });
            before = allocations;
            start = Now();
            lines.Read(file, [&](std::string_view text, bool terminated) { reader.Line(text, terminated); });
            reader.End();
            times[2] = Now() - start;
            allocated[2] = allocations - before;
        }
        {
            SummaryTable table;
            ReportReader reader(file, [&](MachineReport&& report) {
                Identify(report);
                table.Add(std::move(report));
            });
            before = allocations;
            start = Now();
            lines.Read(file, [&](std::string_view text, bool terminated) { reader.Line(text, terminated); });
            reader.End();
            times[3] = Now() - start;
            allocated[3] = allocations - before;
        }
        for (int i = 0; i < 4; ++i)
            best[i] = std::min(best[i], times[i]);
        if (counted != delivered || parsed != reports) {
            std::printf("lines %lu of %lu, reports %d of %d\n", delivered, counted, parsed, reports);
            ok = false;
        }
    }
    for (int i = 1; i < 4; ++i)
        std::printf("%6d reports  parse in this process: %-14s %.3f s, %.2fx the line count (%.3f s), %.1f "
                    "allocations a report\n",
                    reports, kSteps[i], best[i], best[i] / best[0], best[0], double(allocated[i]) / reports);
    return ok ? 0 : 1;
}
