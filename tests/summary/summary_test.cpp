// The whole run in-process: which files it reads, what it says, its exit
// code, and that it writes both tables or neither.
#include <gtest/gtest.h>
#include <windows.h>

#include "Summary.h"
#include "report_text.h"
#include "temp_dir.h"

namespace {

struct Outcome {
    int code = -1;
    std::vector<std::string> out, err;
    bool Said(const std::string& line) const
    {
        for (const auto* lines : {&out, &err})
            for (const std::string& l : *lines)
                if (l == line)
                    return true;
        return false;
    }
};

Outcome Summarize(const std::vector<std::string>& args)
{
    Outcome run;
    Console console;
    console.out = [&](const std::string& line) { run.out.push_back(line); };
    console.err = [&](const std::string& line) { run.err.push_back(line); };
    run.code = RunSummary(args, console);
    return run;
}

std::string Sub(const TempDir& dir, const char* name)
{
    std::string path = dir.File(name);
    CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

}  // namespace

TEST(RunSummary, ReadsTheTxtFilesOfTheFolderAndWritesBothTables)
{
    TempDir dir;
    dir.Write("b.txt", fixture::FullReport("PC-B"));
    dir.Write("a.TXT", fixture::FullReport("PC-A") + fixture::FullReport("PC-A", "1999/01/01(金) 00:00:00 調査結果"));
    dir.Write("notes.txt", "これはレポートではありません\r\n");
    dir.Write("c.txt1", fixture::FullReport("PC-C"));
    dir.Write("d.log", fixture::FullReport("PC-D"));
    std::string sub = Sub(dir, "sub.txt");
    WriteFileBytes(sub + "\\e.txt", fixture::FullReport("PC-E"));

    Outcome run = Summarize({dir.path()});
    EXPECT_EQ(0, run.code);
    EXPECT_TRUE(run.Said("レポートではないので読みとばしました: " + dir.File("notes.txt")));
    EXPECT_TRUE(run.Said("レポート 3 件（ファイル 2 個）から、コンピュータ 2 台の表を作ります。"));
    EXPECT_TRUE(run.Said("同じコンピュータの古いレポート 1 件は使いませんでした（新しいものだけを使います）。"));
    EXPECT_TRUE(run.Said("書きました: " + dir.File("machines.csv")));
    EXPECT_TRUE(run.Said("書きました: " + dir.File("programs.csv")));
    std::string machines = ReadFileBytes(dir.File("machines.csv"));
    EXPECT_NE(std::string::npos, machines.find("\r\n2000/01/15 09:05:03,PC-A,"));
    EXPECT_NE(std::string::npos, machines.find(dir.File("a.TXT")));
    EXPECT_EQ(std::string::npos, machines.find("PC-C"));
    EXPECT_EQ(std::string::npos, machines.find("PC-E"));
    EXPECT_EQ(std::string::npos, machines.find("PC-D"));
    EXPECT_EQ("プログラム名,コンピュータ数,コンピュータ名\r\n"
              "Microsoft Office,2,PC-A PC-B\r\n"
              "一太郎,2,PC-A PC-B\r\n",
              ReadFileBytes(dir.File("programs.csv")));
}

TEST(RunSummary, UsageAndInputErrors)
{
    TempDir dir;
    std::string empty = Sub(dir, "empty");
    std::string reports = Sub(dir, "reports");
    WriteFileBytes(reports + "\\r.txt", fixture::FullReport());
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {"missing folder", {dir.File("none")}, "見つかりません: " + dir.File("none")},
        {"empty folder", {empty}, "レポートがありません: " + empty},
        {"missing output folder", {reports, dir.File("out")}, "表を書くフォルダが見つかりません: " + dir.File("out")},
        {"missing dropped file", {reports + "\\r.txt", dir.File("gone.txt")}, "見つかりません: " + dir.File("gone.txt")},
    };
    for (const auto& c : cases) {
        Outcome run = Summarize(c.args);
        EXPECT_EQ(1, run.code) << c.name;
        EXPECT_TRUE(run.Said(c.said)) << c.name;
    }
    EXPECT_FALSE(FileExists(empty + "\\machines.csv"));
    EXPECT_FALSE(FileExists(reports + "\\machines.csv"));
}

TEST(RunSummary, DroppedFilesGiveTablesBesideTheFirst)
{
    TempDir dir;
    std::string one = Sub(dir, "one");
    std::string two = Sub(dir, "two");
    std::string a = one + "\\a.report";
    std::string b = two + "\\b.txt";
    WriteFileBytes(a, fixture::FullReport("PC-A"));
    WriteFileBytes(b, fixture::FullReport("PC-B"));
    Outcome run = Summarize({a, b});
    EXPECT_EQ(0, run.code);
    // A folder written with its backslash.
    EXPECT_EQ(0, Summarize({two + "\\"}).code);
    EXPECT_TRUE(FileExists(two + "\\machines.csv"));
    DeleteFileA((two + "\\machines.csv").c_str());
    DeleteFileA((two + "\\programs.csv").c_str());
    std::string machines = ReadFileBytes(one + "\\machines.csv");
    EXPECT_NE(std::string::npos, machines.find(a));
    EXPECT_NE(std::string::npos, machines.find(b));
    EXPECT_FALSE(FileExists(two + "\\machines.csv"));
}

TEST(RunSummary, AnUnwritableTableKeepsBothOldTables)
{
    TempDir dir;
    std::string reports = Sub(dir, "reports");
    std::string out = Sub(dir, "out");
    WriteFileBytes(reports + "\\r.txt", fixture::FullReport());
    WriteFileBytes(out + "\\machines.csv", "old machines");
    // programs.csv is a folder: the second table cannot be put in place.
    std::string blocked = out + "\\programs.csv";
    CreateDirectoryA(blocked.c_str(), nullptr);
    Outcome run = Summarize({reports, out});
    EXPECT_EQ(1, run.code);
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(0u, run.err[0].find("書けませんでした: " + blocked + " (エラー "));
    EXPECT_EQ("old machines", ReadFileBytes(out + "\\machines.csv"));
    RemoveDirectoryA(blocked.c_str());
}
