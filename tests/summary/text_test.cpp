// Name comparison and the locale's order of the tables.
#include <gtest/gtest.h>
#include <windows.h>

#include "Text.h"

using namespace zkrsum;

TEST(Text, SortKeysOrderAsTheLocaleCompares)
{
    const char* const names[] = {"007 Agent", "Adobe Reader", "adobe reader", "Office", "office", "一太郎",
                                 "ｲﾁﾀﾛｳ", "イチタロウ", "いちたろう", "Ｏｆｆｉｃｅ", "Setup, \"Pro\"", "",
                                 "=HYPERLINK", "Zip", "zip 2", "表計算", "ソフト"};
    for (const char* a : names) {
        for (const char* b : names) {
            int order = CompareStringA(LOCALE_USER_DEFAULT, 0, a, -1, b, -1);
            bool keyLess = text::SortKey(a) < text::SortKey(b);
            if (order == CSTR_LESS_THAN)
                EXPECT_TRUE(keyLess) << a << " < " << b;
            else if (order == CSTR_GREATER_THAN)
                EXPECT_FALSE(keyLess) << a << " > " << b;
            else
                EXPECT_EQ(std::string(a) < std::string(b), keyLess) << a << " = " << b;
        }
    }
}

TEST(Text, ComputerNamesCompareWithoutCaseOfAsciiLetters)
{
    EXPECT_EQ(text::NameKey("PC-001"), text::NameKey("pc-001"));
    // "ａ" (0x82 0x81) keeps its bytes: its second byte is no letter.
    EXPECT_EQ("\x82\x81" "A", text::NameKey("\x82\x81" "a"));
    // "ソ" is 0x83 0x5C, "ぁ" 0x82 0x9F, "Ａ" 0x82 0x60: trail bytes in the
    // ASCII letter range (0x60..0x7A) stay as they are.
    EXPECT_EQ("\x83\x61", text::NameKey("\x83\x61"));
    EXPECT_NE(text::NameKey("\x83\x61"), text::NameKey("\x83\x41"));
}

TEST(Text, SuffixOnlyOnACharacterBoundary)
{
    EXPECT_TRUE(text::EndsWithText("ab\\", "\\"));
    // "表" is 0x95 0x5C: it does not end in a backslash.
    EXPECT_FALSE(text::EndsWithText("C:\\表", "\\"));
    EXPECT_TRUE(text::EndsWithText("C:\\表\\", "\\"));
}

TEST(Text, FormatKeepsAValueAsLongAsACell)
{
    std::string value(kCellLimit, 'x');
    EXPECT_EQ("「" + value + "」", text::Format("「%s」", value.c_str()));
    EXPECT_EQ("", text::Format("%s", ""));
}
