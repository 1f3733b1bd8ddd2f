// The real ZKR.exe on the registry fixture of contents-prefix.sh and on
// embedded text files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "counting_bytes.h"
#include "items_run.h"

using namespace items;

namespace {

const char kValues[] = "HKEY_CURRENT_USER\\Software\\ZKRFixture\\Values";

}  // namespace

TEST(RegistryKeys, EveryValueTypeOfTheFixture)
{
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
    EXPECT_EQ((Lines{"HKEY_CURRENT_USER\\Software\\ZKRFixture\\NoValues の内容", "",
                     "HKEY_CURRENT_USER\\Software\\ZKRFixture\\Missing の内容", "  キーが存在しない？", "",
                     "hkey_current_user\\Software\\ZKRFixture\\Values の内容", "  キーが存在しない？", ""}),
              lines);
}

TEST(Includes, PresentMissingAndFromTheSystemDirectory)
{
    e2e::TestDir dir("include-files");
    std::string text = dir.Write("メモ.txt", "一行目\r\n\r\n" + std::string(300, 'x') + "\r\nlast");
    char system[MAX_PATH];
    GetSystemDirectoryA(system, sizeof system);
    Lines lines = RunReport("includes", "Include1=" + text + "\r\nInclude2=" + dir.File("none.txt") +
                                            "\r\nInclude3=%SystemDir%\\..\\win.ini\r\n");
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ((Lines{text + " の内容", "  一行目", "  ", "  " + std::string(259, 'x'), "  " + std::string(41, 'x'),
                     "  last", "", dir.File("none.txt") + " の内容", "  ファイルがない？", ""}),
              Lines(lines.begin(), lines.begin() + 10));
    EXPECT_EQ(std::string(system) + "\\..\\win.ini の内容", lines[10]);
}

// A large embedded file takes a while: the window answers meanwhile, and a
// close-box click during the run ends the program without writing once the
// run is over.
TEST(Includes, TheWindowAnswersDuringALargeFileAndACloseEndsWithoutWriting)
{
    e2e::TestDir dir("include-close");
    std::string big;
    for (int i = 0; i < 800000; ++i)
        big += "line\r\n";
    std::string text = dir.Write("big.txt", big);
    std::string report = dir.File("report.txt");
    dir.Write("ZKR.ini", "Include1=" + text + "\r\nSaveType=1\r\nSaveFileName=" + report + "\r\n");

    e2e::Process process(dir.CopyProgram("ZKR.exe", "ZKR.exe"), dir.path(), false);
    HWND window = process.WaitWindow("Zu_Kestova_Researcher_Winclass");
    ASSERT_NE(nullptr, window);
    HWND ok = GetDlgItem(window, 1007);
    ASSERT_FALSE(IsWindowEnabled(ok)) << "the run was over before the test could look";
    DWORD_PTR answer = 0;
    EXPECT_NE(0, SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer))
        << "the window did not answer during the run";
    e2e::CloseBox(window);
    EXPECT_EQ(0, process.WaitExit(60000));
    EXPECT_FALSE(FileExists(report));
}
