/*
 * Clears start-up lines so a test compares its own item's output, and afterwards rejects an
 * unfinished line.
 */
#include "survey_fixture.h"

using namespace zkr;

void SurveyItemTest::SetUp()
{
    survey.GatherFacts();
    survey.AcquireShellAllocator();
    survey.report.Clear();  // start-up failures, were there any
}

void SurveyItemTest::TearDown()
{
    EXPECT_EQ("", survey.report.pending()) << "a section left a line unfinished";
}
