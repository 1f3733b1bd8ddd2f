/*
 * Pins down, byte for byte, the text written about directories and files. The first tests hand
 * fixed values to free functions that expand variables, group digits, form search patterns and
 * build single lines, so they read nothing from the disk. The Listing tests then build a real tree
 * in a temporary directory, run the survey's methods on it and compare what ReportLines returns.
 * The expected strings assume a double-byte encoding in which a character's second byte can equal
 * a backslash, so lengths and separators are a matter of bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Items.h"
#include "file_tree.h"
#include "survey_fixture.h"

using namespace zkr;

// Matching is case-sensitive: "%windowsdir%" passes through untouched, while each exact occurrence
// is replaced, even two in one entry. Text around the variables, such as ";" or "|", is kept as it
// stands.
TEST(ExpandEntryVariables, BothVariablesEveryTimeAndOnlyAsWritten)
{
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

namespace {

const unsigned long long kGiB = 1ull << 30;

// Builds a search result in memory, so the formatting tests need no file on the disk. The three
// times stay zero until a test sets them.
WIN32_FIND_DATAA Found(const char* name, unsigned long long size, DWORD attributes)
{
    WIN32_FIND_DATAA found = {};
    lstrcpynA(found.cFileName, name, sizeof found.cFileName);
    // The record holds the size as two 32-bit halves. 5 GiB + 1 is 0x140000001, which gives a high
    // half of 1 and a low half of 0x40000001; a reader that ignored the high half would report
    // about 1 GiB.
    found.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    found.nFileSizeLow = static_cast<DWORD>(size);
    found.dwFileAttributes = attributes;
    return found;
}

}  // namespace

// The rows below 2 GiB as the listing has always shown them, then the
// 64-bit counts past it.
TEST(FormatThousands, GroupsOfThree)
{
    // The rows sit on both sides of each new comma (999 and 1,000) and of the 32-bit limits. Inner
    // groups keep their zeros, as in 1,001. A negative value yields an empty string, not a minus
    // sign.
    const struct { long long value; const char* text; } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1001, "1,001"},
        {65536, "65,536"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {1048576, "1,048,576"},
        {1000000000, "1,000,000,000"},
        {1000000007, "1,000,000,007"},
        {2147483647, "2,147,483,647"},
        {2147483648LL, "2,147,483,648"},
        {4294967296LL, "4,294,967,296"},
        {5368709120LL, "5,368,709,120"},
        {1000000000000LL, "1,000,000,000,000"},
        {9223372036854775807LL, "9,223,372,036,854,775,807"},
        {-1, ""},
        {-2147483647LL - 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, FormatThousands(c.value)) << c.value;
}

// The pattern is the directory plus "\*", and only a letter, colon and backslash give up their own
// backslash first. "C:\data\" therefore ends up with two. "表\" is three bytes long and ends in a
// backslash just as "C:\" does, so neither length nor last byte is enough to recognise a root.
TEST(DirectoryPattern, OnlyADriveRootLosesItsBackslash)
{
    const struct { const char* directory; const char* pattern; } cases[] = {
        {"C:\\", "C:\\*"},
        {"d:\\", "d:\\*"},
        {"C:\\WINDOWS", "C:\\WINDOWS\\*"},
        {"C:\\data\\", "C:\\data\\\\*"},
        {"C:", "C:\\*"},
        {"\\\\server\\share", "\\\\server\\share\\*"},
        {"表\\", "表\\\\*"},  // the trail byte of 表 is 0x5C
        {"", "\\*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pattern, DirectoryPattern(c.directory)) << c.directory;
}

// The size comes through the pointer and not from the record: a null pointer leaves the size out
// of the line.
TEST(ListingLine, DirectoriesWithSizeFilesWithout)
{
    WIN32_FIND_DATAA found = Found("Program Files", 0, FILE_ATTRIBUTE_DIRECTORY);
    found.ftLastWriteTime = LocalTimeStamp(2000, 1, 15, 9, 5, 3);  // a Saturday
    unsigned long long size = 1048576;
    EXPECT_EQ("Program Files サイズ：1,048,576 Bytes 更新日時：2000/01/15(土) 09:05:03",
              ListingLine(found, &size));
    size = 5 * kGiB;
    EXPECT_EQ("Program Files サイズ：5,368,709,120 Bytes 更新日時：2000/01/15(土) 09:05:03",
              ListingLine(found, &size));
    // Zero is a size like any other and is still written; only the null pointer suppresses it.
    size = 0;
    EXPECT_EQ("Program Files サイズ：0 Bytes 更新日時：2000/01/15(土) 09:05:03", ListingLine(found, &size));

    found = Found("readme.txt", 123, FILE_ATTRIBUTE_ARCHIVE);
    found.ftLastWriteTime = LocalTimeStamp(1999, 12, 31, 23, 59, 59);
    EXPECT_EQ("readme.txt 更新日時：1999/12/31(金) 23:59:59", ListingLine(found, nullptr));

    // A name of 250 bytes keeps its whole line: nothing is cut off its date.
    std::string longName;
    // 125 characters of two bytes make 250 bytes, which with the terminator still fit the record's
    // cFileName of MAX_PATH (260) bytes.
    for (int i = 0; i < 125; ++i)
        longName += "表";
    found = Found(longName.c_str(), 0, FILE_ATTRIBUTE_DIRECTORY);
    found.ftLastWriteTime = LocalTimeStamp(2001, 2, 4, 0, 0, 0);
    size = 2147483648ull;
    EXPECT_EQ(longName + " サイズ：2,147,483,648 Bytes 更新日時：2001/02/04(日) 00:00:00",
              ListingLine(found, &size));
}

// Each block is three lines, each ended by a newline. A zero FILETIME reads as unknown, and the
// access time is given as a date without a clock time. Every attribute name is followed by a
// space, so the last line ends in one unless no name applies; directory, temporary and compressed
// add no name.
TEST(FileDetailLines, SizesTimesAndAttributes)
{
    const FILETIME written = LocalTimeStamp(2000, 1, 15, 9, 5, 3);
    const FILETIME created = LocalTimeStamp(1998, 6, 25, 18, 0, 1);
    const FILETIME accessed = LocalTimeStamp(2000, 1, 16, 23, 30, 0);
    const FILETIME zero = {};
    const struct {
        const char* what;
        unsigned long long size;
        DWORD attributes;
        FILETIME written, created, accessed;
        const char* lines;
    } cases[] = {
        {"every time known", 1000, FILE_ATTRIBUTE_ARCHIVE, written, created, accessed,
         "  サイズ：1,000 Bytes 更新日時：2000/01/15(土) 09:05:03\n"
         "  作成日時：1998/06/25(木) 18:00:01 アクセス日：2000/01/16(日)\n"
         "  属性：アーカイブ \n"},
        {"creation unknown", 0, FILE_ATTRIBUTE_NORMAL, written, zero, accessed,
         "  サイズ：0 Bytes 更新日時：2000/01/15(土) 09:05:03\n"
         "  作成日時：（不明） アクセス日：2000/01/16(日)\n"
         "  属性：\n"},
        {"no time known", 1, 0, zero, zero, zero,
         "  サイズ：1 Bytes 更新日時：（不明）\n"
         "  作成日時：（不明） アクセス日：（不明）\n"
         "  属性：\n"},
        {"the four attributes in their order, no others",
         2147483647ull,
         FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY |
             FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_COMPRESSED,
         written, written, written,
         "  サイズ：2,147,483,647 Bytes 更新日時：2000/01/15(土) 09:05:03\n"
         "  作成日時：2000/01/15(土) 09:05:03 アクセス日：2000/01/15(土)\n"
         "  属性：読取専用 隠しファイル アーカイブ システム \n"},
        {"past 4 GiB, both halves", 5 * kGiB + 1, FILE_ATTRIBUTE_HIDDEN, written, created, accessed,
         "  サイズ：5,368,709,121 Bytes 更新日時：2000/01/15(土) 09:05:03\n"
         "  作成日時：1998/06/25(木) 18:00:01 アクセス日：2000/01/16(日)\n"
         "  属性：隠しファイル \n"},
        {"3 GiB, no sign", 3 * kGiB, FILE_ATTRIBUTE_READONLY, written, created, accessed,
         "  サイズ：3,221,225,472 Bytes 更新日時：2000/01/15(土) 09:05:03\n"
         "  作成日時：1998/06/25(木) 18:00:01 アクセス日：2000/01/16(日)\n"
         "  属性：読取専用 \n"},
    };
    for (const auto& c : cases) {
        WIN32_FIND_DATAA found = Found("f", c.size, c.attributes);
        found.ftLastWriteTime = c.written;
        found.ftCreationTime = c.created;
        found.ftLastAccessTime = c.accessed;
        EXPECT_EQ(c.lines, FileDetailLines(found)) << c.what;
    }
}

namespace {

// Names that a byte-wise sort orders differently from the list's own
// comparison, and Japanese names whose second byte is "\" (ソ, 表) or "|" (ポ).
const std::vector<TreeEntry> kTree = {
    {"alpha\\"}, {"alpha\\a.bin", 1000}, {"alpha\\sub\\"}, {"alpha\\sub\\b.bin", 48576},
    {"Beta\\"},
    {"ソフト\\"}, {"ソフト\\表\\"}, {"ソフト\\表\\x.txt", 2000},
    {"ポスト\\"}, {"ポスト\\.hidden\\"}, {"ポスト\\.hidden\\h.bin", 500}, {"ポスト\\v.bin", 7},
    {".hidden\\"}, {".hidden\\h.bin", 9},
    {"zero.txt", 0},
    {"hidden.txt", 10, FILE_ATTRIBUTE_HIDDEN},
    {"system.sys", 20, FILE_ATTRIBUTE_SYSTEM},
    {"Readme.txt", 30, FILE_ATTRIBUTE_READONLY},
};

// Gives each test a fresh copy of kTree on the disk and a survey to run on it. Tests may add to
// the tree, as BigFiles does.
class Listing : public SurveyItemTest {
protected:
    void SetUp() override
    {
        SurveyItemTest::SetUp();
        std::string failed;
        // The first stamp becomes the written and creation time, the second the access time. A
        // fatal failure here keeps the test body from running on a half-built tree.
        ASSERT_TRUE(BuildTree(dir.path(), kTree, LocalTimeStamp(2000, 1, 15, 9, 5, 3),
                              LocalTimeStamp(2000, 1, 16, 12, 0, 0), &failed))
            << failed;
    }
    TempDir dir;
};

// Must agree with the first stamp given to BuildTree; it starts with the space that separates it
// from the name or size.
const char kStamp[] = " 更新日時：2000/01/15(土) 09:05:03";

}  // namespace

// Subdirectories first with their sizes, then the files, each group in the
// list's order; names beginning with "." left out of the lines and the sizes.
TEST_F(Listing, SubdirectoriesWithSizesThenFiles)
{
    const std::string pattern = dir.path() + "\\*";
    survey.ListDirectory(pattern, false);
    const std::string s = kStamp;
    // alpha counts its subdirectory: 1,000 + 48,576 = 49,576. ポスト shows 7 and not 507, because the
    // 500 bytes lie under ".hidden". The hidden and system attributes, unlike a leading dot, keep
    // nothing out of the list.
    EXPECT_EQ((Lines{pattern + " のディレクトリ・ファイル一覧",
                     "  alpha サイズ：49,576 Bytes" + s,
                     "  Beta サイズ：0 Bytes" + s,
                     "  ソフト サイズ：2,000 Bytes" + s,
                     "  ポスト サイズ：7 Bytes" + s,
                     "  hidden.txt" + s,
                     "  Readme.txt" + s,
                     "  system.sys" + s,
                     "  zero.txt" + s}),
              ReportLines());
}

TEST_F(Listing, DirectoriesOnly)
{
    // The second byte of ソ is a backslash, so a path split byte by byte would break inside the
    // name.
    const std::string pattern = dir.path() + "\\ソフト\\*";
    survey.ListDirectory(pattern, true);
    EXPECT_EQ((Lines{pattern + " のディレクトリ一覧", std::string("  表 サイズ：2,000 Bytes") + kStamp}),
              ReportLines());
}

TEST_F(Listing, SizesOfTrees)
{
    // The whole tree comes to 51,643 bytes: the hidden and system files count, the two ".hidden"
    // directories do not. A missing path gives 0.
    const struct { const char* path; unsigned long long size; } cases[] = {
        {"", 49576 + 2000 + 7 + 10 + 20 + 30},
        {"\\alpha", 49576},
        {"\\ソフト\\表", 2000},
        {"\\Beta", 0},
        {"\\missing", 0},
        {"\\zero.txt", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.size, survey.DirectorySize(dir.path() + c.path)) << c.path;
}

TEST_F(Listing, NothingFound)
{
    const std::string pattern = dir.path() + "\\missing\\*";
    survey.ListDirectory(pattern, true);
    // The trailing empty string is a blank line that follows the message; a listing with entries
    // has none.
    EXPECT_EQ((Lines{pattern + " のディレクトリ一覧", "ディレクトリが存在しない？", ""}), ReportLines());
}

// A path the ANSI calls cannot take whole is never searched under a
// shortened name: its listing finds nothing and its size is 0, even where
// the shortened name is a directory full of files.
TEST_F(Listing, PathsPastMaxPathAreNotSearched)
{
    std::string shortened = dir.path() + "\\";
    // Pads the path to 257 bytes, so that "\*" makes 259 and the terminator fills MAX_PATH
    // exactly. The temporary path must be shorter than that, as the unsigned subtraction would
    // wrap.
    shortened += std::string(MAX_PATH - 3 - shortened.size(), 'd');  // with "\*": 259 bytes
    ASSERT_TRUE(CreateDirectoryA(shortened.c_str(), nullptr));
    // These 100 bytes are the telltale: a search that slipped to the shortened name would return
    // 100 in place of 0.
    WriteFileBytes(shortened + "\\f", std::string(100, 'x'));
    EXPECT_EQ(100u, survey.DirectorySize(shortened));

    // One byte more makes the pattern 260 bytes, which leaves no room for its terminator.
    const std::string longer = shortened + "d";
    EXPECT_EQ(0u, survey.DirectorySize(longer));
    survey.ListDirectory(longer + "\\*", true);
    EXPECT_EQ((Lines{longer + "\\* のディレクトリ一覧", "ディレクトリが存在しない？", ""}), ReportLines());

    survey.report.Clear();
    survey.AppendFileDetails(longer);
    EXPECT_EQ((Lines{longer + " の情報", "  ファイルが存在しない？", ""}), ReportLines());
}

// Sizes past 2 and 4 GiB, from sparse files.
TEST_F(Listing, BigFiles)
{
    const unsigned long long gib = 1ull << 30;
    std::string failed;
    // The sizes are chosen for 32-bit arithmetic: 3 GiB sets the top bit of the low half, 5 GiB
    // needs the high half, and their sum of 8 GiB has a low half of zero.
    ASSERT_TRUE(BuildTree(dir.path(), {{"big\\"}, {"big\\three", 3 * gib}, {"big\\five", 5 * gib}},
                          LocalTimeStamp(2000, 1, 15, 9, 5, 3), LocalTimeStamp(2000, 1, 16, 12, 0, 0), &failed))
        << failed;
    EXPECT_EQ(8 * gib, survey.DirectorySize(dir.path() + "\\big"));
    survey.ListDirectory(dir.path() + "\\*", true);
    Lines lines = ReportLines();
    const std::string bigLine = std::string("  big サイズ：8,589,934,592 Bytes") + kStamp;
    // Searched for among the lines because the listing also holds the directories that SetUp made.
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), bigLine));

    survey.report.Clear();
    survey.AppendFileDetails(dir.path() + "\\big\\five");
    lines = ReportLines();
    // Heading, size, times and attributes. The check is fatal because lines[1] is read next.
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ(std::string("  サイズ：5,368,709,120 Bytes") + kStamp, lines[1]);
}

// The detail block of the first match; a directory is described itself.
TEST_F(Listing, FileDetails)
{
    const std::string readme = dir.path() + "\\Readme.txt";
    const std::string beta = dir.path() + "\\Beta";
    // Matches a.bin alone, since b.bin lies a level deeper; the heading repeats the pattern, not
    // the name found.
    const std::string wildcard = dir.path() + "\\alpha\\*.bin";
    survey.AppendFileDetails(readme);
    survey.AppendFileDetails(beta);
    survey.AppendFileDetails(wildcard);
    const std::string times = "  作成日時：2000/01/15(土) 09:05:03 アクセス日：2000/01/16(日)";
    EXPECT_EQ((Lines{readme + " の情報", std::string("  サイズ：30 Bytes") + kStamp, times, "  属性：読取専用 アーカイブ ",
                     beta + " の情報", std::string("  サイズ：0 Bytes") + kStamp, times, "  属性：",
                     wildcard + " の情報", std::string("  サイズ：1,000 Bytes") + kStamp, times, "  属性：アーカイブ "}),
              ReportLines());
}
