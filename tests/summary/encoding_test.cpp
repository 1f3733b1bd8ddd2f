// Report files re-saved in other encodings, and tables that are valid
// Shift-JIS or UTF-8 whatever bytes the reports held.
#include <gtest/gtest.h>

#include "files/Encoding.h"

using namespace zkrsum;

using encoding::Kind;

namespace {

// The text converted piece by piece, cut at every given size.
std::string Converted(Kind kind, const std::string& bytes, size_t piece, unsigned long* unmapped = nullptr)
{
    // One converter takes all the pieces, because a character cut between two of them can only be
    // completed from what the earlier Convert call left pending.
    encoding::ToShiftJis converter(kind);
    std::string out;
    // The last piece may be shorter than the others, hence the std::min. A piece of 0 would never
    // move on, so callers pass 1 or more.
    for (size_t at = 0; at < bytes.size(); at += piece)
        converter.Convert(bytes.data() + at, std::min(piece, bytes.size() - at), &out);
    // Until Finish is called the converter cannot know that a character begun in the last piece
    // will stay incomplete: for "ab" followed by the bytes E4 B8 the final "?" depends on this
    // call.
    converter.Finish(&out);
    if (unmapped)
        *unmapped = converter.unmapped();
    return out;
}

// Writes each unit as it stands and adds no mark: u"T" becomes 54 00, or 00 54 when bigEndian is
// set. An emoji stays a surrogate pair of four bytes, and half a pair can be spliced between two
// results to make a broken text.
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

// The first two lines of a report, without its date line. They are plain ASCII and so the same
// bytes in Shift-JIS and UTF-8; a case that must be told as UTF-8 without a mark appends a date
// line, whose Japanese characters make the difference.
const char kHeader[] = "This report is made by software \"Zu! Kestova Zuredezadu 1.00\"\r\n  in x\r\n";

}  // namespace

TEST(Encoding, DetectsByteOrderMarksAndUnmarkedUtf8Reports)
{
    // Literals without a prefix stand for Shift-JIS bytes and u8 ones for UTF-8, so these tests
    // need Shift-JIS as the execution character set of the build.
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
        // UTF-16 without its mark: the header's ASCII as units.
        {"UTF-16 LE without mark", Utf16(u"This report is made by software \"Zu! Kestova Zuredezadu 1.00\"\r\n  in x\r\n"
                                         u"2000/01/15(土) 09:05:03 調査結果\r\n", false), Kind::Utf16LE, 0},
        {"UTF-16 BE without mark", Utf16(u"This report is made by software \"Zu! Kestova Zuredezadu 1.00\"\r\n  in x\r\n"
                                         u"2000/01/15(土) 09:05:03 調査結果\r\n", true), Kind::Utf16BE, 0},
    };
    for (const auto& c : cases) {
        // No case expects 99, so a Detect that left the mark's length unset when there is no mark
        // would fail here instead of passing on a lucky 0.
        size_t bom = 99;
        EXPECT_EQ(c.kind, encoding::Detect(c.bytes.data(), c.bytes.size(), &bom)) << c.name;
        EXPECT_EQ(c.bom, bom) << c.name;
    }
}

TEST(Encoding, FindsHeadersThatTheirOwnLinesConfirm)
{
    const std::string header = "This report is made by software \"Zu! Kestova Zuredezadu 1.00\"";
    const std::string report = header + "\r\n  in x\r\n2000/01/15(土) 09:05:03 調査結果\r\n\r\n";
    const std::u16string wide = u"This report is made by software \"Zu! Kestova Zuredezadu 1.00\"\r\n  in x\r\n"
                                u"2000/01/15(土) 09:05:03 調査結果\r\n\r\n";
    // Shift-JIS text in front of each kind of report: the header's encoding has to come from the
    // report's own lines, not from what precedes it.
    const std::string before = "ユーザ名：山田\r\n\r\n";
    const size_t none = std::string::npos;
    const struct {
        const char* name;
        std::string bytes;
        size_t at;  // where the header is found, or none
        // Length of the mark directly before the header. The header's place is counted behind it:
        // with a UTF-8 mark the case expects before.size() + 3 and a bom of 3.
        size_t bom;
        Kind kind;
    } cases[] = {
        {"Shift-JIS", before + report, before.size(), 0, Kind::ShiftJis},
        {"UTF-8", before + std::string(kHeader) + u8"2000/01/15(土) 09:05:03 調査結果\r\n", before.size(), 0, Kind::Utf8},
        {"UTF-8 with mark", before + "\xEF\xBB\xBF" + std::string(kHeader) + u8"2000/01/15(土) 09:05:03 調査結果\n",
         before.size() + 3, 3, Kind::Utf8},
        {"UTF-16 LE with mark", before + "\xFF\xFE" + Utf16(wide, false), before.size() + 2, 2, Kind::Utf16LE},
        {"UTF-16 BE with mark", before + "\xFE\xFF" + Utf16(wide, true), before.size() + 2, 2, Kind::Utf16BE},
        // At an odd place, after a UTF-16 report cut inside a unit.
        {"UTF-16 LE at an odd byte", "\x41" + Utf16(wide, false), 1, 0, Kind::Utf16LE},
        {"after text in the line", "  ドライブ情報" + report, sizeof "  ドライブ情報" - 1, 0, Kind::ShiftJis},
        {"a weekday the collector could not name", header + "\n  in x\n2000/01/15(?) 09:05:03 調査結果\n", 0, 0,
         Kind::ShiftJis},
        // Texts that hold the header's but no report begins there.
        {"a program name", "  " + header + "   in x 2000/01/15(土) 09:05:03 調査結果\r\n", none, 0, Kind::ShiftJis},
        {"no in line", header + "\r\n2000/01/15(土) 09:05:03 調査結果\r\n", none, 0, Kind::ShiftJis},
        {"no date line", header + "\r\n  in x\r\nＯＳ：Windows98\r\n", none, 0, Kind::ShiftJis},
        {"a dumped report", header + "\r\n    in x\r\n  2000/01/15(土) 09:05:03 調査結果\r\n", none, 0, Kind::ShiftJis},
        {"a date line of no mark", header + "\r\n  in x\r\n2000/01/15(土) 09:05:03 結果\r\n", none, 0, Kind::ShiftJis},
        {"a line between", header + "\r\n  in x\r\n  GetUserName Error Code =122\r\n"
                           "2000/01/15(土) 09:05:03 調査結果\r\n", none, 0, Kind::ShiftJis},
        {"a header line too long", header + std::string(100, 'x') + "\r\n  in x\r\n2000/01/15(土) 09:05:03 調査結果\r\n",
         none, 0, Kind::ShiftJis},
        {"a date line too long", header + "\r\n  in x\r\n2000/01/15(土) 09:05:03" + std::string(60, ' ') + "調査結果\r\n",
         none, 0, Kind::ShiftJis},
    };
    for (const auto& c : cases) {
        // Searches the whole text from its start, with nothing carried over from an earlier
        // search; the final true says that no more bytes will follow.
        encoding::HeaderSearch found = encoding::FindHeader(c.bytes.data(), 0, c.bytes.size(), 0, true);
        EXPECT_EQ(c.at != none, found.found) << c.name;
        // Place, mark and kind mean something only for a header that was found, and a wrong result
        // has already been reported by the check above.
        if (c.at == none || !found.found)
            continue;
        EXPECT_EQ(c.at, found.at) << c.name;
        EXPECT_EQ(c.bom, found.bom) << c.name;
        EXPECT_EQ(c.kind, found.kind) << c.name;
    }
}

TEST(Encoding, AHeaderNotYetToldKeepsItsBytes)
{
    // Cut after each byte: until the date line is whole, nothing from the
    // header's mark on may be decoded, and the same search goes on later.
    const std::string bytes = "x\r\n\xFF\xFE" + Utf16(u"This report is made by software \"Zu! Kestova Zuredezadu 1.00\"\r\n"
                                                     u"  in x\r\n2000/01/15(土) 09:05:03 調査結果\r\n", false);
    const size_t mark = 3;
    // The longest cut still lacks one byte, the high half of the last line feed, so even there the
    // date line is not whole and the header must stay untold.
    for (size_t size = 0; size < bytes.size(); ++size) {
        encoding::HeaderSearch part = encoding::FindHeader(bytes.data(), 0, size, 0, false);
        ASSERT_FALSE(part.found) << size;
        // The bytes from part.at on have to be kept. It may lie before the mark, which only keeps
        // more than needed, but never behind it, or the mark would be decoded as text.
        EXPECT_LE(part.at, mark) << size;
        // The later search gets both results of the first: at, as the start of the bytes still
        // held, and next, as the place to go on from.
        encoding::HeaderSearch whole = encoding::FindHeader(bytes.data(), part.at, bytes.size(), part.next, false);
        ASSERT_TRUE(whole.found) << size;
        EXPECT_EQ(mark + 2, whole.at) << size;
        EXPECT_EQ(2u, whole.bom) << size;
    }
}

TEST(Encoding, ConvertsToShiftJisAcrossPieces)
{
    // Mixes double-byte characters, ASCII, half-width kana and a circled digit. The backslash and
    // tilde are there because they must stay the single ASCII bytes they are.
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
        // A piece of 1 splits every character longer than a byte, 3 and 5 also cut inside UTF-16
        // units, and 1000 hands over the text at once.
        for (size_t piece : {1, 2, 3, 5, 1000}) {
            unsigned long unmapped = 99;
            EXPECT_EQ(want, Converted(c.kind, c.bytes, piece, &unmapped)) << c.name << " " << piece;
            EXPECT_EQ(0u, unmapped) << c.name;
        }
    }
}

TEST(Encoding, CharactersShiftJisLacksBecomeQuestionMarks)
{
    // What is counted is characters, not bytes: an emoji is one "?" and adds 1, whether it came as
    // four UTF-8 bytes or as a surrogate pair. A broken sequence must not swallow the valid byte
    // after it, so C3 followed by "(" gives "?(".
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
    // Both functions get the same raw value. A lead byte without a valid second byte is replaced
    // alone, so a comma or quote behind it survives and the table's columns stay apart.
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
