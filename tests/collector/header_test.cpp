/*
 * Checks the date line that heads the results and the path formed for the output. Both come from
 * functions that get everything as arguments, so no row depends on the clock, the user or the
 * machine.
 */
#include <gtest/gtest.h>

#include "SurveyContext.h"

using namespace zkr;

TEST(Header, DateLine)
{
    // SYSTEMTIME puts the weekday before the day: {2000, 1, 6, 15, ...} is the 15th, with weekday
    // 6 giving 土. Month, day and time are padded to two digits, but the year 999 is not padded to
    // four.
    const struct { SYSTEMTIME time; const char* line; } cases[] = {
        {{2000, 1, 6, 15, 9, 5, 3, 0}, "2000/01/15(土) 09:05:03 調査結果"},
        {{2026, 12, 0, 20, 23, 59, 0, 0}, "2026/12/20(日) 23:59:00 調査結果"},
        {{999, 3, 3, 1, 0, 0, 0, 0}, "999/03/01(水) 00:00:00 調査結果"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.line, FormatSurveyDate(c.time));
}

TEST(Header, WeekdayNames)
{
    const char* expected[7] = {"日", "月", "火", "水", "木", "金", "土"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(expected[i], WeekdayNames[i]);
        // Two bytes each holds only in the double-byte encoding; the same characters in UTF-8
        // would take three.
        EXPECT_EQ(2u, strlen(WeekdayNames[i]));
    }
}

TEST(OutputPath, Forms)
{
    // Type 0 puts the name under the desktop directory, adding a backslash unless one is there;
    // the other types tested take the name as the whole path. The computer name is replaced before
    // the user name, so a computer called "%UserName%" turns "C:\%ComputerName%.txt" into
    // "C:\%UserName%.txt" and then "C:\taro.txt".
    const struct {
        int saveType;
        const char* name;
        const char* desktop;
        const char* computer;
        const char* user;
        const char* path;
    } cases[] = {
        {0, "Kestova Research.txt", "C:\\WINDOWS\\Desktop", "PC1", "taro",
         "C:\\WINDOWS\\Desktop\\Kestova Research.txt"},
        {0, "r.txt", "D:\\", "PC1", "taro", "D:\\r.txt"},
        {0, "%ComputerName%.txt", "C:\\Desk", "PC1", "taro", "C:\\Desk\\PC1.txt"},
        {1, "\\\\srv\\share\\%UserName%-%ComputerName%-%UserName%.txt", "C:\\unused", "PC1", "taro",
         "\\\\srv\\share\\taro-PC1-taro.txt"},
        {1, "C:\\r\\%username%.txt", "", "PC1", "taro", "C:\\r\\%username%.txt"},
        // A value that holds a variable name is inserted once, never again.
        {1, "C:\\%UserName%.txt", "", "PC1", "%UserName%", "C:\\%UserName%.txt"},
        {1, "C:\\%ComputerName%.txt", "", "%UserName%", "taro", "C:\\taro.txt"},
        {-1, "C:\\x\\%UserName%.txt", "", "PC1", "", "C:\\x\\.txt"},
        {2, "C:\\レポート\\%ComputerName%.txt", "", "ＰＣ", "太郎", "C:\\レポート\\ＰＣ.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.path, FormOutputPath(c.saveType, c.name, c.desktop, c.computer, c.user));
    }
}
