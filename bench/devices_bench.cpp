// Measures the disks', monitors' and network adapters' items on what the
// system gives: each collector ROUNDS times in one process, every one of
// them to finish well under a second.
//   devices_bench ROUNDS
// Prints a line per item: its mean and slowest call.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "SurveyContext.h"

using namespace zkr;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: devices_bench ROUNDS\n");
        return 2;
    }
    int rounds = std::atoi(argv[1]);
    SurveyContext survey;
    survey.GatherFacts();
    const struct {
        const char* name;
        void (SurveyContext::*collect)();
    } items[] = {
        {"Disks", &SurveyContext::CollectDisks},
        {"Monitors", &SurveyContext::CollectMonitors},
        {"NetAdapters", &SurveyContext::CollectNetAdapters},
    };
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (const auto& item : items) {
        double total = 0, slowest = 0;
        for (int i = 0; i < rounds; ++i) {
            survey.report.Clear();
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            (survey.*item.collect)();
            QueryPerformanceCounter(&end);
            double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
            total += seconds;
            slowest = seconds > slowest ? seconds : slowest;
        }
        std::printf("%-12s %4d calls  mean %8.2f ms  slowest %8.2f ms\n", item.name, rounds, total / rounds * 1000,
                    slowest * 1000);
    }
    return 0;
}
