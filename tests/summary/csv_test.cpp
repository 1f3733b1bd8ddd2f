// CSV fields and rows as Excel reads them.
#include <gtest/gtest.h>

#include "Csv.h"

TEST(Csv, FieldsAreQuotedOnlyWhereNeeded)
{
    const struct {
        const char* value;
        const char* field;
    } cases[] = {
        {"", ""},
        {"PC-001", "PC-001"},
        {"007", "007"},
        {"一太郎 2000", "一太郎 2000"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        // "ソ" is 0x83 0x5C: its second byte is a backslash, not a quote or comma.
        {"ソフト", "ソフト"},
        // Excel would run these as formulas.
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"+1", "'+1"},
        {"-x", "'-x"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"=a,b", "\"'=a,b\""},
        {"a=b", "a=b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.field, CsvField(c.value)) << c.value;
}

TEST(Csv, RowsEndWithCrLf)
{
    EXPECT_EQ("a,\"b,c\",,d\r\n", CsvRow({"a", "b,c", "", "d"}));
    EXPECT_EQ("\r\n", CsvRow({""}));
}
