// Name comparison and the locale's order of the tables.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "core/Text.h"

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

// The reference's vectors of SipHash-2-4 with its 128-bit output: key 00 to
// 0F, the message 00 01 … of each length.  The lengths around a word of
// eight bytes and the longest of them, where a fault of the last word's
// bytes, its length byte or the word order shows.
TEST(Text, SipHash128HoldsToTheReferenceVectors)
{
    const struct {
        size_t length;
        unsigned char digest[16];
    } cases[] = {
        {0, {0xa3, 0x81, 0x7f, 0x04, 0xba, 0x25, 0xa8, 0xe6, 0x6d, 0xf6, 0x72, 0x14, 0xc7, 0x55, 0x02, 0x93}},
        {1, {0xda, 0x87, 0xc1, 0xd8, 0x6b, 0x99, 0xaf, 0x44, 0x34, 0x76, 0x59, 0x11, 0x9b, 0x22, 0xfc, 0x45}},
        {7, {0xa1, 0xf1, 0xeb, 0xbe, 0xd8, 0xdb, 0xc1, 0x53, 0xc0, 0xb8, 0x4a, 0xa6, 0x1f, 0xf0, 0x82, 0x39}},
        {8, {0x3b, 0x62, 0xa9, 0xba, 0x62, 0x58, 0xf5, 0x61, 0x0f, 0x83, 0xe2, 0x64, 0xf3, 0x14, 0x97, 0xb4}},
        {15, {0x54, 0x93, 0xe9, 0x99, 0x33, 0xb0, 0xa8, 0x11, 0x7e, 0x08, 0xec, 0x0f, 0x97, 0xcf, 0xc3, 0xd9}},
        {16, {0x6e, 0xe2, 0xa4, 0xca, 0x67, 0xb0, 0x54, 0xbb, 0xfd, 0x33, 0x15, 0xbf, 0x85, 0x23, 0x05, 0x77}},
        {63, {0x51, 0x50, 0xd1, 0x77, 0x2f, 0x50, 0x83, 0x4a, 0x50, 0x3e, 0x06, 0x9a, 0x97, 0x3f, 0xbd, 0x7c}},
    };
    unsigned char key[16];
    char message[64];
    for (int i = 0; i < 16; ++i)
        key[i] = static_cast<unsigned char>(i);
    for (int i = 0; i < 64; ++i)
        message[i] = static_cast<char>(i);
    for (const auto& c : cases) {
        text::Digest128 digest = text::SipHash128(message, c.length, key);
        EXPECT_EQ(0, std::memcmp(digest.data(), c.digest, 16)) << c.length << " bytes";
    }
}

// The byte search, near (a word at a time) and far (sixteen bytes a step
// where SSE2 runs), finds the first byte sought wherever the stretch starts
// and ends and wherever the byte stands in it, and none outside it; bytes
// above 0x7F are sought as any other.
TEST(Text, FindByteFindsTheFirstOfItsByteAndNothingOutside)
{
    std::vector<char> buffer(200);
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<char>('a' + i % 26);
    for (unsigned char sought : {static_cast<unsigned char>('\n'), static_cast<unsigned char>(0x8E)}) {
        for (size_t begin : {0u, 1u, 7u, 15u}) {
            for (size_t size = 0; size + begin <= 180; ++size) {
                // The byte sought stands just before the stretch, at each place in it, and just after it.
                for (size_t place = begin == 0 ? 0 : begin - 1; place <= begin + size && place < buffer.size(); ++place) {
                    std::vector<char> bytes(buffer);
                    bytes[place] = static_cast<char>(sought);
                    if (place + 3 < bytes.size())
                        bytes[place + 3] = static_cast<char>(sought);  // a later one is not the first
                    const char* at = bytes.data() + begin;
                    const char* end = at + size;
                    const void* want = std::memchr(at, sought, size);
                    ASSERT_EQ(want, text::FindByte(at, end, sought)) << begin << "+" << size << " @" << place;
                    ASSERT_EQ(want, text::FindByteFar(at, end, sought)) << begin << "+" << size << " @" << place;
                    ASSERT_EQ(want, text::FindByteNear(at, end, sought)) << begin << "+" << size << " @" << place;
                }
            }
        }
    }
}
