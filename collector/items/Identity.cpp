// Computer and user name, screen resolution and physical memory.
#include <cinttypes>

#include "Items.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

namespace {

using GlobalMemoryStatusExFunction = BOOL(WINAPI*)(LPMEMORYSTATUSEX);

// Bytes of physical memory.  GlobalMemoryStatus caps its 32-bit figure on
// machines with 2 GiB or more, so the 64-bit call is preferred where the
// system has it (not on Windows 95, 98 or NT 4).
uint64_t TotalPhysicalMemory()
{
    auto statusEx = LookUpLoaded<GlobalMemoryStatusExFunction>(RunTimeFunction::MemoryStatusEx);
    if (statusEx) {
        MEMORYSTATUSEX status = {};
        status.dwLength = sizeof status;
        if (statusEx(&status))
            return status.ullTotalPhys;
    }
    MEMORYSTATUS status = {};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    return status.dwTotalPhys;
}

}  // namespace

void SurveyContext::CollectComputerName()
{
    report.Append("コンピュータ名：").AppendValue(computerName).Append("\n\n");
}

void SurveyContext::CollectUserName()
{
    report.Append("ユーザ名：").AppendValue(userName).Append("\n\n");
}

void SurveyContext::CollectScreen()
{
    int height = GetSystemMetrics(SM_CYSCREEN);
    int width = GetSystemMetrics(SM_CXSCREEN);
    report.Append("画面の解像度：").AppendNumber(width).Append(" X ").AppendNumber(height).Append("\n\n");
}

void SurveyContext::CollectMemory()
{
    uint64_t megabytes = TotalPhysicalMemory() >> 20;
    report.Append("メモリー：").Append(Format("%" PRIu64, megabytes)).Append("MB\n\n");
}

}  // namespace zkr
