// The real ZKR.exe on the registry fixture of contents-prefix.sh and on
// embedded text files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "counting_bytes.h"
#include "items_run.h"
#include "registry.h"

using namespace items;

namespace {

const char kValues[] = "HKEY_CURRENT_USER\\Software\\ZKRFixture\\Values";

}  // namespace

TEST(RegistryKeys, EveryValueTypeOfTheFixture)
{
    // Expected layout: a heading line, one line per value indented by two blanks, and an empty
    // line that closes the section.
    Lines lines = RunReport("registry-values", std::string("Registry1=") + kValues + "\r\n");
    EXPECT_EQ((Lines{std::string(kValues) + " の内容",
                     "  (標準)=\"既定の値\"",
                     "  Binary0=0x",
                     "  Binary30=0x" + CountingHex(30),
                     "  Binary31=0x" + CountingHex(30) + "...",
                     "  Dword=0xffffffff(-1)",
                     "  Empty=\"\"",
                     "  Expand=0x25612500",
                     "  Long=\"" + std::string(3000, 'L') + "\"",
                     "  Multi=0x6100620000",
                     "  None=0x7f",
                     "  Unterminated=\"ab\"",
                     "  文字列=\"日本語のテキスト\"",
                     ""}),
              lines);
}

TEST(RegistryKeys, EntriesThatDumpNothing)
{
    Lines lines = RunReport("registry-cases",
                            "Registry1=HKEY_CURRENT_USER\\Software\\ZKRFixture\\NoValues\r\n"
                            "Registry2=HKEY_CURRENT_USER\\Software\\ZKRFixture\\Missing\r\n"
                            "Registry3=hkey_current_user\\Software\\ZKRFixture\\Values\r\n");
    // A key without values gives only its heading, while a missing key adds a message line. The
    // root name counts by exact case: in small letters it is reported like a missing key, though
    // the same path in capitals exists.
    EXPECT_EQ((Lines{"HKEY_CURRENT_USER\\Software\\ZKRFixture\\NoValues の内容", "",
                     "HKEY_CURRENT_USER\\Software\\ZKRFixture\\Missing の内容", "  キーが存在しない？", "",
                     "hkey_current_user\\Software\\ZKRFixture\\Values の内容", "  キーが存在しない？", ""}),
              lines);
}

TEST(Includes, PresentMissingAndFromTheSystemDirectory)
{
    e2e::TestDir dir("include-files");
    // Covers an empty line, a line longer than the reader takes at once and a last line without a
    // line end.
    std::string text = dir.Write("メモ.txt", "一行目\r\n\r\n" + std::string(300, 'x') + "\r\nlast");
    char system[MAX_PATH];
    GetSystemDirectoryA(system, sizeof system);
    Lines lines = RunReport("includes", "Include1=" + text + "\r\nInclude2=" + dir.File("none.txt") +
                                            "\r\nInclude3=%SystemDir%\\..\\win.ini\r\n");
    ASSERT_GE(lines.size(), 11u);
    // The 300 x come out in pieces of 259 and 41, each on an indented line of its own. The empty
    // line keeps its two blanks, which tells it from the section's closing line.
    EXPECT_EQ((Lines{text + " の内容", "  一行目", "  ", "  " + std::string(259, 'x'), "  " + std::string(41, 'x'),
                     "  last", "", dir.File("none.txt") + " の内容", "  ファイルがない？", ""}),
              Lines(lines.begin(), lines.begin() + 10));
    // Only the heading is compared, as the contents of win.ini depend on the machine. The ".."
    // stays in the path as written.
    EXPECT_EQ(std::string(system) + "\\..\\win.ini の内容", lines[10]);
}

// A large embedded file takes a while: the window answers meanwhile, and a
// close-box click during the run ends the program without writing once the
// run is over.
TEST(Includes, TheWindowAnswersDuringALargeFileAndACloseEndsWithoutWriting)
{
    e2e::TestDir dir("include-close");
    std::string big;
    // 800000 lines of 6 bytes, 4.8 MB, to keep the run going long enough for the checks below.
    for (int i = 0; i < 800000; ++i)
        big += "line\r\n";
    std::string text = dir.Write("big.txt", big);
    std::string report = dir.File("report.txt");
    dir.Write("ZKR.ini", "Include1=" + text + "\r\nSaveType=1\r\nSaveFileName=" + report + "\r\n");

    // Without the wait for input idle, which could last up to 10 seconds and let the run finish
    // unseen.
    e2e::Process process(dir.CopyProgram("ZKR.exe", "ZKR.exe"), dir.path(), false);
    HWND window = process.WaitWindow("Zu_Kestova_Researcher_Winclass");
    ASSERT_NE(nullptr, window);
    HWND ok = GetDlgItem(window, 1007);
    // OK is disabled as long as the run lasts; if it is already enabled, the rest of the test
    // would prove nothing.
    ASSERT_FALSE(IsWindowEnabled(ok)) << "the run was over before the test could look";
    DWORD_PTR answer = 0;
    // WM_NULL does nothing in the window, but the call gives a nonzero result only if the window's
    // thread handles messages within the second.
    EXPECT_NE(0, SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer))
        << "the window did not answer during the run";
    e2e::CloseBox(window);
    EXPECT_EQ(0, process.WaitExit(60000));
    EXPECT_FALSE(FileExists(report));
}

// A program name and a registry value holding line ends cannot forge a
// second header or machine: each stays on its one line, CR and LF as blanks.
TEST(MachineText, LineEndsNeverForgeReportLines)
{
    const std::string forged = "Harmless tool\nThis report is made by software \"Zu! Kestova Zuredezadu 1.00\"\n"
                               "  in x\n2027/01/01(金) 00:00:00 調査結果\n\nコンピュータ名：VICTIM\n";
    const std::string program = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Forged";
    // Written to the current user's list of installed programs, where the collector's Application
    // item is expected to find it.
    ASSERT_EQ(ERROR_SUCCESS, registry::SetText(HKEY_CURRENT_USER, program, "DisplayName", forged));
    ASSERT_EQ(ERROR_SUCCESS, registry::SetText(HKEY_CURRENT_USER, program, "UninstallString", "x.exe"));
    ASSERT_EQ(ERROR_SUCCESS,
              registry::SetText(HKEY_CURRENT_USER, "Software\\ZKRFixture\\Forge", "Note", "one\r\ntwo\nthree\rfour"));

    Lines lines = RunReport("forged-lines", "Application=1\r\nRegistry1=HKEY_CURRENT_USER\\Software\\ZKRFixture\\Forge\r\n");
    // The forged name holds only LF, so each becomes one blank and the length stays the same.
    std::string shown = forged;
    for (char& c : shown)
        c = c == '\n' ? ' ' : c;
    Lines programs = Section(lines, "アプリケーションの追加と削除情報");
    EXPECT_NE(programs.end(), std::find(programs.begin(), programs.end(), "  " + shown));
    // CR LF turns into two blanks, one per character, hence the double blank after "one".
    EXPECT_EQ((Lines{"HKEY_CURRENT_USER\\Software\\ZKRFixture\\Forge の内容", "  Note=\"one  two three four\"", ""}),
              Section(lines, "HKEY_CURRENT_USER\\Software\\ZKRFixture\\Forge"));
    for (const std::string& line : lines) {
        // Position 0 is what counts: the forged words do appear in the report, but behind the
        // two-blank indent or inside a line.
        EXPECT_NE(0u, line.find("This report")) << "a second header";
        EXPECT_NE(0u, line.find("コンピュータ名")) << "a forged machine";
        EXPECT_EQ(std::string::npos, line.find('\r')) << "a bare CR";
    }
    // Removed so that later surveys of this user do not list the forged program.
    registry::DeleteTree(HKEY_CURRENT_USER, program);
}

// Devices are never read: the question comes at once, with the line of a
// file that cannot be read.  A file larger than the memory the collector
// has (sparse here) ends its own section with the memory line; the next
// Include is copied and OK writes the report.
TEST(Includes, DevicesAndFilesBeyondMemoryNeverStopTheSurvey)
{
    e2e::TestDir dir("include-devices");
    const std::string small = dir.Write("small.txt", "small\r\n");
    const std::string huge = dir.File("huge.txt");
    HANDLE file = CreateFileA(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    // The high part counts units of 4 GiB and the low part adds 1 GiB. SetEndOfFile then fixes the
    // size without any data being written.
    LONG high = 1;  // 5 GiB
    SetFilePointer(file, 1 << 30, &high, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);

    // Windows takes a device name with an extension for the device too, so this path leads to COM1
    // despite its folder.
    const std::string com1txt = dir.File("COM1.txt");
    DWORD start = GetTickCount();
    Lines lines = RunReportIn(dir, "Include1=COM1\r\nInclude2=" + com1txt + "\r\nInclude3=" + huge +
                                       "\r\nInclude4=" + small + "\r\n",
                              "ZKR.exe", 15000);
    EXPECT_LT(GetTickCount() - start, 30000u);
    // Test directories are left behind, so the 5 GiB file has to be deleted here.
    DeleteFileA(huge.c_str());
    EXPECT_EQ((Lines{"COM1 の内容", "  ファイルがない？", "", com1txt + " の内容", "  ファイルがない？", "",
                     huge + " の内容", "  メモリが足りないため、ここで打ち切りました", "",
                     small + " の内容", "  small", ""}),
              lines);
}
