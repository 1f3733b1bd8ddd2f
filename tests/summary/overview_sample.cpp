// Writes a sample summary.html to the path given, for a person to open in
// a browser and look at: a fleet's figures, every kind of chart and table,
// an empty chart and table, long names and text that must be escaped.
#include <cstdio>

#include "site/Page.h"

using namespace zkrsum;

// Builds one page::Page in memory from fixed figures, charts and tables, has page::Html turn it
// into a single string, and writes that string to the file named by the only argument. Nothing is
// opened until the whole page is made. The exit code is 1 for a wrong argument count or a failed
// write, otherwise 0.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: overview_sample OUTPUT.html\n");
        return 1;
    }
    page::Page page;
    page.title = "ZKRSum 集計 (\\\\server\\share\\reports)";
    page.figures = {{"コンピュータ", "1,234", "台"}, {"レポート", "12,345", "件"}, {"最新のレポート", "2001/03/15 17:42:09", ""}};
    // Both sections start with a title only; their charts and tables are filled in below.
    page::Section charts{"グラフ", {}, {}, {}}, tables{"表", {}, {}, {}};
    // Bars scale to the longest in their own chart: with Windows 98 at 640 drawn 300 wide, Windows
    // 2000 at 301 gets about 141. The last chart has no bars, to show the no-data text.
    charts.charts = {
        {"Windows", {{"Windows 95", 112}, {"Windows 98", 640}, {"Windows Me", 35}, {"Windows NT 4.0", 98},
                     {"Windows 2000", 301}, {"Windows XP", 48}}},
        {"IE", {{"4.01", 80}, {"5.01", 402}, {"5.5", 690}, {"6 (6.0.2600.0000)", 62}}},
        {"メモリー", {{"32MB 未満", 20}, {"32～63MB", 310}, {"64～127MB", 602}, {"128～255MB", 280}, {"256MB 以上", 22}}},
        {"C: の空き", {{"100MB 未満", 151}, {"100～499MB", 488}, {"500MB～1GB", 402}, {"1GB 以上", 193}}},
        {"最終調査から今日までの日数", {{"7 日未満", 1100}, {"7～29 日", 90}, {"30 日以上", 44}}},
        {"コンピュータの多いプログラム (上位 20)",
         {{"Microsoft Internet Explorer 5.5 と インターネット ツール", 1234}, {"Microsoft Office 2000 Professional", 1010},
          {"一太郎 11", 640}, {"Adobe Acrobat Reader 4.05", 600}, {"ウイルスバスター 2001", 598},
          {"A <very> long & \"quoted\" name that goes on and on to test the wrapping of labels", 9}}},
        {"名前の重複の疑い", {}},
    };
    // The day counts are plain text and must agree with the newest report above: 2001/01/10 to
    // 2001/03/15 is 64 days.
    tables.tables = {
        {"最新のレポートより 30 日以上前からレポートのないコンピュータ",
         {"コンピュータ", "最新の調査日時", "最終調査からの日数"},
         {{"PC-014", "2001/01/10 08:55:01", "64"}, {"経理-03", "2001/02/12 09:01:44", "31"}}},
        {"名前の重複の疑い", {"コンピュータ", "アダプタアドレス"}, {}},
        {"最新のレポートまでの 30 日間の変更",
         {"コンピュータ", "前回の調査日時", "調査日時", "項目", "変更前", "変更後"},
         {{"PC-001", "2001/03/01 09:00:00", "2001/03/08 09:00:00", "プログラムの追加", "", "一太郎 11"},
          {"PC-001", "2001/03/01 09:00:00", "2001/03/08 09:00:00", "メモリー(MB)", "64", "128"},
          {"PC-002", "2001/03/02 10:11:12", "2001/03/09 10:11:12", "Windows", "Windows 98 4.10.1998",
           "Windows 98 4.10.2222"}}},
    };
    // This copies both sections, so they must be complete by now.
    page.sections = {charts, tables};
    std::string html = page::Html(page);
    // Binary mode keeps the line ends and UTF-8 bytes as page::Html made them.
    FILE* f = std::fopen(argv[1], "wb");
    // The order matters: a null file must stop the test before fwrite. fclose counts too, since
    // buffered bytes may fail to reach the disk only then.
    if (!f || std::fwrite(html.data(), 1, html.size(), f) != html.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
