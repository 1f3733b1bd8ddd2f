// Reading reports line by line, and tables that replace the old ones only
// when whole.
#include <gtest/gtest.h>
#include <windows.h>

#include "Files.h"
#include "temp_dir.h"

using namespace zkrsum;

namespace {

struct Got {
    std::vector<std::string> lines;
    std::vector<bool> terminated;
};

Got ReadAll(const std::string& path, size_t maxLine = 64 * 1024)
{
    Got got;
    LineReader reader(maxLine);
    EXPECT_EQ(0u, reader.Read(path, [&](const std::string& line, bool t) {
        got.lines.push_back(line);
        got.terminated.push_back(t);
    }));
    return got;
}

}  // namespace

TEST(LineReader, SplitsAtLineEndsAcrossTheReadBuffer)
{
    TempDir dir;
    // The reader's buffer holds 256 KiB: a CR LF and a long line straddle it.
    std::string first(256 * 1024 - 1, 'a');
    std::string longLine(300 * 1024, 'b');
    std::string bytes = first + "\r\n" + longLine + "\n" + "\r\n" + "last";
    Got got = ReadAll(dir.Write("r.txt", bytes), 1024 * 1024);
    ASSERT_EQ(4u, got.lines.size());
    EXPECT_EQ(first, got.lines[0]);
    EXPECT_EQ(longLine, got.lines[1]);
    EXPECT_EQ("", got.lines[2]);
    EXPECT_EQ("last", got.lines[3]);
    EXPECT_EQ((std::vector<bool>{true, true, true, false}), got.terminated);
}

TEST(LineReader, CutsOverlongLinesAndKeepsTheNext)
{
    TempDir dir;
    Got got = ReadAll(dir.Write("r.txt", std::string(5000, 'x') + "\r\nnext\r\n"), 100);
    ASSERT_EQ(2u, got.lines.size());
    EXPECT_EQ(std::string(100, 'x'), got.lines[0]);
    EXPECT_EQ("next", got.lines[1]);
}

TEST(LineReader, MissingFileGivesItsError)
{
    TempDir dir;
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND),
              LineReader().Read(dir.File("none.txt"), [](const std::string&, bool) {}));
}

namespace {

int FilesIn(const std::string& dir)
{
    int count = 0;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do
        count += found.cFileName[0] != '.';
    while (FindNextFileA(h, &found));
    FindClose(h);
    return count;
}

}  // namespace

TEST(ReplacingFile, ReplacesTheOldFileOnlyOnCommit)
{
    TempDir dir;
    std::string path = dir.Write("t.csv", "old");
    {
        ReplacingFile file;
        ASSERT_TRUE(file.Open(dir.path(), path));
        ASSERT_TRUE(file.Write(std::string(200 * 1024, 'n')));
        EXPECT_EQ("old", ReadFileBytes(path)) << "still the old table while writing";
        EXPECT_EQ(2, FilesIn(dir.path()));
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(std::string(200 * 1024, 'n'), ReadFileBytes(path));
    EXPECT_EQ(1, FilesIn(dir.path())) << "no temporary file left";
    {
        ReplacingFile dropped;
        ASSERT_TRUE(dropped.Open(dir.path(), path));
        ASSERT_TRUE(dropped.Write("never"));
    }
    EXPECT_EQ(std::string(200 * 1024, 'n'), ReadFileBytes(path));
    EXPECT_EQ(1, FilesIn(dir.path()));
}

TEST(ReplacingFile, FailuresLeaveNothingBehind)
{
    TempDir dir;
    ReplacingFile noFolder;
    EXPECT_FALSE(noFolder.Open(dir.File("missing"), dir.File("missing\\t.csv")));
    EXPECT_NE(0u, noFolder.error());

    // A folder where the table should go cannot be replaced by a file.
    std::string blocked = dir.File("t.csv");
    ASSERT_TRUE(CreateDirectoryA(blocked.c_str(), nullptr));
    {
        ReplacingFile file;
        ASSERT_TRUE(file.Open(dir.path(), blocked));
        ASSERT_TRUE(file.Write("rows"));
        EXPECT_FALSE(file.Commit());
        EXPECT_NE(0u, file.error());
    }
    EXPECT_EQ(1, FilesIn(dir.path())) << "the temporary file is removed";
    EXPECT_TRUE(GetFileAttributesA(blocked.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    RemoveDirectoryA(blocked.c_str());
}

TEST(ReplacingFile, KeepsThePreviousTablesOneGeneration)
{
    TempDir dir;
    std::string a = dir.Write("a.csv", "a1"), b = dir.Write("b.csv", "b1");
    dir.Write("a.prev.csv", "a0");
    auto commit = [&](const char* aBytes, const char* bBytes) {
        ReplacingFile fa, fb;
        fa.KeepPreviousAs(dir.File("a.prev.csv"));
        fb.KeepPreviousAs(dir.File("b.prev.csv"));
        ReplacingFile* failed = nullptr;
        return fa.Open(dir.path(), a) && fa.Write(aBytes) && fb.Open(dir.path(), b) && fb.Write(bBytes) &&
               CommitTogether({&fa, &fb}, &failed);
    };
    ASSERT_TRUE(commit("a2", "b2"));
    EXPECT_EQ("a2", ReadFileBytes(a));
    EXPECT_EQ("a1", ReadFileBytes(dir.File("a.prev.csv")));
    EXPECT_EQ("b1", ReadFileBytes(dir.File("b.prev.csv")));
    EXPECT_EQ(4, FilesIn(dir.path()));

    // The second table cannot be put in place (its kept name is a folder):
    // everything stays as it was, the kept tables too.
    ASSERT_TRUE(DeleteFileA(dir.File("b.prev.csv").c_str()));
    ASSERT_TRUE(CreateDirectoryA(dir.File("b.prev.csv").c_str(), nullptr));
    EXPECT_FALSE(commit("a3", "b3"));
    EXPECT_EQ("a2", ReadFileBytes(a));
    EXPECT_EQ("a1", ReadFileBytes(dir.File("a.prev.csv")));
    EXPECT_EQ("b2", ReadFileBytes(b));
    EXPECT_EQ(4, FilesIn(dir.path()));
    RemoveDirectoryA(dir.File("b.prev.csv").c_str());
}

TEST(LineReader, ReadsReportsResavedInOtherEncodings)
{
    TempDir dir;
    const std::string header = "This report is made by software \"Zu! Kestova Zuredezadu 1.00\"\r\n  in x\r\n";
    std::u16string wide = u"This report is made by software \"Zu! Kestova Zuredezadu 1.00\"\r\n  in x\r\n"
                          u"2000/01/15(土) 09:05:03 調査結果\r\n\r\nコンピュータ名：山田\r\n";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (char16_t unit : wide) {
        le += static_cast<char>(unit & 0xFF), le += static_cast<char>(unit >> 8);
        be += static_cast<char>(unit >> 8), be += static_cast<char>(unit & 0xFF);
    }
    const std::string body = u8"2000/01/15(土) 09:05:03 調査結果\r\n\r\nコンピュータ名：山田\r\n";
    const struct {
        const char* name;
        std::string bytes;
        encoding::Kind kind;
    } cases[] = {
        {"u8bom.txt", "\xEF\xBB\xBF" + header + body, encoding::Kind::Utf8},
        {"u8.txt", header + body, encoding::Kind::Utf8},
        {"le.txt", le, encoding::Kind::Utf16LE},
        {"be.txt", be, encoding::Kind::Utf16BE},
        {"sjis.txt", header + "2000/01/15(土) 09:05:03 調査結果\r\n\r\nコンピュータ名：山田\r\n",
         encoding::Kind::ShiftJis},
    };
    for (const auto& c : cases) {
        Got got = ReadAll(dir.Write(c.name, c.bytes));
        ASSERT_EQ(5u, got.lines.size()) << c.name;
        EXPECT_EQ("This report is made by software \"Zu! Kestova Zuredezadu 1.00\"", got.lines[0]) << c.name;
        EXPECT_EQ("2000/01/15(土) 09:05:03 調査結果", got.lines[2]) << c.name;
        EXPECT_EQ("コンピュータ名：山田", got.lines[4]) << c.name;
        LineReader reader;
        reader.Read(dir.File(c.name), [](const std::string&, bool) {});
        EXPECT_EQ(c.kind, reader.kind()) << c.name;
        // The next file starts afresh.
        reader.ReadBytes(header, [](const std::string&, bool) {});
        EXPECT_EQ(encoding::Kind::ShiftJis, reader.kind());
    }
}

TEST(LineReader, DevicesAreNeverRead)
{
    const struct {
        const char* path;
        bool device;
    } names[] = {
        {"COM1", true},        {"com1.txt", true},   {"C:\\share\\AUX.txt", true}, {"Z:\\x\\LPT9.log", true},
        {"NUL", true},         {"con", true},        {"PRN.TXT", true},           {"COM1 .txt", true},
        {"COM10.txt", false},  {"COM0", false},      {"CONSOLE.txt", false},     {"PC-COM1.txt", false},
        {"C:\\COM1\\a.txt", false}, {"AUX1.txt", false},
    };
    for (const auto& n : names)
        EXPECT_EQ(n.device, IsDeviceName(n.path)) << n.path;
    // Opening one would succeed, and reading it would never end.
    TempDir dir;
    for (std::string path : {std::string("COM1"), dir.File("AUX.txt"), std::string("NUL")}) {
        DWORD start = GetTickCount();
        EXPECT_EQ(kNotADiskFile, LineReader().Read(path, [](const std::string&, bool) {})) << path;
        EXPECT_LT(GetTickCount() - start, 1000u) << path;
    }
    // A name no list knows that still opens no disk file: a pipe.
    const char pipeName[] = "\\\\.\\pipe\\zkrsum-test";
    HANDLE pipe = CreateNamedPipeA(pipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 512, 512, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, pipe);
    EXPECT_EQ(kNotADiskFile, LineReader().Read(pipeName, [](const std::string&, bool) {}));
    CloseHandle(pipe);
}

TEST(LineReader, CountsTheLinesOfATable)
{
    TempDir dir;
    EXPECT_EQ(-1, CountLines(dir.File("none.csv")));
    EXPECT_EQ(0, CountLines(dir.Write("empty.csv", "")));
    EXPECT_EQ(3, CountLines(dir.Write("three.csv", "h\r\na\r\nb\r\n")));
    EXPECT_EQ(2, CountLines(dir.Write("open.csv", "h\r\na")));
}
