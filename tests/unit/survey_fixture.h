// One real SurveyContext for the item tests of a test program.  Start-up
// registers the window class, which a process can do only once, so the
// context is made on first use and kept to the end.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SurveyContext.h"

SurveyContext& TheTestSurvey();

class SurveyItemTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The report's completed lines since SetUp.
    std::vector<std::string> ReportLines() const;

    SurveyContext& survey = TheTestSurvey();

private:
    OSVERSIONINFOA savedVersion = {};
    char savedSystemDir[MAX_PATH] = {};
    bool savedDriveN = false;
};
