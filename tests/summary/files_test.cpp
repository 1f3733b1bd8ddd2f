// Reading reports line by line, and tables that replace the old ones only
// when whole.
#include <gtest/gtest.h>
#include <windows.h>

#include "Files.h"
#include "temp_dir.h"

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
