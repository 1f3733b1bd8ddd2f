// The real ZKR.exe writing to a real full file system (drive F: of
// full-disk-prefix.sh) and a read-only one (G:): the boxes, and the old
// content whole.
#include <gtest/gtest.h>

#include <string>

#include "driver.h"

namespace {

const char kClass[] = "Zu_Kestova_Researcher_Winclass";
const int kOkId = 1007;

// Looks for the prepared file rather than the drive alone, because the test below also compares
// that file's content.
bool FullDriveThere() { return GetFileAttributesA("F:\\page.txt") != INVALID_FILE_ATTRIBUTES; }

// Runs ZKR.exe saving to path, clicks OK and returns the box that follows,
// dismissed; exitCode receives the program's exit code.
e2e::MessageBoxInfo BoxAfterOk(const std::string& name, const std::string& path, bool append, int* exitCode)
{
    // Declared before the process, so it is destroyed after it: the program's directory object
    // outlives the process object on every return.
    e2e::TestDir dir(name);
    std::string exe = dir.CopyProgram("ZKR.exe", "ZKR.exe");
    // The settings are in place before the program starts; append becomes SaveAppend=1 or 0, the
    // only setting besides the path that differs between runs.
    dir.Write("ZKR.ini", "OSVer=1\r\nSaveType=1\r\nSaveFileName=" + path + "\r\nSaveAppend=" +
                             (append ? "1" : "0") + "\r\n");
    e2e::Process process(exe, dir.path());
    HWND window = process.WaitWindow(kClass);
    // The button can be disabled while the program is still collecting, so the click waits until
    // it is enabled.
    HWND ok = window ? e2e::WaitEnabled(window, kOkId) : nullptr;
    EXPECT_NE(nullptr, ok);
    // Returns an empty box and leaves exitCode untouched, so the caller keeps its -1 and its check
    // of the box fails.
    if (!ok)
        return e2e::MessageBoxInfo();
    e2e::Click(ok);
    e2e::MessageBoxInfo box = process.WaitMessageBox();
    // An open message box holds the program up, so it is dismissed before waiting for the exit.
    // Its text and icon stay readable in the returned copy.
    if (box)
        e2e::Dismiss(box);
    *exitCode = process.WaitExit();
    return box;
}

}  // namespace

TEST(FullDisk, ANewReportAndAnAppendShowTheWriteErrorAndKeepTheOldContent)
{
    if (!FullDriveThere())
        GTEST_SKIP() << "the full drive F: needs root (see full-disk-prefix.sh)";
    const std::string page(4096, 'p');
    // Checks the starting content, since the comparison at the end proves nothing otherwise. At
    // exactly 4096 bytes the file has no slack on a file system with 4096-byte blocks, so an
    // append needs new space.
    ASSERT_EQ(page, ReadFileBytes("F:\\page.txt"));
    const struct { const char* name; const char* path; bool append; } cases[] = {
        {"new", "F:\\new.txt", false},
        {"append-to-a-page", "F:\\page.txt", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        int exitCode = -1;
        e2e::MessageBoxInfo box = BoxAfterOk(std::string("full-disk-") + k.name, k.path, k.append, &exitCode);
        ASSERT_TRUE(box) << "no box: a failed write taken for success";
        // 112 is ERROR_DISK_FULL. The path in the message ties the error to this case's file.
        EXPECT_EQ(std::string(k.path) + " に書く時にエラーが発生しました Error Code =112", box.text);
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), box.icon);
        // The failed save is reported by the box alone; the program still exits with 0.
        EXPECT_EQ(0, exitCode);
    }
    EXPECT_EQ(page, ReadFileBytes("F:\\page.txt"));
}

TEST(FullDisk, AReadOnlyDriveShowsTheOpenErrorAndKeepsTheOldContent)
{
    if (GetFileAttributesA("G:\\page.txt") == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "the read-only drive G: needs root (see full-disk-prefix.sh)";
    const std::string page(4096, 'p');
    // Both modes aim at the same file and expect the same box, as the failure comes at opening,
    // before any byte is written.
    for (bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "replace");
        int exitCode = -1;
        e2e::MessageBoxInfo box =
            BoxAfterOk(std::string("read-only-") + (append ? "append" : "replace"), "G:\\page.txt", append, &exitCode);
        ASSERT_TRUE(box);
        EXPECT_EQ("Zu! Kestova Zuredezadu", box.title);
        EXPECT_EQ("書き込みファイルオープンエラー", box.text);
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), box.icon);
        EXPECT_EQ(0, exitCode);
    }
    // Compared once after both runs; the replace run is the one that would have emptied the file
    // had the open succeeded.
    EXPECT_EQ(page, ReadFileBytes("G:\\page.txt"));
}
