// The machine as its firmware describes it: the system, its BIOS, board and
// chassis, and the memory modules.
#include "Items.h"
#include "SurveyContext.h"

namespace zkr {

void SurveyContext::CollectFirmware()
{
    report.Append("本体とＢＩＯＳの情報\n");
    const char* labels[] = {"取得元",         "メーカ",         "製品名",     "バージョン",
                            "シリアル番号",   "UUID",           "SKU",        "ファミリ",
                            "ＢＩＯＳのベンダー", "ＢＩＯＳのバージョン", "ＢＩＯＳの日付",
                            "ボードのメーカ", "ボードの製品名", "ボードのシリアル番号",
                            "筐体の種類",     "資産タグ",       "識別子"};
    for (const char* label : labels)
        report.Append("  ").Append(label).Append("：").Append(kUnavailable).Append("\n");
    report.Append("\n");
}

void SurveyContext::CollectMemoryModules()
{
    report.Append("メモリモジュールの情報\n");
    report.Append("  スロット：").Append(kUnavailable).Append("\n");
    report.Append("  モジュールの合計：").Append(kUnavailable).Append("\n");
    report.Append("  システムのメモリ：").Append(kUnavailable).Append("\n\n");
}

}  // namespace zkr
