// Embedded text files and registry key dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Items.h"
#include "address_space.h"
#include "counting_bytes.h"
#include "scratch_key.h"
#include "survey_fixture.h"
#include "registry.h"

using namespace zkr;

namespace {

// Feeds registry values, keys and small files to the collector and compares the report text line
// by line. The value formatter is checked on its own through a table of cases; the fixture tests
// fill the entry lists of survey.settings, run one collecting method and read the outcome back
// through ReportLines(). Entries are reported in the order they were added, each as a heading, its
// lines and an empty line, so one failing entry must leave the next one's section intact. The
// terminator below is built by count because a "\0" literal would convert to an empty string.
const std::string kNul(1, '\0');

}  // namespace

TEST(RegistryValueLine, EveryForm)
{
    const std::string big(3000, 'z');
    // Data with inner zero bytes is given with its length, since a literal alone would end at the
    // first zero. Worked rows: "%a%" and its terminator are the bytes 25 61 25 00; the single byte
    // 05 is widened with zeros to 0x00000005; in "1\r\n2\n3\r" each CR and each LF becomes one
    // blank, which leaves two after the 1.
    const struct { const char* why; std::string name; DWORD type; std::string data; std::string line; } cases[] = {
        {"text", "名前", REG_SZ, "値です" + kNul, "名前=\"値です\""},
        {"empty text", "e", REG_SZ, "", "e=\"\""},
        {"text without terminator", "u", REG_SZ, "abc", "u=\"abc\""},
        {"text up to its first terminator", "i", REG_SZ, std::string("xy\0zw\0", 6), "i=\"xy\""},
        {"text of 3,000 bytes, whole", "big", REG_SZ, big + kNul, "big=\"" + big + "\""},
        {"all ones", "d", REG_DWORD, "\xff\xff\xff\xff", "d=0xffffffff(-1)"},
        {"little-endian number", "n", REG_DWORD, std::string("\x01\x02\0\0", 4), "n=0x00000201(513)"},
        {"short number", "s", REG_DWORD, "\x05", "s=0x00000005(5)"},
        {"no bytes", "b0", REG_BINARY, "", "b0=0x"},
        {"30 bytes, all shown", "b30", REG_BINARY, CountingBytes(30), "b30=0x" + CountingHex(30)},
        {"31 bytes, 30 shown", "b31", REG_BINARY, CountingBytes(31), "b31=0x" + CountingHex(30) + "..."},
        {"expandable text as bytes", "x", REG_EXPAND_SZ, "%a%" + kNul, "x=0x25612500"},
        {"list as bytes", "m", REG_MULTI_SZ, "a" + kNul + kNul, "m=0x610000"},
        {"no type", "none", REG_NONE, "\x7f", "none=0x7f"},
        {"the default value", "", REG_SZ, "d" + kNul, "(標準)=\"d\""},
        {"line ends in a text and a name, as blanks", "a\nb", REG_SZ, "1\r\n2\n3\r" + kNul,
         "a b=\"1  2 3 \""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.line, RegistryValueLine(c.name, c.type, c.data)) << c.why;
}

namespace {

using Contents = SurveyItemTest;

}  // namespace

TEST_F(Contents, AKeyIsDumpedSortedWithItsDefaultValueAndNothingBeyondEachValue)
{
    ScratchKey key("Dump");
    key.Set("long", REG_SZ, "a much longer text than the next one" + kNul);
    // Without a terminator, only the stored size tells where this text ends; bytes left from the
    // longer value would show up after abc.
    key.Set("short", REG_SZ, "abc");  // no terminator
    key.Set("", REG_SZ, "既定" + kNul);
    key.Set("Zahl", REG_DWORD, "\xff\xff\xff\xff");
    key.Set("日本語", REG_BINARY, CountingBytes(31));
    survey.settings->registryEntries.Add(key.Entry().c_str());

    survey.CollectRegistryKeys();
    // The order differs from the order of setting: the default value, set third, comes first. Zahl
    // follows short, so case is ignored; by byte value a capital Z would precede both lower-case
    // names.
    EXPECT_EQ((Lines{key.Entry() + " の内容",
                     "  (標準)=\"既定\"",
                     "  long=\"a much longer text than the next one\"",
                     "  short=\"abc\"",
                     "  Zahl=0xffffffff(-1)",
                     "  日本語=0x" + CountingHex(30) + "...",
                     ""}),
              ReportLines());
}

TEST_F(Contents, KeysThatCannotBeDumped)
{
    ScratchKey empty("Empty");
    const std::string missing = empty.Entry() + "\\none";
    std::string lower = empty.Entry();
    // 17 is the length of "HKEY_CURRENT_USER", so only the root's case changes and the rest still
    // names an existing key.
    lower.replace(0, 17, "hkey_current_user");
    for (const std::string& entry : {empty.Entry(), missing, lower,
                                     std::string("HKEY_PERFORMANCE_DATA"), std::string("HKCU\\Software")})
        survey.settings->registryEntries.Add(entry.c_str());

    survey.CollectRegistryKeys();
    // An existing key without values gives just its heading and the empty line. The others get the
    // missing-key line, including the lower-case root and the short form HKCU: a root must be
    // spelled in full and in capitals.
    EXPECT_EQ((Lines{empty.Entry() + " の内容", "",
                     missing + " の内容", "  キーが存在しない？", "",
                     lower + " の内容", "  キーが存在しない？", "",
                     "HKEY_PERFORMANCE_DATA の内容", "  キーが存在しない？", "",
                     "HKCU\\Software の内容", "  キーが存在しない？", ""}),
              ReportLines());
}

TEST_F(Contents, ARootNameAloneDumpsTheValuesRightUnderTheRoot)
{
    char name[64];
    // The process id keeps runs at the same time from sharing a value under the real root.
    snprintf(name, sizeof name, "ZKRTestRootValue-%lu", GetCurrentProcessId());
    registry::SetText(HKEY_CURRENT_USER, std::string(), name, "r");
    survey.settings->registryEntries.Add("HKEY_CURRENT_USER");
    survey.CollectRegistryKeys();
    // Removed before the checks, because a failing ASSERT leaves the test at once and would leave
    // the value behind.
    RegDeleteValueA(HKEY_CURRENT_USER, name);

    Lines lines = ReportLines();
    // The root may hold other values of the user, so only the heading, the test's own line and the
    // closing empty line are checked.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ("HKEY_CURRENT_USER の内容", lines.front());
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), std::string("  ") + name + "=\"r\""));
    EXPECT_EQ("", lines.back());
}

TEST_F(Contents, IncludedFilesAreCopiedIndentedOrMissed)
{
    TempDir system;
    system.Write("hosts", "127.0.0.1 localhost\r\n# 日本語\r\n");
    // %SystemDir% in the entries below expands to this folder, so it must be set before
    // collecting.
    std::strcpy(survey.systemDir, system.path().c_str());
    // 300 characters exceed MAX_PATH, yet the heading must still show the whole path.
    const std::string tooLong = system.path() + "\\" + std::string(300, 'n');
    survey.settings->includeEntries.Add("%SystemDir%\\hosts");
    survey.settings->includeEntries.Add("%SystemDir%\\missing.txt");
    survey.settings->includeEntries.Add(tooLong.c_str());

    survey.CollectIncludes();
    EXPECT_EQ((Lines{system.path() + "\\hosts の内容", "  127.0.0.1 localhost", "  # 日本語", "",
                     system.path() + "\\missing.txt の内容", "  ファイルがない？", "",
                     tooLong + " の内容", "  ファイルがない？", ""}),
              ReportLines());
}

namespace {

// A file of size bytes that holds nothing: sparse on the Unix side.
std::string SparseFile(const TempDir& dir, const char* name, unsigned long long size)
{
    std::string path = dir.File(name);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    LONG high = static_cast<LONG>(size >> 32);
    // The offset goes in as two halves. For 3 GiB the low half is 0xC0000000, negative as a LONG;
    // passing the high half makes the two count as one 64-bit offset instead of a move backwards.
    SetFilePointer(file, static_cast<LONG>(size & 0xffffffffu), &high, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
    return path;
}

}  // namespace

// A file larger than the free address space is refused before any read; a
// file whose lines fill the memory ends its section where memory ran out.
// Either way the next entry is copied as always.
TEST_F(Contents, AnIncludeThatRunsOutOfMemoryEndsOnlyItsOwnSection)
{
    TempDir dir;
    const std::string huge = SparseFile(dir, "huge.txt", 3ull << 30);
    std::string many;
    for (int i = 0; i < 8000000; ++i)
        many += "a\r\n";
    const std::string lines = dir.Write("lines.txt", many);
    many.clear();
    // clear() alone keeps the capacity, some 24 million bytes or more.
    many.shrink_to_fit();
    const std::string small = dir.Write("small.txt", "small\r\n");
    const std::string memoryLine = "  メモリが足りないため、ここで打ち切りました";

    survey.settings->includeEntries.Add(huge.c_str());
    survey.settings->includeEntries.Add(small.c_str());
    survey.CollectIncludes();
    EXPECT_EQ((Lines{huge + " の内容", memoryLine, "", small + " の内容", "  small", ""}), ReportLines());

    // A megabyte of addresses left, as this test has always run, and more:
    // with more left the report holds more lines when memory runs out, and
    // the memory line and the next entry must still get by on the memory
    // the cushion gives back.
    for (unsigned long long left : {1ull << 20, 16ull << 20, 96ull << 20}) {
        SCOPED_TRACE(std::to_string(left >> 20) + " MiB of addresses left");
        SurveyContext filled;
        filled.settings->includeEntries.Add(lines.c_str());
        // Entries are added before the addresses are taken, and the inner block ends before the
        // checks, which need memory themselves.
        filled.settings->includeEntries.Add(small.c_str());
        {
            AddressSpaceHog hog(left);
            filled.RunGuarded([&filled] { filled.CollectIncludes(); });
        }
        const ReportBuffer& report = filled.report;
        ASSERT_GT(report.count(), 1000);
        // A full copy would give over 8,000,000 lines, so a smaller count shows that the copying
        // was cut short.
        ASSERT_LT(report.count(), 8000000) << "the lines did not fill the memory the test left";
        EXPECT_EQ(lines + " の内容", std::string(report[0]));
        // Five lines follow the cut, so the sixth from the end is the last one copied; it must be
        // whole.
        EXPECT_EQ("  a", std::string(report[report.count() - 6]));
        Lines last;
        for (int i = report.count() - 5; i < report.count(); ++i)
            last.push_back(report[i]);
        EXPECT_EQ((Lines{memoryLine, "", small + " の内容", "  small", ""}), last);
        EXPECT_EQ("", report.pending());
    }
}
