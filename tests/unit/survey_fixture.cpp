/*
 * Builds one SurveyContext on first use and lends it to each SurveyItemTest. SetUp empties the
 * report and saves three settings that a test may change; TearDown puts them back for the next
 * test.
 */
#include "survey_fixture.h"

#include <cstring>

#include "temp_dir.h"

SurveyContext& TheTestSurvey()
{
    static SurveyContext* survey = [] {
        char previous[MAX_PATH] = {};
        GetCurrentDirectoryA(sizeof previous, previous);
        TempDir dir;
        dir.Write("ZKR.ini", "SaveType=1\r\nSaveFileName=" + dir.File("unused.txt") + "\r\n");
        SetCurrentDirectoryA(dir.path().c_str());
        SurveyContext* made = new SurveyContext(GetModuleHandleA(nullptr));
        // The current directory is the temporary one only while the context is constructed, with
        // ZKR.ini there. It must be restored before dir is destroyed, because Windows does not
        // remove a directory that is a process's current one.
        SetCurrentDirectoryA(previous);
        // Out of the way of the end-to-end tests that read the screen.
        ShowWindow(made->mainWindow, SW_HIDE);
        return made;
    }();
    return *survey;
}

void SurveyItemTest::SetUp()
{
    ASSERT_TRUE(survey.ready);
    survey.report.Clear();
    savedVersion = survey.osVersion;
    std::memcpy(savedSystemDir, survey.systemDir, sizeof savedSystemDir);
    savedDriveN = survey.settings->DriveN;
}

void SurveyItemTest::TearDown()
{
    survey.osVersion = savedVersion;
    std::memcpy(survey.systemDir, savedSystemDir, sizeof savedSystemDir);
    survey.settings->DriveN = savedDriveN;
    EXPECT_EQ("", survey.report.pending()) << "a section left a line unfinished";
}

std::vector<std::string> SurveyItemTest::ReportLines() const
{
    std::vector<std::string> out;
    for (int i = 0; i < survey.report.count(); ++i)
        out.push_back(survey.report[i]);
    return out;
}
