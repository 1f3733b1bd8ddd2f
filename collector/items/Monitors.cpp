// The monitors, from their EDID, and the video adapters.
#include "Items.h"
#include "SurveyContext.h"

namespace zkr {

void SurveyContext::CollectMonitors()
{
    report.Append("モニタとビデオアダプタの情報\n");
    report.Append("  モニタ：").Append(kUnavailable).Append("\n");
    report.Append("  ビデオアダプタ：").Append(kUnavailable).Append("\n\n");
}

}  // namespace zkr
