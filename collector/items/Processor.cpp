// The processor: its name, maker, clock and counts.
#include "Items.h"
#include "SurveyContext.h"

namespace zkr {

void SurveyContext::CollectProcessor()
{
    report.Append("プロセッサの情報\n");
    const char* labels[] = {"名前", "メーカ", "クロック", "パッケージ数", "コア数", "論理プロセッサ数",
                            "64ビット対応"};
    for (const char* label : labels)
        report.Append("  ").Append(label).Append("：").Append(kUnavailable).Append("\n");
    report.Append("\n");
}

}  // namespace zkr
