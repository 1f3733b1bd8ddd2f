// A survey context of its own for each item test: the start-up facts of
// this machine, empty settings, no window.  A test sets the facts and lists
// its item reads, runs the item and compares the report's lines.
#pragma once
#include <gtest/gtest.h>

#include "SurveyContext.h"
#include "report_lines.h"
#include "temp_dir.h"
#include "version_record.h"

class SurveyItemTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The report's completed lines.
    Lines ReportLines() const { return ::ReportLines(survey.report); }

    zkr::SurveyContext survey;
};
