// The real ZKR.exe, started in a prepared directory and answered by messages.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

#include "driver.h"

using namespace e2e;

namespace {

const char kTitle[] = "Zu! Kestova Zuredezadu";
const char kClass[] = "Zu_Kestova_Researcher_Winclass";
// Control ids of the collector's window; they must equal the ids the program gives its controls,
// or GetDlgItem finds nothing.
const int kListId = 1002, kPathId = 1005, kCancelId = 1006, kOkId = 1007;

std::string Ini(const std::string& saveLines)
{
    return "[OS]\r\nOEMInfo=0\r\nOSVer=0\r\n[Save]\r\n" + saveLines;
}

// One collector run: its directory with ZKR.ini, the process and its window.
class Collector {
public:
    // A null ini leaves the directory without ZKR.ini. A literal nullptr selects this overload,
    // because a pointer conversion ranks above building a std::string.
    Collector(const std::string& name, const std::string* ini)
        : dir(name), exe(dir.CopyProgram("ZKR.exe", "ZKR.exe"))
    {
        if (ini)
            dir.Write("ZKR.ini", *ini);
    }
    Collector(const std::string& name, const std::string& ini) : Collector(name, &ini) {}

    // Kept apart from the constructor so that a test can first write a ZKR.ini that names paths
    // inside dir, which exist only once dir is built.
    void Start() { process.reset(new Process(exe, dir.path())); }

    // Waits for the confirmation state: OK enabled.
    HWND Confirming()
    {
        // The window is kept for the tests, which reach the list, the path and Cancel through it.
        // It stays null if the process ends or the time runs out first.
        window = process->WaitWindow(kClass, kTitle);
        if (!window)
            return nullptr;
        return WaitEnabled(window, kOkId);
    }

    // Must be declared before exe: members are initialised in this order, and exe is the result of
    // a copy into dir.
    TestDir dir;
    std::string exe;
    std::unique_ptr<Process> process;
    HWND window = nullptr;
};

std::string EditText(HWND edit)
{
    char text[1024] = {};
    // WM_GETTEXT is sent because GetWindowText does not fetch the text of a control in another
    // process. The system carries the buffer across; at most 1023 bytes and the terminator arrive.
    SendMessageA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// The header lines of a report written between two moments.
void ExpectHeader(const std::string& bytes, size_t at = 0)
{
    const std::string first =
        "This report is made by software \"Zu! Kestova Zuredezadu 1.00\"\r\n"
        "  in http://www.example.com/zkr/\r\n";
    // An ASSERT here leaves only this helper, so the calling test goes on to its own checks.
    ASSERT_EQ(first, bytes.substr(at, first.size()));
    // 2026/12/20(日) 01:41:47 調査結果 CR LF, then the empty line.
    size_t dateAt = at + first.size();
    size_t end = bytes.find("\r\n", dateAt);
    ASSERT_NE(std::string::npos, end);
    std::string date = bytes.substr(dateAt, end - dateAt);
    SYSTEMTIME now;
    GetLocalTime(&now);
    char year[8];
    snprintf(year, sizeof year, "%d/", now.wYear);
    EXPECT_EQ(0u, date.find(year)) << date;
    // The suffix has to be the very end of the line: its position must equal the line's length
    // less its own length.
    EXPECT_EQ(date.size() - strlen(" 調査結果"), date.find(" 調査結果")) << date;
    EXPECT_EQ("\r\n\r\n", bytes.substr(end, 4));
}

// Length of the header from the given offset, counted as four line ends: the two fixed lines, the
// date line and the empty line.
size_t HeaderSize(const std::string& bytes, size_t at)
{
    size_t end = at;
    for (int i = 0; i < 4; ++i)
        end = bytes.find("\r\n", end) + 2;
    return end - at;
}

}  // namespace

TEST(Collector, MissingSettingsFileEndsWithOneBox)
{
    Collector c("no-ini", nullptr);
    c.Start();
    ASSERT_TRUE(c.process->started());
    MessageBoxInfo box = c.process->WaitMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(kTitle, box.title);
    EXPECT_EQ(c.dir.File("ZKR.ini") + " を読む時にエラーが発生しました", box.text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), box.icon);
    // The error box has to come instead of the main window, so no visible window may have the
    // collector's class while the box is open.
    for (HWND w : c.process->Windows())
        EXPECT_NE(kClass, ClassOf(w));
    Dismiss(box);
    EXPECT_EQ(1, c.process->WaitExit());
}

TEST(Collector, EveryFlagOffWritesTheHeaderOnly)
{
    // The empty settings are only a placeholder: the real ones name a file in the collector's own
    // directory and replace them before Start.
    Collector c("flags-off", "");
    c.dir.Write("ZKR.ini", Ini("SaveType=1\r\nSaveFileName=" + c.dir.File("%ComputerName%.txt") + "\r\n"));
    c.Start();
    HWND ok = c.Confirming();
    ASSERT_NE(nullptr, ok);

    char computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof computer;
    GetComputerNameA(computer, &size);
    std::string report = c.dir.File(std::string(computer) + ".txt");
    EXPECT_EQ(report, EditText(GetDlgItem(c.window, kPathId)));
    // The four header lines, the empty one included, and nothing more, since no item is switched
    // on.
    EXPECT_EQ(4, SendMessageA(GetDlgItem(c.window, kListId), LB_GETCOUNT, 0, 0));

    Click(ok);
    EXPECT_EQ(0, c.process->WaitExit());
    std::string bytes = ReadFileBytes(report);
    ExpectHeader(bytes);
    EXPECT_EQ(bytes.size(), HeaderSize(bytes, 0));
}

TEST(Collector, DesktopIsTheDefaultPlace)
{
    char desktop[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE));
    // Only the name of this directory is used. It carries the process id and tick count, so the
    // report does not meet a file already on the real desktop.
    TestDir unique("desktop-name");
    std::string name = unique.path().substr(unique.path().rfind('\\') + 1) + ".txt";
    std::string report = std::string(desktop) + "\\" + name;

    Collector c("desktop", Ini("SaveType=0\r\nSaveFileName=" + name + "\r\n"));
    c.Start();
    HWND ok = c.Confirming();
    ASSERT_NE(nullptr, ok);
    EXPECT_EQ(report, EditText(GetDlgItem(c.window, kPathId)));
    Click(ok);
    EXPECT_EQ(0, c.process->WaitExit());
    ExpectHeader(ReadFileBytes(report));
    // The desktop lies outside the test directories, so the report would otherwise stay there.
    RemoveFile(report);
}

TEST(Collector, OkReplacesOrAppends)
{
    for (bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "replace");
        Collector c(append ? "append" : "replace", "");
        std::string report = c.dir.Write("report.txt", "old report\r\n");
        c.dir.Write("ZKR.ini", Ini("SaveType=1\r\nSaveFileName=" + report + "\r\nSaveAppend=" +
                                   (append ? "1" : "0") + "\r\n"));
        c.Start();
        HWND ok = c.Confirming();
        ASSERT_NE(nullptr, ok);
        Click(ok);
        EXPECT_EQ(0, c.process->WaitExit());
        std::string bytes = ReadFileBytes(report);
        // When appending, the new header starts behind the 12 old bytes, ten characters and CR LF;
        // when replacing, it starts at 0.
        size_t at = append ? strlen("old report\r\n") : 0;
        if (append) {
            EXPECT_EQ("old report\r\n", bytes.substr(0, at));
        }
        ExpectHeader(bytes, at);
        // Nothing may follow the header. In the replace case this also shows that no rest of the
        // old file survived.
        EXPECT_EQ(bytes.size(), at + HeaderSize(bytes, at));
    }
}

TEST(Collector, CancelAndCloseWriteNothing)
{
    const struct { const char* name; bool closeBox; } cases[] = {{"cancel", false}, {"close", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Collector c(k.name, "");
        std::string report = c.dir.Write("report.txt", "untouched");
        c.dir.Write("ZKR.ini", Ini("SaveType=1\r\nSaveFileName=" + report + "\r\n"));
        c.Start();
        ASSERT_NE(nullptr, c.Confirming());
        if (k.closeBox)
            CloseBox(c.window);
        else
            Click(GetDlgItem(c.window, kCancelId));
        EXPECT_EQ(0, c.process->WaitExit());
        // The file exists before the run, so this catches a report written over it as well as one
        // that only emptied it.
        EXPECT_EQ("untouched", ReadFileBytes(report));
    }
}

TEST(Collector, FailedWritesShowTheBoxAndEndNormally)
{
    const struct { const char* name; std::string path; bool append; std::string message; } cases[] = {
        {"no-folder", "C:\\zkr-e2e\\no such folder\\report.txt", false, "書き込みファイルオープンエラー"},
        // Longer than the system takes: never cut down to another name.
        {"too-long", "C:\\zkr-e2e\\" + std::string(260, 'L') + ".txt", false,
         "書き込みファイルオープンエラー"},
        // A device would swallow the report without a word (a full disk is
        // tested on a real file system, full_disk_e2e_test.cpp).
        {"nul", "NUL", false, "書き込みファイルオープンエラー"},
        {"com1", "COM1", true, "書き込みファイルオープンエラー"},
        {"always-full-device", "C:\\zkr-e2e\\full.txt", true, "書き込みファイルオープンエラー"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Collector c(k.name, Ini("SaveType=1\r\nSaveFileName=" + k.path + "\r\nSaveAppend=" +
                                (k.append ? "1" : "0") + "\r\n"));
        c.Start();
        HWND ok = c.Confirming();
        ASSERT_NE(nullptr, ok);
        Click(ok);
        MessageBoxInfo box = c.process->WaitMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(k.message, box.text);
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), box.icon);
        Dismiss(box);
        // A failed write still ends with 0, unlike missing settings, which end with 1.
        EXPECT_EQ(0, c.process->WaitExit());
        // Holds for the first two cases only, with 36 and 275 characters; "C:\zkr-e2e\full.txt"
        // has 19 and the device names fewer. For the long path the 259-character cut is looked up,
        // the name a truncating copy would have created.
        if (k.path.size() > 20) {
            EXPECT_FALSE(FileExists(k.path.substr(0, MAX_PATH - 1)));
        }
    }
}

TEST(Collector, DoubleClickShowsTheWholeLine)
{
    Collector c("dblclk", Ini("SaveType=1\r\nSaveFileName=C:\\zkr-e2e\\unused.txt\r\n"));
    c.Start();
    ASSERT_NE(nullptr, c.Confirming());
    HWND list = GetDlgItem(c.window, kListId);
    // LB_SETCURSEL sends no notification, so the double click is posted separately below, with the
    // list's id in the low word and the code in the high word.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    // Posted, not sent: a sent message would return only after the handler had closed its message
    // box, which this test itself must dismiss.
    PostMessageA(c.window, WM_COMMAND, MAKEWPARAM(kListId, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
    MessageBoxInfo box = c.process->WaitMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ("This report is made by software \"Zu! Kestova Zuredezadu 1.00\"", box.text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), box.icon);
    Dismiss(box);
    Click(GetDlgItem(c.window, kCancelId));
    EXPECT_EQ(0, c.process->WaitExit());
}

TEST(Collector, TenCollectorsAppendToOneFile)
{
    const int kRuns = 10;
    TestDir shared("shared");
    std::string report = shared.File("all.txt");
    std::vector<std::unique_ptr<Collector>> runs;
    for (int i = 0; i < kRuns; ++i) {
        runs.emplace_back(new Collector("append-" + std::to_string(i),
                                        Ini("SaveType=1\r\nSaveFileName=" + report + "\r\nSaveAppend=1\r\n")));
        runs.back()->Start();
    }
    // All ten have to reach the confirmation before the first click. The clicks then follow one
    // another without waiting, so that the appends compete for the file.
    std::vector<HWND> oks;
    for (auto& r : runs) {
        oks.push_back(r->Confirming());
        ASSERT_NE(nullptr, oks.back());
    }
    for (HWND ok : oks)
        Click(ok);
    for (auto& r : runs)
        EXPECT_EQ(0, r->process->WaitExit(60000));

    // Walks the file header by header. A report lost, cut or mixed with another breaks a header
    // check or leaves the final offset different from the file size.
    std::string bytes = ReadFileBytes(report);
    size_t at = 0;
    for (int i = 0; i < kRuns; ++i) {
        SCOPED_TRACE(i);
        ExpectHeader(bytes, at);
        at += HeaderSize(bytes, at);
    }
    EXPECT_EQ(bytes.size(), at);
}
