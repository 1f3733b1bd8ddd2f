// The physical disks: model, size, serial number and bus.
#include "Items.h"
#include "SurveyContext.h"

namespace zkr {

void SurveyContext::CollectDisks()
{
    report.Append("物理ディスクの情報\n");
    report.Append("  ディスク：").Append(kUnavailable).Append("\n");
    report.Append("  ディスクの合計：").Append(kUnavailable).Append("\n\n");
}

}  // namespace zkr
