// Measures the machine's three items of the firmware (Firmware, Processor,
// MemoryModules) as a survey runs them, in one process: the first round
// starts COM and WMI cold, the rounds after find them warm.  Then the same
// with GetSystemFirmwareTable hidden, so that WMI is the firmware's whole
// source, as before Vista.  Goal: each item under a second when WMI answers.
//   machine_bench [ROUNDS]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "Items.h"
#include "SurveyContext.h"

using namespace zkr;

namespace {

double Milliseconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

void Round(SurveyContext& survey, const char* what, int round)
{
    struct Item {
        const char* name;
        void (SurveyContext::*collect)();
    } const items[] = {{"Firmware", &SurveyContext::CollectFirmware},
                       {"Processor", &SurveyContext::CollectProcessor},
                       {"MemoryModules", &SurveyContext::CollectMemoryModules}};
    std::printf("%-24s round %d:", what, round);
    for (const Item& item : items) {
        survey.report.Clear();
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        (survey.*item.collect)();
        QueryPerformanceCounter(&end);
        std::printf("  %s %.1f ms", item.name, Milliseconds(start, end));
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    SurveyContext survey;
    survey.GatherFacts();
    for (int i = 1; i <= rounds; ++i)
        Round(survey, "SMBIOS, then WMI", i);
    HideRunTimeFunction(RunTimeFunction::FirmwareTable, true);
    for (int i = 1; i <= rounds; ++i)
        Round(survey, "WMI (no firmware table)", i);
    HideRunTimeFunction(RunTimeFunction::FirmwareTable, false);
    return 0;
}
