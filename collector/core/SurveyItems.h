// The survey items: one row each of the table in SurveyItems.cpp, read by
// the settings (its key and flag) and by the run (its flag and collector).
// A new item is one row there, its flag in SurveyFlags and its member
// operation in SurveyContext.
#pragma once
#include "SurveySettings.h"

namespace zkr {

class SurveyContext;

struct SurveyItem {
    const char* key;      // its key in ZKR.ini
    const char* section;  // the section of ZKR.ini the editor writes the key under
    bool SurveySettings::*flag;
    // Null for an item that only shapes another's section (DriveN, of Drive).
    void (SurveyContext::*collect)();
};

// The rows of the item table, in the order of the keys of ZKR.ini, which is
// the order the items run in; as many as the table holds.
struct SurveyItemRows {
    const SurveyItem* begin() const;
    const SurveyItem* end() const;
};
extern const SurveyItemRows kSurveyItems;

}  // namespace zkr
