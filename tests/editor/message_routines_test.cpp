// The editor's message routines.  CheckApiResult ends the program, so they
// have a test program of their own.
#include <gtest/gtest.h>

#include "Forms.h"
#include "box_watcher.h"

namespace zkrset {

// Raises message boxes while a BoxWatcher is listening, then checks the title, text and icon it
// recorded for each. The watcher has to exist before the call that opens a box, because the boxes
// are read back from it afterwards. The title comes from Application.Title, so each test sets that
// first.
TEST(MessageRoutines, ErrorAndInfoBoxesCarryTheTitleAndTheirIcon)
{
    Application.Title = "Zu! Kestova Zuredezadu";
    BoxWatcher boxes;
    ShowErrorBox("既に追加されています。");
    ShowInfoBox("HKEY_LOCAL_MACHINE\\Software");
    std::vector<SeenBox> seen = boxes.Boxes();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("既に追加されています。", seen[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), seen[0].icon);
    EXPECT_EQ("HKEY_LOCAL_MACHINE\\Software", seen[1].text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), seen[1].icon);
    for (const SeenBox& box : seen)
        EXPECT_EQ("Zu! Kestova Zuredezadu", box.title);
}

// Runs last in this program: the program is ending afterwards.
TEST(MessageRoutines, CheckApiResultShowsAFailedCallPlainlyAndEndsTheProgram)
{
    Application.Title = "Zu! Kestova Zuredezadu";
    BoxWatcher boxes;
    CheckApiResult(1, "GetWindowsDirectory");
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(Application.Terminated());

    // The code is set just before the failing call, since that call reports the thread's last
    // error; ERROR_PATH_NOT_FOUND is 3, the number expected in the text.
    SetLastError(ERROR_PATH_NOT_FOUND);
    CheckApiResult(0, "GetCurrentDirectory");
    std::vector<SeenBox> seen = boxes.Boxes();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("Zu! Kestova Zuredezadu", seen[0].title);
    EXPECT_EQ("GetCurrentDirectory Error Code =3", seen[0].text);
    EXPECT_EQ(0u, seen[0].icon);
    EXPECT_TRUE(Application.Terminated());
    MSG msg;
    // PM_REMOVE also takes WM_QUIT off this thread's queue, so the quit request does not outlive
    // the check.
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace zkrset
