/*
 * Checks ExpandEntryVariables against a table of entries, passing fixed directories so that the
 * results do not depend on the machine.
 */
#include <gtest/gtest.h>

#include <string>

#include "Items.h"

TEST(ExpandEntryVariables, BothVariablesEveryTimeAndOnlyAsWritten)
{
    // Names in another letter case must come back unchanged, as must text without a variable, the
    // empty entry included.
    const struct { const char* entry; const char* expanded; } cases[] = {
        {"%WindowsDir%", "C:\\WINDOWS"},
        {"%SystemDir%\\drivers\\etc\\hosts", "C:\\WINDOWS\\SYSTEM\\drivers\\etc\\hosts"},
        {"%WindowsDir%\\a;%WindowsDir%\\b", "C:\\WINDOWS\\a;C:\\WINDOWS\\b"},
        {"%WindowsDir%|%SystemDir%", "C:\\WINDOWS|C:\\WINDOWS\\SYSTEM"},
        {"%windowsdir%\\x", "%windowsdir%\\x"},
        {"%WINDOWSDIR%", "%WINDOWSDIR%"},
        {"D:\\data", "D:\\data"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expanded, ExpandEntryVariables(c.entry, "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM")) << c.entry;
}
