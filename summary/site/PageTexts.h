// The texts of the site's pages (summary.html, pages/, compare-*.html),
// each written once here; a value's own label stands in its row of the
// values' table (ReportValues.cpp) instead.  The formats are printf's;
// their arguments come in the order the names give.
#pragma once

namespace zkrsum {

namespace site {

namespace txt {

// Any page.
inline constexpr char kMachinesUnit[] = "台";
inline constexpr char kReportsUnit[] = "件";
inline constexpr char kMachinesHeading[] = "コンピュータ";
inline constexpr char kProgramsHeading[] = "プログラム";
inline constexpr char kMachineCount[] = "コンピュータ数";
inline constexpr char kUnidentified[] = "（識別できないレポート: %s の %d 行目）";  // file, line
inline constexpr char kNoData[] = "データがありません";  // a chart of no bars
inline constexpr char kNoneListed[] = "該当なし";       // a table of no rows
inline constexpr char kBackHome[] = "← 集計に戻る";

// summary.html.
inline constexpr char kReports[] = "レポート";
inline constexpr char kNewestReport[] = "最新のレポート";
inline constexpr char kNoReport[] = "なし";
inline constexpr char kCharts[] = "グラフ";
inline constexpr char kTables[] = "表";
inline constexpr char kIeChart[] = "IE";
inline constexpr char kMemoryChart[] = "メモリー";
inline constexpr char kFreeChart[] = "C: の空き";
inline constexpr char kDaysChart[] = "最終調査から今日までの日数";
inline constexpr char kRecentDays[] = "%d 日未満";     // days
inline constexpr char kLaterDays[] = "%d～%d 日";      // from, to
inline constexpr char kQuietDays[] = "%d 日以上";      // days
inline constexpr char kProgramChart[] = "インストール台数の多いプログラム";
// The makers' chart, of the machines whose firmware the reports give.
inline constexpr char kMakerChart[] = "メーカ";
inline constexpr char kMakerModelChart[] = "メーカと製品名";
inline constexpr char kMakerModel[] = "%s %s";  // maker, model
inline constexpr char kUnknownMaker[] = "不明";
inline constexpr char kOtherModels[] = "その他 %lu 機種";  // models
inline constexpr char kQuietCaption[] = "最新のレポートより %d 日以上前からレポートのないコンピュータ";  // days
inline constexpr char kNewestSurvey[] = "最新の調査日時";
inline constexpr char kDaysSince[] = "最終調査からの日数";
inline constexpr char kSharedNames[] = "名前の重複の疑い";
inline constexpr char kRecentChanges[] = "最新のレポートまでの 30 日間の変更";
inline constexpr char kMachineList[] = "コンピュータの一覧";
inline constexpr char kProgramList[] = "プログラムの一覧";
inline constexpr char kNewestDate[] = "最終調査日時";
inline constexpr char kNotes[] = "注意";
inline constexpr char kLicencesCaption[] = "ライセンス（licenses.csv の保有数とインストール台数。不足の多い製品から）";
// A band of a figure in MB: [from, to), and its label.
struct Band {
    unsigned long long from, to;
    const char* label;
};
inline constexpr Band kMemoryBands[] = {
    {0, 32, "32MB 未満"},          {32, 64, "32～63MB"},        {64, 128, "64～127MB"},
    {128, 256, "128～255MB"},      {256, 512, "256～511MB"},    {512, 1024, "512MB～1GB 未満"},
    {1024, 2048, "1～2GB 未満"},   {2048, 4096, "2～4GB 未満"}, {4096, 8192, "4～8GB 未満"},
    {8192, ~0ull, "8GB 以上"},
};
inline constexpr Band kFreeBands[] = {
    {0, 100, "100MB 未満"},         {100, 500, "100～499MB"},          {500, 1024, "500MB～1GB 未満"},
    {1024, 10240, "1～10GB 未満"},  {10240, 102400, "10～100GB 未満"}, {102400, ~0ull, "100GB 以上"},
};

// A machine's page.
inline constexpr char kMachineTitle[] = "コンピュータ: %s";  // the machine's name
inline constexpr char kThisMachine[] = "このコンピュータ";
inline constexpr char kIdentityFacts[] = "識別";
inline constexpr char kFormerNames[] = "以前の名前";  // a renamed machine's fact, as machines.csv's column
inline constexpr char kMemoryAndScreen[] = "メモリーと画面";
inline constexpr char kReportFrom[] = "調査日時 %s、%s の %d 行目から。";  // date, file, line
inline constexpr char kUnknownDate[] = "不明";
inline constexpr char kNotSound[] = "完全なレポートがないので、途中で切れたか疑わしいレポートを示します。";
inline constexpr char kUse[] = "使用";
inline constexpr char kUsed[] = "使用 %s";  // per cent
inline constexpr char kDefaultMark[] = "○";
inline constexpr char kFirstPrinters[] = "プリンタ %lu 台のうち、最初の %lu 台を示します。";  // all, shown
inline constexpr char kDialUpHeader[] = "接続";
// The machine's parts.
inline constexpr char kModuleTotals[] = "メモリの合計";
inline constexpr char kDiskTotals[] = "ディスクの合計";
inline constexpr char kFirstEntries[] = "%s %lu 件のうち、最初の %lu 件を示します。";  // list, all, shown
inline constexpr char kEntriesUnavailable[] = "%s：取得不能";                        // list
inline constexpr char kNoEntries[] = "%s：なし";                                    // list
inline constexpr char kHistory[] = "履歴";
inline constexpr char kReportsTable[] = "レポート";
inline constexpr char kChangesTable[] = "前回からの変更";
inline constexpr char kNoHistory[] = "何のコンピュータか分からないレポートなので、履歴はありません。";
inline constexpr char kUnusualHeading[] = "気になる点";
inline constexpr char kUnusualTable[] = "ほかのコンピュータと比べて";
inline constexpr char kUnusualItem[] = "項目";
inline constexpr char kUnusualDetail[] = "内容";

// What is unusual about a machine: each finding's name and its detail.
inline constexpr char kNoSoundReport[] = "完全なレポートがない";
inline constexpr char kNoSoundReportDetail[] = "途中で切れたか疑わしいレポートだけがあります";
inline constexpr char kDatedAhead[] = "調査日時が未来";
inline constexpr char kDatedAheadDetail[] = "調査日時 %s（コンピュータの時計が狂っているようです）";  // date
inline constexpr char kLacksCommon[] = "多くのコンピュータにあるプログラムがない";
inline constexpr char kLacksCommonNote[] = "（%u 台中 %u 台にあります）";  // listing, having
inline constexpr char kRare[] = "ほとんどのコンピュータにないプログラム";
inline constexpr char kRareNote[] = "（%u 台中 %u 台だけ）";  // listing, having
inline constexpr char kOldWindows[] = "Windows が古い";
inline constexpr char kOldIe[] = "IE が古い";
inline constexpr char kMostCommon[] = "%s（最も多いのは %s）";  // its, the fleet's
inline constexpr char kLowFree[] = "C: の空きが 10% 未満";
inline constexpr char kLowFreeDetail[] = "空き %s MB / %s MB（%s）";  // free, total, per cent
inline constexpr char kQuiet[] = "%d 日以上レポートがない";  // days
inline constexpr char kQuietDetail[] = "最新の調査 %s（最新のレポートより %ld 日前）";  // date, days
inline constexpr char kSharedName[] = "名前の重複の疑い";

// A program's page.
inline constexpr char kProgramTitle[] = "プログラム: %s";  // the program's name
inline constexpr char kHaving[] = "インストールされているコンピュータ";
inline constexpr char kFirstSeen[] = "最初に現れた調査日時";
inline constexpr char kFromFirst[] = "最初のレポートから";
inline constexpr char kRemovedFrom[] = "削除されたコンピュータ";
inline constexpr char kRemovedAt[] = "削除された調査日時";
inline constexpr char kLicenceHeading[] = "ライセンス";
inline constexpr char kProgramLicencesCaption[] = "ライセンス（このプログラムを数える licenses.csv の製品）";

// compare-A-B.html.
inline constexpr char kCompareBack[] = "← 集計（summary.html）";
inline constexpr char kCompareMark[] = "違い";
inline constexpr char kCompareFile[] = "ファイル";
inline constexpr char kCompareFileLine[] = "%s の %d 行目から";  // file, line
inline constexpr char kCompareItem[] = "項目";
inline constexpr char kHasMark[] = "○";  // of a program the machine has
inline constexpr char kSound[] = "○";
inline constexpr char kUnsound[] = "×";
inline constexpr char kDifferingItems[] = "違う項目";
inline constexpr char kItemsUnit[] = "個";
inline constexpr char kLackedPrograms[] = "%s にないプログラム";  // the machine

}  // namespace txt

}  // namespace site

}  // namespace zkrsum
