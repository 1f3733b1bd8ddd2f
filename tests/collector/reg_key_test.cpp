// The registry reader on keys of the test prefix's HKEY_CURRENT_USER.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "RegKey.h"
#include "scratch_key.h"

using namespace zkr;

// Whatever a value holds, of any type, up to its first terminator, never
// past the data it was given.
TEST(RegKey, ReadTextTakesValuesOfEveryShape)
{
    ScratchKey scratch("Text");
    // At 300 characters this value outgrows a 256- or 260-byte buffer, so a reader that used one
    // would come back shorter than longText.
    const std::string longText(300, 'v');
    scratch.Set("Long", REG_SZ, longText + '\0');
    // Stored with no terminator: the three bytes must end at the value's size.
    scratch.Set("Binary", REG_BINARY, "abc");
    // The length 6 is passed because a plain literal would stop at the first zero. The stored
    // bytes are x, y, 0, z, w, 0, and the text read ends at "xy".
    scratch.Set("Inner", REG_SZ, std::string("xy\0zw\0", 6));
    // The four bytes of this REG_DWORD are the characters 1, 2, 3 and a zero. They come back as
    // text, not as a formatted number.
    scratch.Set("Number", REG_DWORD, std::string("123\0", 4));
    scratch.Set("Empty", REG_SZ, std::string(1, '\0'));

    RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, scratch.path, KEY_QUERY_VALUE));
    EXPECT_EQ(longText, key.ReadText("Long"));
    EXPECT_EQ("abc", key.ReadText("Binary"));
    EXPECT_EQ("xy", key.ReadText("Inner"));
    EXPECT_EQ("123", key.ReadText("Number"));
    EXPECT_EQ("", key.ReadText("Empty"));
    // A missing value reads like an empty one, so a caller that must tell them apart needs
    // QueryValue's or QueryValueSize's return code.
    EXPECT_EQ("", key.ReadText("Missing"));
}

// Names and data come whole, however the system counts its maxima (Wine
// reports them in UTF-16 units, smaller than a Japanese name's bytes).
TEST(RegKey, EnumValueReadsNamesAndDataWhole)
{
    ScratchKey scratch("Enum");
    const std::string japanese = "日本語の値の名前です";  // 10 characters, 20 bytes
    const std::string big(3000, 'x');
    scratch.Set(japanese.c_str(), REG_SZ, "値" + std::string(1, '\0'));
    scratch.Set("Big", REG_SZ, big + '\0');
    scratch.Set("Raw", REG_BINARY, std::string("\0\1\2", 3));

    RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, scratch.path));
    RegKey::Info info;
    ASSERT_EQ(ERROR_SUCCESS, key.QueryInfo(info));
    ASSERT_EQ(3u, info.values);
    // The registry promises no order of values, so each is matched by name and the flags are
    // checked after the loop.
    bool sawJapanese = false, sawBig = false, sawRaw = false;
    for (DWORD i = 0; i < info.values; ++i) {
        RegKey::Value value;
        ASSERT_EQ(ERROR_SUCCESS, key.EnumValue(i, value));
        if (value.name == japanese)
            sawJapanese = value.type == REG_SZ && value.data == "値" + std::string(1, '\0');
        if (value.name == "Big")
            sawBig = value.data == big + '\0';
        if (value.name == "Raw")
            sawRaw = value.type == REG_BINARY && value.data == std::string("\0\1\2", 3);
    }
    EXPECT_TRUE(sawJapanese);
    EXPECT_TRUE(sawBig);
    EXPECT_TRUE(sawRaw);
    // Valid indexes are 0 to 2, so index 3 is the first that must report the end.
    RegKey::Value past;
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, key.EnumValue(info.values, past));
}

TEST(RegKey, EnumKeyAndOpenInWalkSubKeys)
{
    ScratchKey scratch("Keys");
    ASSERT_EQ(ERROR_SUCCESS, registry::SetText(scratch.raw, "子キー", "v", "1"));

    RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, scratch.path));
    std::string name;
    ASSERT_EQ(ERROR_SUCCESS, key.EnumKey(0, name));
    EXPECT_EQ("子キー", name);
    std::string none;
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, key.EnumKey(1, none));
    RegKey sub;
    ASSERT_EQ(ERROR_SUCCESS, sub.OpenIn(key, name.c_str(), KEY_QUERY_VALUE));
    std::string data;
    DWORD type = 0;
    EXPECT_EQ(ERROR_SUCCESS, sub.QueryValue("v", data, &type));
    EXPECT_EQ(std::string("1\0", 2), data);
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, sub.QueryValueSize("w"));
    // Closed before the deletion, since a key deleted while open lingers until its last handle is
    // closed.
    sub.Close();
    RegDeleteKeyA(scratch.raw, "子キー");
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegKey().Open(HKEY_CURRENT_USER, "Software\\ZKRTest\\none"));
}
