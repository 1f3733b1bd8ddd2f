// Directory listings, file details and the software inventory with the real
// ZKR.exe, in a copy of the test prefix whose R: drive holds a known tree
// (files-fixtures.sh makes its links and sparse files, SetUpTestSuite the
// rest) and whose registry the tests may change.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "file_tree.h"
#include "SurveyContext.h"
#include "items_run.h"
#include "registry.h"

using namespace zkr;

using namespace items;

namespace {

const char kStamp[] = " 更新日時：2000/01/15(土) 09:05:03";
const char kTimes[] = "  作成日時：2000/01/15(土) 09:05:03 アクセス日：2000/01/16(日)";

FILETIME Written() { return LocalTimeStamp(2000, 1, 15, 9, 5, 3); }
FILETIME Accessed() { return LocalTimeStamp(2000, 1, 16, 12, 0, 0); }

// Where the parts the script made already stand, the table only sets times.
const std::vector<TreeEntry> kDriveR = {
    {"alpha\\"}, {"alpha\\a.bin", 1000}, {"alpha\\sub\\"}, {"alpha\\sub\\b.bin", 48576},
    {"Beta\\"},
    {"ソフト\\"}, {"ソフト\\表\\"}, {"ソフト\\表\\x.txt", 2000},
    {"ポスト\\"},
    {".hidden\\"}, {".hidden\\h.bin", 9},
    {"zero.txt", 0},
    {"hidden.txt", 10, FILE_ATTRIBUTE_HIDDEN},
    {"Readme.txt", 30, FILE_ATTRIBUTE_READONLY},
    {"links\\"}, {"links\\tree\\"}, {"links\\loop\\"},
    {"big\\"},
};

// The line without its time stamp, for folders the prefix made itself.
std::string WithoutStamp(const std::string& line)
{
    size_t at = line.find(" 更新日時：");
    return at == std::string::npos ? line : line.substr(0, at);
}

bool HasLine(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string ProgramsFolder()
{
    char path[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, path, CSIDL_PROGRAMS, FALSE);
    return path;
}

// Removes every subkey of the Uninstall key of a root.
void ClearUninstall(HKEY root)
{
    const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    registry::CreateKey(root, key);
    registry::ClearKey(root, key);
}

void AddProgram(HKEY root, const char* subKey, const std::string* displayName, bool uninstallString)
{
    std::string key = std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + subKey;
    ASSERT_EQ(ERROR_SUCCESS, registry::CreateKey(root, key));
    if (displayName) {
        ASSERT_EQ(ERROR_SUCCESS, registry::SetText(root, key, "DisplayName", *displayName));
    }
    if (uninstallString) {
        ASSERT_EQ(ERROR_SUCCESS, registry::SetText(root, key, "UninstallString", "C:\\x.exe"));
    }
}

class ItemsFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string failed;
        ASSERT_TRUE(BuildTree("R:", kDriveR, Written(), Accessed(), &failed)) << failed;
        for (const char* big : {"R:\\big\\three", "R:\\big\\five"})
            ASSERT_TRUE(SetTimeStamps(big, Written(), Accessed())) << big;
    }
};

}  // namespace

// A drive root entry lists the root: subdirectories only, sorted, with
// sizes past 4 GiB; names beginning with "." and links stay out of sizes.
TEST_F(ItemsFiles, DriveRoot)
{
    const std::string s = kStamp;
    EXPECT_EQ((Lines{"R:\\* のディレクトリ一覧",
                     "  alpha サイズ：49,576 Bytes" + s,
                     "  Beta サイズ：0 Bytes" + s,
                     "  big サイズ：8,589,934,592 Bytes" + s,
                     "  links サイズ：100 Bytes" + s,
                     "  ソフト サイズ：2,000 Bytes" + s,
                     "  ポスト サイズ：0 Bytes" + s,
                     ""}),
              RunReport("dir-root", "[Directory]\r\nDirectory1=R:\\\r\n"));
}

// Links are listed like directories but never sized through: a loop ends,
// a dangling link is not there at all.  A path ending in "\" keeps it.
TEST_F(ItemsFiles, Links)
{
    Lines lines = RunReport("dir-links", "[Directory]\r\nDirectory1=R:\\links\r\nDirectory2=R:\\links\\loop\\\r\n");
    ASSERT_EQ(8u, lines.size());
    EXPECT_EQ("R:\\links\\* のディレクトリ一覧", lines[0]);
    EXPECT_EQ("  dirlink サイズ：0 Bytes", WithoutStamp(lines[1]));
    EXPECT_EQ("  loop サイズ：0 Bytes", WithoutStamp(lines[2]));
    EXPECT_EQ(std::string("  tree サイズ：100 Bytes") + kStamp, lines[3]);
    EXPECT_EQ((Lines{"", "R:\\links\\loop\\\\* のディレクトリ一覧"}), Lines(lines.begin() + 4, lines.begin() + 6));
    EXPECT_EQ("  up サイズ：0 Bytes", WithoutStamp(lines[6]));
    EXPECT_EQ("", lines[7]);
}

// A missing directory and a missing file: the message, then two empty lines.
TEST_F(ItemsFiles, MissingDirectoryAndFile)
{
    EXPECT_EQ((Lines{"R:\\missing\\* のディレクトリ一覧", "ディレクトリが存在しない？", "", "",
                     "R:\\missing.txt の情報", "  ファイルが存在しない？", "", ""}),
              RunReport("dir-missing", "[Directory]\r\nDirectory1=R:\\missing\r\n[File]\r\nFile1=R:\\missing.txt\r\n"));
}

// Sizes, times and attributes; a directory describes itself; a wildcard
// describes its first match; a 5 GiB file its whole size.
TEST_F(ItemsFiles, FileDetails)
{
    const std::string s = kStamp;
    Lines lines = RunReport("file-details", "[File]\r\nFile1=R:\\Readme.txt\r\nFile2=R:\\alpha\r\n"
                                            "File3=R:\\big\\five\r\nFile4=R:\\hidden.txt\r\nFile5=R:\\zero.txt\r\n");
    // Listing a directory is an access of it: its date is today's.
    ASSERT_GT(lines.size(), 7u);
    const std::string created = "  作成日時：2000/01/15(土) 09:05:03 アクセス日：";
    EXPECT_EQ(created, lines[7].substr(0, created.size()));
    EXPECT_EQ("#/#/#(", Shape(lines[7].substr(created.size())).substr(0, 6)) << lines[7];
    lines[7] = "<times>";
    EXPECT_EQ((Lines{"R:\\Readme.txt の情報", "  サイズ：30 Bytes" + s, kTimes, "  属性：読取専用 アーカイブ ", "",
                     "R:\\alpha の情報", "  サイズ：0 Bytes" + s, "<times>", "  属性：", "",
                     "R:\\big\\five の情報", "  サイズ：5,368,709,120 Bytes" + s, kTimes, "  属性：アーカイブ ", "",
                     "R:\\hidden.txt の情報", "  サイズ：10 Bytes" + s, kTimes, "  属性：隠しファイル アーカイブ ", "",
                     "R:\\zero.txt の情報", "  サイズ：0 Bytes" + s, kTimes, "  属性：アーカイブ ", ""}),
              lines);
}

// The two variables of an entry become the prefix's directories.
TEST_F(ItemsFiles, EntryVariables)
{
    char windowsDir[MAX_PATH] = {}, systemDir[MAX_PATH] = {};
    GetWindowsDirectoryA(windowsDir, sizeof windowsDir);
    GetSystemDirectoryA(systemDir, sizeof systemDir);
    Lines lines = RunReport("dir-variables", "[Directory]\r\nDirectory1=%WindowsDir%\r\n"
                                             "[File]\r\nFile1=%SystemDir%\\kernel32.dll\r\n");
    Lines listing = Section(lines, std::string(windowsDir) + "\\* のディレクトリ一覧");
    ASSERT_GT(listing.size(), 3u);
    bool system32 = false;
    for (size_t i = 1; i + 1 < listing.size(); ++i) {
        EXPECT_NE(std::string::npos, listing[i].find(" サイズ：")) << listing[i];
        system32 = system32 || listing[i].find("  system32 サイズ：") == 0;
    }
    EXPECT_TRUE(system32);
    Lines details = Section(lines, std::string(systemDir) + "\\kernel32.dll の情報");
    ASSERT_EQ(5u, details.size());
    EXPECT_EQ(0u, details[1].find("  サイズ："));
}

// Folders of the Windows drive and the Start menu: directories only, then
// subfolders with their sizes before the files.
TEST_F(ItemsFiles, SoftwareFolders)
{
    const std::string programs = ProgramsFolder();
    ASSERT_FALSE(programs.empty());
    std::string failed;
    ASSERT_TRUE(BuildTree(programs, {{"ZKR テスト\\"}, {"ZKR テスト\\a.lnk", 300}, {"メモ帳.lnk", 200}},
                          Written(), Accessed(), &failed))
        << failed;
    Lines lines = RunReport("software-folders", Flags({"RootDir", "ProgramFiles", "StartMenu"}));

    Lines root = Section(lines, "C:\\* のディレクトリ一覧");
    ASSERT_FALSE(root.empty());
    std::vector<std::string> names;
    for (const std::string& line : root)
        names.push_back(line.substr(0, line.find(" サイズ：")));
    for (const char* name : {"  Program Files", "  users", "  windows"})
        EXPECT_TRUE(HasLine(names, name)) << name;
    EXPECT_FALSE(Section(lines, "C:\\Program Files\\* のディレクトリ一覧").empty());

    Lines menu = Section(lines, programs + "\\* のディレクトリ・ファイル一覧");
    ASSERT_GE(menu.size(), 4u);
    EXPECT_EQ(std::string("  ZKR テスト サイズ：300 Bytes") + kStamp, menu[menu.size() - 3]);
    EXPECT_EQ(std::string("  メモ帳.lnk") + kStamp, menu[menu.size() - 2]);
    EXPECT_EQ("", menu.back());
    EXPECT_EQ("", lines.back());
}

// Only HKEY_LOCAL_MACHINE on the 9x platform, both roots on NT; a program
// under both is listed twice; no DisplayName, no UninstallString or a
// DisplayName of 300 bytes: not listed.
TEST_F(ItemsFiles, InstalledProgramsByPlatform)
{
    ClearUninstall(HKEY_LOCAL_MACHINE);
    ClearUninstall(HKEY_CURRENT_USER);
    const std::string both = "Both Program", diagnosis = "ハードウェア診断", update = "KB 更新";
    const std::string longName(300, 'L'), user = "User Tool";
    AddProgram(HKEY_LOCAL_MACHINE, "Diagnosis", &diagnosis, true);
    AddProgram(HKEY_LOCAL_MACHINE, "Both", &both, true);
    AddProgram(HKEY_LOCAL_MACHINE, "NoName", nullptr, true);
    AddProgram(HKEY_LOCAL_MACHINE, "Update", &update, false);
    AddProgram(HKEY_LOCAL_MACHINE, "Long", &longName, true);
    AddProgram(HKEY_CURRENT_USER, "Both", &both, true);
    AddProgram(HKEY_CURRENT_USER, "User", &user, true);

    const struct {
        const char* exe;
        const char* version;
        Lines section;
    } cases[] = {
        {"ZKR98.exe", "win98", {"アプリケーションの追加と削除情報", "  " + both, "  " + diagnosis, ""}},
        {"ZKRNT.exe", "nt40",
         {"アプリケーションの追加と削除情報", "  " + both, "  " + both, "  " + user, "  " + diagnosis, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        PretendedVersion pretend(c.exe, c.version);
        EXPECT_EQ(c.section, RunReport(std::string("software-") + c.version, Flags({"Application"}), c.exe));
    }
}

// The window answers while a long listing runs, and a close then ends the
// program without writing once the run is over.
TEST_F(ItemsFiles, CloseDuringALongScan)
{
    const char* prefix = std::getenv("WINEPREFIX");
    ASSERT_NE(nullptr, prefix);
    const std::string large = e2e::ToWindowsPath(prefix) + "\\large";
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((large + "\\d119\\f499").c_str())) << large;
    e2e::TestDir dir("dir-close");
    const std::string exe = dir.CopyProgram("ZKR.exe", "ZKR.exe");
    const std::string report = dir.File("report.txt");
    dir.Write("ZKR.ini", "[Directory]\r\nDirectory1=" + large + "\r\nDirectory2=" + large + "\r\nDirectory3=" +
                             large + "\r\n[Save]\r\nSaveType=1\r\nSaveFileName=" + report + "\r\n");

    e2e::Process process(exe, dir.path(), false);
    HWND window = process.WaitWindow("Zu_Kestova_Researcher_Winclass");
    ASSERT_NE(nullptr, window);
    HWND ok = GetDlgItem(window, 1007);
    int answered = 0;
    for (int i = 0; i < 5 && answered < 2 && !IsWindowEnabled(ok); ++i) {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result) && !IsWindowEnabled(ok))
            ++answered;
        Sleep(100);
    }
    EXPECT_GE(answered, 2) << "the window did not answer during the scan";
    EXPECT_FALSE(IsWindowEnabled(ok)) << "the scan ended too soon to show anything";
    e2e::CloseBox(window);
    EXPECT_EQ(0, process.WaitExit(60000));
    EXPECT_FALSE(FileExists(report));
}

// A Programs folder the shell cannot resolve: the two error lines, and no
// listing of whatever an empty path would name.
TEST_F(ItemsFiles, ProgramsFolderNotResolvable)
{
    const char* key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    const char* unreachable = "Y:\\zkr\\Programs";
    HKEY folders = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &folders));
    char saved[MAX_PATH] = {};
    DWORD size = sizeof saved, type = REG_EXPAND_SZ;
    RegQueryValueExA(folders, "Programs", nullptr, &type, reinterpret_cast<BYTE*>(saved), &size);
    RegSetValueExA(folders, "Programs", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(unreachable),
                   static_cast<DWORD>(strlen(unreachable) + 1));
    Lines lines = RunReport("startmenu-unresolved", Flags({"StartMenu"}));
    RegSetValueExA(folders, "Programs", 0, type, reinterpret_cast<const BYTE*>(saved), size);
    RegCloseKey(folders);

    ASSERT_EQ(3u, lines.size()) << (lines.empty() ? "" : lines[0]);
    EXPECT_EQ("SHGetSpecialFolderLocation Error", lines[0]);
    EXPECT_EQ("  SHGetPathFromIDList Error Code =#", Shape(lines[1]));
    EXPECT_EQ("", lines[2]);
}

// The sizes remembered during a run give the very report that walking every
// directory anew gives: RootDir walks the Windows and Program Files folders
// that ProgramFiles and the Directory entries, in any spelling, list again.
TEST(DirectorySizes, RememberedSizesGiveTheReportOfFreshWalks)
{
    auto survey = [](bool remember, size_t* remembered) {
        SurveyContext context;
        context.rememberSizes = remember;
        std::strcpy(context.windowsDir, "S:\\Windows");
        for (const char* entry : {"%WindowsDir%", "s:/windows/SYSTEM", "S:\\PROGRAM FILES\\\\", "S:\\Data"})
            context.settings->directoryEntries.Add(entry);
        context.CollectRootDir();
        context.CollectProgramFiles();
        context.CollectDirectories();
        *remembered = context.directorySizes.size();
        Lines lines;
        for (int i = 0; i < context.report.count(); ++i)
            lines.push_back(context.report[i]);
        return lines;
    };
    size_t remembered = 0, none = 0;
    Lines walked = survey(false, &none);
    Lines fromMemory = survey(true, &remembered);
    EXPECT_EQ(walked, fromMemory);
    EXPECT_EQ(0u, none);
    // Every directory once: S:\ itself is listed, never sized.
    EXPECT_EQ(10u, remembered);
    Lines windows = Section(fromMemory, "S:\\Windows\\* のディレクトリ一覧");
    ASSERT_EQ(4u, windows.size());
    EXPECT_EQ(0u, windows[2].find("  system サイズ：5,368,710,354 Bytes")) << windows[2];
}
