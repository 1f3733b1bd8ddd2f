/*
 * Pins the edge cases of the text helpers: prefixes, replacement, copies into fixed buffers,
 * character search and formatting. Results that depend on double-byte characters need the literals
 * compiled in a code page where 表 and ソ take two bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextUtil.h"

using namespace zkr;

TEST(TextUtil, StartsWith)
{
    EXPECT_TRUE(StartsWith("File7", "File"));
    EXPECT_TRUE(StartsWith("File", "File"));
    EXPECT_TRUE(StartsWith("x", ""));
    EXPECT_FALSE(StartsWith("Fil", "File"));
    EXPECT_FALSE(StartsWith("file1", "File"));
}

TEST(TextUtil, ReplaceAll)
{
    const struct { const char* text; const char* name; const char* value; const char* result; } cases[] = {
        {"a%X%b%X%c", "%X%", "1", "a1b1c"},
        {"%X%%X%", "%X%", "", ""},
        {"%X%", "%X%", "%X%%X%", "%X%%X%"},
        {"%x%", "%X%", "1", "%x%"},
        {"none", "%X%", "1", "none"},
        {"%WindowsDir%\\SYSTEM", "%WindowsDir%", "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        ReplaceAll(text, c.name, c.value);
        EXPECT_EQ(c.result, text) << c.text;
    }
}

TEST(TextUtil, CopyBoundedNeverSplitsDoubleByte)
{
    char small[4];
    EXPECT_FALSE(CopyBounded(small, sizeof small, "a表b"));  // 4 bytes do not fit in 3
    EXPECT_STREQ("a表", small);
    // Three bytes fit before the terminator: "ab" and the lead byte of 表. That half character must
    // go too, leaving "ab".
    EXPECT_FALSE(CopyBounded(small, sizeof small, "ab表"));
    EXPECT_STREQ("ab", small);
    EXPECT_TRUE(CopyBounded(small, sizeof small, "abc"));
    EXPECT_STREQ("abc", small);
}

TEST(TextUtil, FindCharacterSkipsTrailBytes)
{
    // "ソ" is 0x83 0x5C: its trail byte is a backslash.
    const char* text = "ソ\\x";
    const char* found = FindCharacter(text, '\\');
    ASSERT_NE(nullptr, found);
    // The bytes are 83 5C 5C 78, so a bytewise search would answer 1.
    EXPECT_EQ(2, found - text);
    EXPECT_EQ(nullptr, FindCharacter("ソ", '\\'));
}

TEST(TextUtil, FormatIsNotCut)
{
    std::string long_(1000, 'z');
    EXPECT_EQ(long_ + "=1", Format("%s=%d", long_.c_str(), 1));
}
