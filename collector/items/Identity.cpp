// Computer and user name, screen resolution and physical memory.
#include <cinttypes>

#include "Items.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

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
