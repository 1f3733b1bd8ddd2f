// One road through the whole system on every Windows it claims: the
// administrator ticks every item of the real ZKRSet.exe, adds one entry of
// each kind through the entry edit dialog and chooses a full path with
// %ComputerName%; the real ZKR.exe, pretending to be that Windows, runs on
// the ZKR.ini so written, and its report holds every section in run order.
//   road_e2e_tests [--gtest_filter=...]   (the 64-bit row runs in the
//   WOW64 prefix, see CMakeLists.txt)
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "crlf_lines.h"
#include "driver.h"
#include "editor_e2e.h"
#include "wine_settings.h"

using namespace e2e;

namespace {

using Lines = std::vector<std::string>;

const char kClass[] = "Zu_Kestova_Researcher_Winclass";
const int kOkId = 1007;
const char kRefusal[] = "  WindowsNT ではこの機能は使えません";

// One entry of each kind, added through the entry edit dialog.
const struct { int page; const char* dialog; const char* entry; const char* heading; } kEntries[] = {
    {5, "指定フォルダの追加", "%WindowsDir%", "\\* のディレクトリ一覧"},
    {6, "指定ファイルの追加", "%WindowsDir%\\win.ini", "\\win.ini の情報"},
    {7, "埋込ファイルの追加", "%WindowsDir%\\system.ini", "\\system.ini の内容"},
    {8, "指定レジストリキーの追加", "HKEY_LOCAL_MACHINE\\Software\\Microsoft",
     "HKEY_LOCAL_MACHINE\\Software\\Microsoft の内容"},
};

// The first line of each item's section, in run order; the 9x-only items
// are marked.
const struct { const char* start; bool only9x; } kSections[] = {
    {"ＯＥＭ情報", false},
    {"ＯＳ：", false},
    {"ウインドウズのディレクトリ：", false},
    {"ＩＥバージョン：", false},
    {"コンピュータ名：", false},
    {"ユーザ名：", false},
    {"画面の解像度：", false},
    {"メモリー：", false},
    {"ドライブ情報", false},
    {"プリンタ情報", false},
    {"ダイアルアップネットワーク情報", false},
    {"ＴＣＰ／ＩＰのレジストリ情報", true},
    {"WinSock による情報取得", false},
    {"Netbios によるＭａｃアドレスの列挙", false},
    {"Ｗｉｎｉｐｃｆｇの実行結果", true},
    {"ワークグループ：", true},
    {"C:\\* のディレクトリ一覧", false},
    {"C:\\Program Files\\* のディレクトリ一覧", false},
    {"", false},  // the Start menu's listing: its path ends the heading
    {"アプリケーションの追加と削除情報", false},
};

struct Platform {
    const char* version;     // Wine's name of the Windows pretended
    bool windows9x;
    Lines osSection;         // its first lines
};

const Platform kPlatforms[] = {
    {"win95", true, {"ＯＳ：Windows95", "  MajorVersion：4", "  MinorVersion：0"}},
    {"win98", true, {"ＯＳ：Windows98", "  MajorVersion：4", "  MinorVersion：10"}},
    {"nt40", false, {"ＯＳ：WindowsNT", "  MajorVersion：4", "  MinorVersion：0"}},
    {"win2k", false, {"ＯＳ：Windows2000", "  MajorVersion：5", "  MinorVersion：0", "  BuildNumber：2195"}},
    // The manifest makes Windows 10 tell its true version (not 6.2.9200).
    {"win10", false, {"ＯＳ：Windows2000", "  MajorVersion：10", "  MinorVersion：0", "  BuildNumber：18362"}},
};

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
bool EndsWith(const std::string& s, const std::string& p)
{
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// The index of the first line at or after from that begins a section with
// start (or, for an empty start, the Start menu's listing heading).
size_t FindSection(const Lines& lines, size_t from, const char* start)
{
    for (size_t i = from; i < lines.size(); ++i) {
        bool heading = i == 0 || lines[i - 1].empty();
        if (!heading)
            continue;
        if (*start ? StartsWith(lines[i], start) : EndsWith(lines[i], "Programs\\* のディレクトリ・ファイル一覧"))
            return i;
    }
    return std::string::npos;
}

// Every item box of the editor: the check boxes on the tabs before the
// entry list tabs, in the order of the form (Drive before DriveN, which
// Drive enables).
std::vector<HWND> ItemBoxes(const Editor& editor)
{
    std::vector<HWND> boxes;
    HWND sheet = GetWindow(editor.tabs, GW_CHILD);
    for (int page = 0; sheet && page < kEntries[0].page; ++page, sheet = GetWindow(sheet, GW_HWNDNEXT))
        for (HWND box = GetWindow(sheet, GW_CHILD); box; box = GetWindow(box, GW_HWNDNEXT))
            if (ClassOf(box) == "Button")
                boxes.push_back(box);
    return boxes;
}

// The administrator's part: ZKR.ini written by the real editor in dir.
void WriteSettingsWithTheEditor(Editor& editor, const std::string& reportPath)
{
    ASSERT_TRUE(editor.Start());
    const std::vector<HWND> boxes = ItemBoxes(editor);
    ASSERT_FALSE(boxes.empty());
    for (HWND box : boxes) {
        editor.Toggle(box);
        ASSERT_EQ(BST_CHECKED, SendMessageA(box, BM_GETCHECK, 0, 0)) << WindowText(box);
    }
    for (const auto& e : kEntries)
        ASSERT_TRUE(editor.AddEntry(e.page, e.dialog, e.entry)) << e.dialog;
    editor.Toggle("フルパス指定");
    Editor::SetText(editor.SaveFileNameEdit(), reportPath);
    Click(editor.Button("ok"));
    ASSERT_EQ(0, editor.process->WaitExit());
}

class Road : public ::testing::TestWithParam<Platform> {};

}  // namespace

TEST_P(Road, TheEditorsSettingsGiveEverySectionOfThatWindows)
{
    const Platform& p = GetParam();
    if (std::getenv("ZKR_ROAD_WOW64")) {
        BOOL wow64 = FALSE;
        IsWow64Process(GetCurrentProcess(), &wow64);
        ASSERT_TRUE(wow64) << "the 64-bit row must run in the WOW64 prefix";
    }
    Editor editor(std::string("road-") + p.version, nullptr);
    const std::string reportPath = editor.dir.File("%ComputerName%.txt");
    WriteSettingsWithTheEditor(editor, reportPath);
    if (HasFatalFailure())
        return;

    // The user's part: the collector in the folder of ZKR.ini.
    const std::string exeName = std::string("ZKR-") + p.version + ".exe";
    PretendedVersion pretended(exeName, p.version);
    std::string exe = editor.dir.CopyProgram("ZKR.exe", exeName);
    Process collector(exe, editor.dir.path(), false);
    HWND window = collector.WaitWindow(kClass);
    HWND ok = window ? WaitEnabled(window, kOkId, 300000) : nullptr;
    ASSERT_NE(nullptr, ok) << "no question";
    char computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof computer;
    GetComputerNameA(computer, &size);
    const std::string written = editor.dir.File(std::string(computer) + ".txt");
    Click(ok);
    ASSERT_EQ(0, collector.WaitExit(60000));

    Lines lines = SplitCrLf(ReadFileBytes(written));
    ASSERT_GT(lines.size(), 40u) << written;
    EXPECT_EQ("This report is made by software \"Zu! Kestova Zuredezadu 1.00\"", lines[0]);
    EXPECT_TRUE(EndsWith(lines[2], " 調査結果")) << lines[2];

    size_t at = 3;
    for (const auto& s : kSections) {
        size_t found = FindSection(lines, at, s.start);
        ASSERT_NE(std::string::npos, found) << "no section " << s.start << " after line " << at;
        bool refused = lines[found] == std::string(s.start) + kRefusal ||
                       (found + 1 < lines.size() && lines[found + 1] == kRefusal);
        EXPECT_EQ(s.only9x && !p.windows9x, refused) << s.start;
        if (StartsWith(lines[found], "ＯＳ：")) {
            EXPECT_EQ(p.osSection, Lines(lines.begin() + found, lines.begin() + found + p.osSection.size()));
        }
        at = found + 1;
    }
    for (const auto& e : kEntries) {
        size_t found = at;
        while (found < lines.size() && !EndsWith(lines[found], e.heading))
            ++found;
        ASSERT_LT(found, lines.size()) << "no section for " << e.entry;
        EXPECT_NE("  キーが存在しない？", lines[found + 1]) << e.entry;
        EXPECT_NE("  ファイルが存在しない？", lines[found + 1]) << e.entry;
        EXPECT_NE("  ファイルがない？", lines[found + 1]) << e.entry;
        at = found + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindows, Road, ::testing::ValuesIn(kPlatforms),
                         [](const ::testing::TestParamInfo<Platform>& info) {
                             return std::string(info.param.version);
                         });
