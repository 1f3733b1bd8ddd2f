// CSV fields and rows as Excel reads them.
#include <gtest/gtest.h>

#include "files/Csv.h"

using namespace zkrsum;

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
        // A whole negative number is a number to Excel, not a formula;
        // anything more after the minus is guarded.
        {"-3", "-3"},
        {"-120", "-120"},
        {"-03", "'-03"},
        {"-3+1", "'-3+1"},
        {"-", "'-"},
        {"-1234567890123456", "'-1234567890123456"},  // beyond Excel's 15 digits
        {"@SUM(A1)", "'@SUM(A1)"},
        {"=a,b", "\"'=a,b\""},
        {"a=b", "a=b"},
        // A lone lead byte would take the comma after it as its second byte.
        {"\x81", "?"},
        {"ab\x81\x22", "\"ab?\"\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.field, CsvField(c.value)) << c.value;
}

TEST(Csv, RowsEndWithCrLf)
{
    EXPECT_EQ("a,\"b,c\",,d\r\n", CsvRow({"a", "b,c", "", "d"}));
    EXPECT_EQ("\r\n", CsvRow({""}));
}

TEST(Csv, NoCellHoldsMoreThanASpreadsheetShows)
{
    const struct {
        const char* name;
        std::string value;
        size_t bytes;
        bool cut;
    } cases[] = {
        {"at the limit", std::string(kCellLimit, 'a'), kCellLimit, false},
        {"one more", std::string(kCellLimit + 1, 'a'), kCellLimit, true},
        {"formula guard counts", "=" + std::string(kCellLimit - 1, 'a'), kCellLimit, true},
    };
    for (const auto& c : cases) {
        bool cut = !c.cut;
        std::string field = CsvField(c.value, &cut);
        EXPECT_EQ(c.cut, cut) << c.name;
        EXPECT_EQ(c.bytes, field.size()) << c.name;
    }
    // "あ" is 0x82 0xA0: cut after whole characters, never inside one.
    std::string wide;
    for (size_t i = 0; i < kCellLimit + 10; ++i)
        wide += "あ";
    bool cut = false;
    EXPECT_EQ(kCellLimit * 2, CsvField(wide, &cut).size());
    EXPECT_TRUE(cut);
    int column = 0;
    CsvRow({"a", wide, wide}, &column);
    EXPECT_EQ(1, column);
}
