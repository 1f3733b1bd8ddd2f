// CheckApiResult ends the program, so it has a test program of its own.
#include <gtest/gtest.h>

#include "Forms.h"
#include "box_watcher.h"

// The good call comes first: a nonzero result shows no box and leaves the program running, so the
// box found later can only come from the failing call.
TEST(CheckApiResult, AFailedCallIsShownPlainlyAndEndsTheProgram)
{
    Application.Title = "Zu! Kestova Zuredezadu";
    BoxWatcher boxes;
    CheckApiResult(1, "GetWindowsDirectory");
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(Application.Terminated());

    // Set right before the failing call because the box reports the thread's last error.
    // ERROR_PATH_NOT_FOUND is 3, hence "=3" in the expected text.
    SetLastError(ERROR_PATH_NOT_FOUND);
    CheckApiResult(0, "GetCurrentDirectory");
    std::vector<SeenBox> seen = boxes.Boxes();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("Zu! Kestova Zuredezadu", seen[0].title);
    EXPECT_EQ("GetCurrentDirectory Error Code =3", seen[0].text);
    EXPECT_EQ(0u, seen[0].icon);
    EXPECT_TRUE(Application.Terminated());
    MSG msg;
    // Ending the program also posts WM_QUIT, which is taken off the queue here.
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}
