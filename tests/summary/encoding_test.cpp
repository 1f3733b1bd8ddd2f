// Report files re-saved in other encodings, and tables that are valid
// Shift-JIS or UTF-8 whatever bytes the reports held.
#include <gtest/gtest.h>

#include "Encoding.h"

using namespace zkrsum;

using encoding::Kind;

namespace {

// The text converted piece by piece, cut at every given size.
std::string Converted(Kind kind, const std::string& bytes, size_t piece, unsigned long* unmapped = nullptr)
{
    encoding::ToShiftJis converter(kind);
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += piece)
        converter.Convert(bytes.data() + at, std::min(piece, bytes.size() - at), &out);
    converter.Finish(&out);
    if (unmapped)
        *unmapped = converter.unmapped();
    return out;
}

std::string Utf16(const std::u16string& text, bool bigEndian)
{
    std::string bytes;
    for (char16_t unit : text) {
        char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

const char kHeader[] = "This report is made by software \"Zu! Kestova Zuredezadu 1.00\"\r\n  in x\r\n";

}  // namespace

TEST(Encoding, DetectsByteOrderMarksAndUnmarkedUtf8Reports)
{
    const struct {
        const char* name;
        std::string bytes;
        Kind kind;
        size_t bom;
    } cases[] = {
        {"Shift-JIS", std::string(kHeader) + "2000/01/15(土) 09:05:03 調査結果\r\n", Kind::ShiftJis, 0},
        {"UTF-8 mark", "\xEF\xBB\xBF" + std::string(kHeader), Kind::Utf8, 3},
        {"UTF-16 LE mark", "\xFF\xFE" "T\0", Kind::Utf16LE, 2},
        {"UTF-16 BE mark", "\xFE\xFF" "\0T", Kind::Utf16BE, 2},
        {"UTF-8 without mark", std::string(kHeader) + u8"2000/01/15(土) 09:05:03 調査結果\r\n", Kind::Utf8, 0},
        // Text before the report, as a cut earlier report leaves.
        {"UTF-8 after text", u8"ドライブ情報\r\n" + std::string(kHeader) + u8"2000/01/15(土) 09:05:03 調査結果\r\n",
         Kind::Utf8, 0},
        {"no report", "readme\r\n", Kind::ShiftJis, 0},
        {"header only", kHeader, Kind::ShiftJis, 0},
    };
    for (const auto& c : cases) {
        size_t bom = 99;
        EXPECT_EQ(c.kind, encoding::Detect(c.bytes.data(), c.bytes.size(), &bom)) << c.name;
        EXPECT_EQ(c.bom, bom) << c.name;
    }
}

TEST(Encoding, ConvertsToShiftJisAcrossPieces)
{
    const std::string want = "ＯＳ：Windows98 一太郎ｶﾅ ①\\~";
    const struct {
        const char* name;
        Kind kind;
        std::string bytes;
    } cases[] = {
        {"UTF-8", Kind::Utf8, u8"ＯＳ：Windows98 一太郎ｶﾅ ①\\~"},
        {"UTF-16 LE", Kind::Utf16LE, Utf16(u"ＯＳ：Windows98 一太郎ｶﾅ ①\\~", false)},
        {"UTF-16 BE", Kind::Utf16BE, Utf16(u"ＯＳ：Windows98 一太郎ｶﾅ ①\\~", true)},
    };
    for (const auto& c : cases) {
        for (size_t piece : {1, 2, 3, 5, 1000}) {
            unsigned long unmapped = 99;
            EXPECT_EQ(want, Converted(c.kind, c.bytes, piece, &unmapped)) << c.name << " " << piece;
            EXPECT_EQ(0u, unmapped) << c.name;
        }
    }
}

TEST(Encoding, CharactersShiftJisLacksBecomeQuestionMarks)
{
    const struct {
        const char* name;
        Kind kind;
        std::string bytes;
        std::string want;
        unsigned long unmapped;
    } cases[] = {
        {"hangul and emoji", Kind::Utf8, u8"A한B😀C", "A?B?C", 2},
        {"invalid UTF-8", Kind::Utf8, "a\xFF" "b\xC3(c", "a?b?(c", 2},
        {"overlong slash", Kind::Utf8, "\xC0\xAF", "?", 1},
        {"cut at the end", Kind::Utf8, "ab\xE4\xB8", "ab?", 1},
        {"emoji in UTF-16", Kind::Utf16LE, Utf16(u"x😀y", false), "x?y", 1},
        {"lone surrogate", Kind::Utf16LE, Utf16(u"x", false) + std::string("\x00\xD8", 2) + Utf16(u"y", false), "x?y", 1},
        {"odd byte at the end", Kind::Utf16BE, Utf16(u"x", true) + "\x30", "x?", 1},
    };
    for (const auto& c : cases) {
        unsigned long unmapped = 0;
        EXPECT_EQ(c.want, Converted(c.kind, c.bytes, 1000, &unmapped)) << c.name;
        EXPECT_EQ(c.unmapped, unmapped) << c.name;
    }
}

TEST(Encoding, TablesAreValidShiftJisAndUtf8)
{
    const struct {
        std::string value;
        std::string sjis;
        std::string utf8;
    } cases[] = {
        {"ソフト", "ソフト", u8"ソフト"},
        {"abc", "abc", "abc"},
        {"\x81", "?", "?"},                      // a lone lead byte at the end
        {"\x81,1", "?,1", "?,1"},                // before a comma: the comma stays
        {"\x81\x22x", "?\"x", "?\"x"},           // 0x22 cannot follow a lead byte
        {"\x85\x40", "?@", "?@"},                // a pair code page 932 lacks
        {"ｶﾅ", "ｶﾅ", u8"ｶﾅ"},
        {"①髙", "①髙", u8"①髙"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.sjis, encoding::ValidShiftJis(c.value)) << c.value;
        EXPECT_EQ(c.utf8, encoding::Utf8FromShiftJis(c.value)) << c.value;
    }
}
