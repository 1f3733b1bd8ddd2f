// The real ZKRSet.exe, started in a prepared directory and driven by
// messages: what it loads, what OK writes, what closing leaves, and that the
// collector reads what it wrote with the same meaning.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SurveyItems.h"
#include "entry_strings.h"
#include "driver.h"
#include "editor_e2e.h"
#include "item_sections.h"

using namespace zkr;

using namespace e2e;

namespace {

// The title expected on the editor's message boxes.
const char kTitle[] = "Zu! Kestova Zuredezadu";

}  // namespace

TEST(Editor, LoadsTheFileAndOkWritesTheChangedBoxes)
{
    // The file is untidy on purpose: "osdir" in lower case, Directory3 ahead of Directory1 with no
    // 2, and a key the editor doesn't know. What OK writes has OSDir, the directories renumbered 1
    // and 2 in the order C:\a, C:\b, and no Unknown line.
    Editor e("editor-ok", "[OS]\r\nOSVer=1\r\nosdir=1\r\nDirectory3=C:\\b\r\nDirectory1=C:\\a\r\n"
                          "[Save]\r\nSaveType=1\r\nSaveFileName=\\\\pc\\share\\%UserName%.txt\r\n"
                          "Unknown=kept?\r\n");
    ASSERT_TRUE(e.Start());
    EXPECT_TRUE(e.Checked("ＯＳの種類、バージョン"));
    EXPECT_TRUE(e.Checked("ウインドウズ、システムのディレクトリ"));
    EXPECT_FALSE(e.Checked("ドライブ"));
    EXPECT_EQ("\\\\pc\\share\\%UserName%.txt", Editor::Text(e.SaveFileNameEdit()));

    // Toggling flips: OSVer goes from 1 to 0, Drive from 0 to 1 and SaveAppend from 0 to 1. OSDir
    // isn't touched and keeps its 1.
    e.Toggle("ＯＳの種類、バージョン");
    e.Toggle("ドライブ");
    e.Toggle("追加で書き出し");
    Click(e.Button("ok"));
    // Waiting for the exit also makes sure the file is finished before it is read.
    EXPECT_EQ(0, e.process->WaitExit());
    // The item sections as the collector's table names them, OSDir and Drive ticked.
    const std::string items = ItemSections(kSurveyItems, [](const std::string& key) {
        return key == "OSDir" || key == "Drive" ? "1" : "0";
    });
    // The whole file is compared, so section order, empty sections and line ends count too.
    EXPECT_EQ(items +
              "[Directory]\r\nDirectory1=C:\\a\r\nDirectory2=C:\\b\r\n"
              "[File]\r\n[Include]\r\n[Registry]\r\n"
              "[Save]\r\nSaveType=1\r\nSaveFileName=\\\\pc\\share\\%UserName%.txt\r\nSaveAppend=1\r\n",
              e.Written());
    EXPECT_FALSE(FileExists(e.dir.File("ZKR.ini.new")));
}

TEST(Editor, EnterRunsOkWithTheDefaultsWhenThereIsNoFile)
{
    Editor e("editor-enter", nullptr);
    ASSERT_TRUE(e.Start());
    // The key goes to a check box, not to the ok button, so the form itself has to turn Enter into
    // OK.
    PostMessageA(e.Box("ＯＥＭ情報"), WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(0, e.process->WaitExit());
    std::string bytes = e.Written();
    // Position 0 means the file begins with this section; the sections between it and [Save]
    // aren't compared here.
    EXPECT_EQ(0u, bytes.find("[OS]\r\nOEMInfo=0\r\n"));
    EXPECT_NE(std::string::npos,
              bytes.find("[Save]\r\nSaveType=0\r\nSaveFileName=Kestova Zuredezadu.txt\r\nSaveAppend=0\r\n"));
}

// Esc, Cancel and the close box end the editor and touch nothing.
TEST(Editor, ClosingWithoutOkWritesNothing)
{
    // Has no section headers, unlike anything OK writes, so even a save with unchanged settings
    // would show as different bytes.
    const std::string ini = "OSVer=1\r\nSaveFileName=a.txt\r\n";
    for (std::string way : {"esc", "cancel", "closebox"}) {
        SCOPED_TRACE(way);
        Editor e("editor-close-" + way, ini.c_str());
        ASSERT_TRUE(e.Start());
        // A change is made first, so that there is something a wrong save could write.
        e.Toggle("メモリ");
        if (way == "esc")
            PostMessageA(e.Box("ＯＥＭ情報"), WM_KEYDOWN, VK_ESCAPE, 1);
        else if (way == "cancel")
            Click(e.Button("ｷｬﾝｾﾙ"));
        else
            CloseBox(e.window);
        EXPECT_EQ(0, e.process->WaitExit());
        EXPECT_EQ(ini, e.Written());
        // The exact listing also catches a side file left in the directory.
        EXPECT_EQ((std::vector<std::string>{"ZKR.ini", "ZKRSet.exe"}), e.Files());
    }
}

TEST(Editor, OkRefusesABadNameAndStaysOpen)
{
    Editor e("editor-refuse", "SaveType=1\r\nSaveFileName=out.txt\r\n");
    ASSERT_TRUE(e.Start());
    // The full-path type empties a name without a backslash.
    EXPECT_EQ("", Editor::Text(e.SaveFileNameEdit()));
    // Set directly, past the check made on loading. "C:out.txt" names a drive but has no backslash
    // after it, so it isn't a full path.
    SendMessageA(e.SaveFileNameEdit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("C:out.txt"));
    Click(e.Button("ok"));
    MessageBoxInfo box = e.process->WaitMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(kTitle, box.title);
    EXPECT_EQ("不正なパス名です", box.text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), box.icon);
    Dismiss(box);
    // The box is modal: the cancel click further down can reach the form only once it has closed.
    EXPECT_TRUE(WaitFor([&] { return e.process->MessageBoxes().empty(); }, 5000));
    EXPECT_TRUE(e.process->Running());
    // The form emptied the name on loading, yet the file still holds out.txt, because the refused
    // OK wrote nothing.
    EXPECT_EQ("SaveType=1\r\nSaveFileName=out.txt\r\n", e.Written());
    Click(e.Button("ｷｬﾝｾﾙ"));
    EXPECT_EQ(0, e.process->WaitExit());
}

TEST(Editor, ASaveTypeThatIsNoNumberIsShownAndTheEditorGoesOn)
{
    const std::string ini = "OSVer=1\r\nSaveType=desktop\r\nSaveFileName=a.txt\r\n";
    Editor e("editor-savetype", ini.c_str());
    // Not Start(), which would go on to wait for the main form: the form appears only after
    // loading, and loading is held up by the message box.
    e.StartProcess();
    MessageBoxInfo box = e.process->WaitMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(kTitle, box.title);
    // Only the quoted value is looked for, so the rest of the wording is free to differ.
    EXPECT_NE(std::string::npos, box.text.find("'desktop'")) << box.text;
    Dismiss(box);
    ASSERT_TRUE(e.WaitMainWindow());
    // The setting ahead of the bad line has still been loaded.
    EXPECT_TRUE(e.Checked("ＯＳの種類、バージョン"));
    CloseBox(e.window);
    EXPECT_EQ(0, e.process->WaitExit());
    EXPECT_EQ(ini, e.Written());
}

namespace {

// The keys of the items the collector's settings tick, in the table's order.
std::vector<std::string> TickedItems(const SurveySettings& s)
{
    std::vector<std::string> on;
    // flag is a pointer to a member of SurveySettings, so one loop reads each item's own switch.
    for (const SurveyItem& f : kSurveyItems)
        if (s.*f.flag)
            on.push_back(f.key);
    return on;
}

}  // namespace

// What the editor writes, the collector reads with the same meaning.
TEST(Editor, TheCollectorReadsWhatTheEditorWrote)
{
    Editor e("editor-roundtrip",
             "Directory1=%WindowsDir%\\SYSTEM\r\nDirectory2=D:\\\r\nFile1=C:\\日本語\\表.txt\r\n"
             "Include1=%SystemDir%\\a.ini\r\nRegistry1=HKEY_LOCAL_MACHINE\\Software\\X=Y\r\n"
             "Drive=1\r\nSaveType=1\r\nSaveFileName=C:\\out\\%ComputerName% 報告.txt\r\n");
    ASSERT_TRUE(e.Start());
    // None of these keys is in the file, so one toggle ticks each box. Five are items and make six
    // with Drive=1 from the file; the last one is saveAppend, checked on its own.
    for (const char* box : {"ＯＥＭ情報", "ネットワークドライブの中の情報は除く", "プリンタ",
                            "Winipcfg の実行結果の埋込（９５の上位、９８）",
                            "アプリケーションの追加と削除情報", "追加で書き出し"})
        e.Toggle(box);
    Click(e.Button("ok"));
    // An assertion that stops the test, since loading makes no sense unless the editor saved and
    // ended.
    ASSERT_EQ(0, e.process->WaitExit());

    SurveySettings s;
    ASSERT_TRUE(s.Load(e.dir.File("ZKR.ini").c_str()));
    EXPECT_EQ((std::vector<std::string>{"OEMInfo", "Drive", "DriveN", "Printer", "Winipcfg",
                                        "Application"}),
              TickedItems(s));
    EXPECT_EQ((std::vector<std::string>{"%WindowsDir%\\SYSTEM", "D:\\"}), EntryStrings(s.directoryEntries));
    // In code page 932 the second byte of 表 is 0x5C, the backslash, so handling the path byte by
    // byte would damage this entry.
    EXPECT_EQ(std::vector<std::string>{"C:\\日本語\\表.txt"}, EntryStrings(s.fileEntries));
    EXPECT_EQ(std::vector<std::string>{"%SystemDir%\\a.ini"}, EntryStrings(s.includeEntries));
    EXPECT_EQ(std::vector<std::string>{"HKEY_LOCAL_MACHINE\\Software\\X=Y"}, EntryStrings(s.registryEntries));
    EXPECT_EQ(1, s.saveType);
    // The variable comes back as typed; loading doesn't expand it.
    EXPECT_EQ("C:\\out\\%ComputerName% 報告.txt", s.saveFileName);
    EXPECT_TRUE(s.saveAppend);
}

// The machine's tab: its boxes load their keys of [Machine] and write them
// back under it, where the collector reads them.
TEST(Editor, TheMachineTabReadsAndWritesItsKeys)
{
    Editor e("editor-machine", "[Machine]\r\nFirmware=1\r\nDisks=1\r\nNetAdapters=0\r\n");
    ASSERT_TRUE(e.Start());
    EXPECT_TRUE(e.Checked("本体、ＢＩＯＳ、ボード"));
    EXPECT_TRUE(e.Checked("物理ディスク"));
    EXPECT_FALSE(e.Checked("プロセッサ"));
    // Firmware goes from 1 to 0, Processor and Monitors from 0 to 1. Disks keeps its 1 and
    // NetAdapters its 0, and MemoryModules, absent from the file, is written as 0.
    for (const char* box : {"本体、ＢＩＯＳ、ボード", "プロセッサ", "モニタとビデオアダプタ"})
        e.Toggle(box);
    Click(e.Button("ok"));
    ASSERT_EQ(0, e.process->WaitExit());
    const std::string written = e.Written();
    // The text runs on to the next header, so the section must hold exactly these six keys in this
    // order.
    EXPECT_NE(std::string::npos,
              written.find("[Machine]\r\nFirmware=0\r\nProcessor=1\r\nMemoryModules=0\r\nDisks=1\r\nMonitors=1\r\n"
                           "NetAdapters=0\r\n[Directory]\r\n"))
        << written;

    SurveySettings s;
    ASSERT_TRUE(s.Load(e.dir.File("ZKR.ini").c_str()));
    // The list covers the collector's whole table, so it also shows that no item outside [Machine]
    // got ticked.
    EXPECT_EQ((std::vector<std::string>{"Processor", "Disks", "Monitors"}), TickedItems(s));
}
