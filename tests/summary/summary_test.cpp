// The whole run in-process: which files it reads, what it says, its exit
// code, and that it writes both tables or neither.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "Summary.h"
#include "report_text.h"
#include "address_space.h"
#include "temp_dir.h"

using namespace zkrsum;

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
    EXPECT_NE(std::string::npos, machines.find("\r\n2000/01/15 09:05:03,"));
    // Two sound reports of PC-A, alike: nothing changed between them.
    EXPECT_NE(std::string::npos, machines.find(",PC-A,コンピュータ名,〇,2,0,,山田,"));
    EXPECT_NE(std::string::npos, machines.find(dir.File("a.TXT")));
    EXPECT_EQ(std::string::npos, machines.find("PC-C"));
    EXPECT_EQ(std::string::npos, machines.find("PC-E"));
    EXPECT_EQ(std::string::npos, machines.find("PC-D"));
    EXPECT_EQ("プログラム名,コンピュータ数\r\n"
              "Microsoft Office,2\r\n"
              "一太郎,2\r\n",
              ReadFileBytes(dir.File("programs.csv")));
    EXPECT_EQ("コンピュータ,プログラム名,調査日時\r\n"
              "PC-A,Microsoft Office,2000/01/15 09:05:03\r\n"
              "PC-A,一太郎,2000/01/15 09:05:03\r\n"
              "PC-B,Microsoft Office,2000/01/15 09:05:03\r\n"
              "PC-B,一太郎,2000/01/15 09:05:03\r\n",
              ReadFileBytes(dir.File("installed.csv")));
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
        {"missing output folder", {reports, "/o", dir.File("out")}, "表を書くフォルダが見つかりません: " + dir.File("out")},
        {"output folder is a file", {reports, "/o:" + reports + "\\r.txt"},
         "表を書くフォルダが見つかりません: " + reports + "\\r.txt"},
        {"no output folder after /o", {reports, "/o"}, "/o の後に、表を書くフォルダを書いてください。"},
        {"unknown option", {"/x", reports}, "知らないオプションです: /x"},
        {"misspelt option", {reports, "/utf-8"}, "知らないオプションです: /utf-8"},
        {"missing dropped file", {reports + "\\r.txt", dir.File("gone.txt")}, "見つかりません: " + dir.File("gone.txt")},
        {"only a device", {"COM1"}, "ファイルではない（デバイスの）名前なので読みとばしました: COM1"},
    };
    for (const auto& c : cases) {
        Outcome run = Summarize(c.args);
        EXPECT_EQ(1, run.code) << c.name;
        EXPECT_TRUE(run.Said(c.said)) << c.name;
    }
    EXPECT_FALSE(FileExists(empty + "\\machines.csv"));
    EXPECT_FALSE(FileExists(reports + "\\machines.csv"));
    Outcome usage = Summarize({"/?"});
    EXPECT_EQ(0, usage.code);
    ASSERT_FALSE(usage.out.empty());
    EXPECT_EQ(0u, usage.out[0].find("使い方: ZKRSum.exe"));
}

TEST(RunSummary, EveryArgumentIsAnInput)
{
    TempDir dir;
    std::string one = Sub(dir, "one"), two = Sub(dir, "two"), out = Sub(dir, "out");
    WriteFileBytes(one + "\\a.txt", fixture::FullReport("PC-A"));
    WriteFileBytes(two + "\\b.txt", fixture::FullReport("PC-B"));
    WriteFileBytes(two + "\\c.txt", fixture::FullReport("PC-C"));
    // Two folders: both read, the tables beside the first.
    Outcome folders = Summarize({one, two});
    EXPECT_EQ(0, folders.code);
    EXPECT_TRUE(folders.Said("レポート 3 件（ファイル 3 個）から、コンピュータ 3 台の表を作ります。"));
    EXPECT_TRUE(FileExists(one + "\\machines.csv"));
    EXPECT_FALSE(FileExists(two + "\\machines.csv"));
    // A folder and a file, and the output folder named by /o (either spelling).
    for (const std::string& option : {std::string("/o:") + out, std::string("/O")}) {
        std::vector<std::string> args = {option};
        if (option == "/O")
            args.push_back(out);
        args.push_back(one);
        args.push_back(two + "\\b.txt");
        Outcome run = Summarize(args);
        EXPECT_EQ(0, run.code) << option;
        EXPECT_TRUE(run.Said("レポート 2 件（ファイル 2 個）から、コンピュータ 2 台の表を作ります。")) << option;
        EXPECT_TRUE(run.Said("書きました: " + out + "\\installed.csv")) << option;
    }
    // Devices among the inputs are passed over before any read (a file of
    // such a name can only be made from outside Windows: see the end-to-end test).
    Outcome devices = Summarize({"COM1", two, "/o", out});
    EXPECT_EQ(0, devices.code);
    EXPECT_TRUE(devices.Said("ファイルではない（デバイスの）名前なので読みとばしました: COM1"));
    EXPECT_TRUE(devices.Said("レポート 2 件（ファイル 2 個）から、コンピュータ 2 台の表を作ります。"));
}

TEST(RunSummary, ThePreviousTablesAreKeptAndAShrinkIsTold)
{
    TempDir dir;
    std::string reports = Sub(dir, "reports");
    for (const char* name : {"PC-A", "PC-B", "PC-C"})
        WriteFileBytes(reports + "\\" + name + ".txt", fixture::FullReport(name));
    ASSERT_EQ(0, Summarize({reports}).code);
    std::string machines = ReadFileBytes(reports + "\\machines.csv");
    // Two files dropped from the same folder: fewer machines than before.
    Outcome run = Summarize({reports + "\\PC-A.txt", reports + "\\PC-B.txt"});
    EXPECT_EQ(0, run.code);
    EXPECT_TRUE(run.Said("コンピュータが前回の表より少なくなりました: 前回 3 台、今回 2 台（前回の表は *.prev.csv に"
                         "残しました）。"));
    EXPECT_EQ(machines, ReadFileBytes(reports + "\\machines.prev.csv"));
    EXPECT_TRUE(FileExists(reports + "\\programs.prev.csv"));
    EXPECT_TRUE(FileExists(reports + "\\installed.prev.csv"));
}

TEST(RunSummary, Utf8TablesBeginWithTheirMark)
{
    TempDir dir;
    dir.Write("r.txt", fixture::FullReport("山田PC"));
    ASSERT_EQ(0, Summarize({"/utf8", dir.path()}).code);
    std::string programs = ReadFileBytes(dir.File("programs.csv"));
    EXPECT_EQ(u8"\uFEFFプログラム名,コンピュータ数\r\nMicrosoft Office,1\r\n一太郎,1\r\n", programs);
    EXPECT_NE(std::string::npos, ReadFileBytes(dir.File("machines.csv")).find(u8",山田PC,"));
}

TEST(RunSummary, CutAndOverlongValuesAreNamed)
{
    TempDir dir;
    std::string full = fixture::FullReport("PC-A");
    dir.Write("cut.txt", full.substr(0, full.find("アプリケーション") + 4));
    std::string longName(40000, 'n');
    std::string report = fixture::FullReport("PC-L");
    size_t user = report.find("ユーザ名：山田");
    dir.Write("long.txt", report.replace(user, std::string("ユーザ名：山田").size(), "ユーザ名：" + longName));
    // Beyond the values it names, the console counts the others.
    std::string many = fixture::FullReport("PC-M");
    std::string names;
    for (int i = 0; i < 25; ++i)
        names += "  " + std::string(40000, 'a' + i) + "\r\n";
    dir.Write("many.txt", many.insert(many.find("  一太郎\r\n"), names));
    Outcome run = Summarize({dir.path()});
    EXPECT_EQ(0, run.code);
    EXPECT_TRUE(run.Said("途中で切れたレポートです: " + dir.File("cut.txt") + " の 1 行目から"));
    // Cut by the reader, which names its line; the table keeps it as it is.
    long line = std::count(report.begin(), report.begin() + user, '\n') + 1;
    EXPECT_TRUE(run.Said("長すぎる値（40000 文字）を 32767 文字に縮めました: " + dir.File("long.txt") + " の " +
                         std::to_string(line) + " 行目「ユーザ名」"));
    EXPECT_TRUE(run.Said("ほかにも長すぎる値 5 個を縮めました: " + dir.File("many.txt") + " の 1 行目からのレポート"));
    for (const std::string& said : run.out)
        EXPECT_EQ(std::string::npos, said.find("machines.csv の")) << said;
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
    for (const char* table : {"machines.csv", "programs.csv", "installed.csv"})
        DeleteFileA((two + "\\" + table).c_str());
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
    Outcome run = Summarize({reports, "/o", out});
    EXPECT_EQ(1, run.code);
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(0u, run.err[0].find("書けませんでした: " + blocked + " (エラー "));
    EXPECT_EQ("old machines", ReadFileBytes(out + "\\machines.csv"));
    RemoveDirectoryA(blocked.c_str());
}

TEST(RunSummary, TheHistoryOfEachMachine)
{
    TempDir dir;
    // One machine appends to its own file: a program installed, then memory added.
    std::string first = fixture::FullReport("PC-A", "2001/01/01(月) 09:00:00 調査結果");
    std::string second = fixture::FullReport("PC-A", "2001/01/08(月) 09:00:00 調査結果");
    second.replace(second.find("  一太郎\r\n"), 0, "  花子\r\n");
    std::string third = fixture::FullReport("PC-A", "2001/01/15(月) 09:00:00 調査結果");
    third.replace(third.find("  一太郎\r\n"), 0, "  花子\r\n");
    third.replace(third.find("メモリー：63MB"), std::string("メモリー：63MB").size(), "メモリー：127MB");
    dir.Write("PC-A.txt", first + second + third);
    // A machine quiet for 40 days before the newest report.
    dir.Write("PC-Q.txt", fixture::FullReport("PC-Q", "2000/12/06(水) 09:00:00 調査結果"));

    Outcome run = Summarize({dir.path()});
    ASSERT_EQ(0, run.code);
    EXPECT_TRUE(run.Said("最新のレポート（2001/01/15 09:00:00）より 30 日以上前からレポートのないコンピュータ 1 台:"));
    EXPECT_TRUE(run.Said("  PC-Q（最新の調査 2000/12/06 09:00:00、40 日前）"));
    for (const char* file : {"machines.csv", "programs.csv", "installed.csv", "changes.csv", "summary.html"})
        EXPECT_TRUE(run.Said("書きました: " + dir.File(file))) << file;
    EXPECT_EQ("コンピュータ名,前回の調査日時,調査日時,項目,変更前,変更後\r\n"
              "PC-A,2001/01/01 09:00:00,2001/01/08 09:00:00,プログラムの追加,,花子\r\n"
              "PC-A,2001/01/08 09:00:00,2001/01/15 09:00:00,メモリー(MB),63,127\r\n",
              ReadFileBytes(dir.File("changes.csv")));
    std::string machines = ReadFileBytes(dir.File("machines.csv"));
    EXPECT_NE(std::string::npos, machines.find(",PC-A,コンピュータ名,〇,3,1,,"));
    EXPECT_NE(std::string::npos, machines.find(",PC-Q,コンピュータ名,〇,1,,,"));
    std::string page = ReadFileBytes(dir.File("summary.html"));
    EXPECT_NE(std::string::npos, page.find("<meta charset=\"utf-8\">"));
    EXPECT_NE(std::string::npos, page.find(u8"花子"));
    EXPECT_NE(std::string::npos, page.find("PC-Q"));

    // A longer quiet time: nobody is quiet.
    Outcome longer = Summarize({"/days", "50", dir.path()});
    EXPECT_EQ(0, longer.code);
    for (const std::string& line : longer.out)
        EXPECT_EQ(std::string::npos, line.find("レポートのないコンピュータ")) << line;
    EXPECT_TRUE(FileExists(dir.File("summary.prev.html")));
    EXPECT_TRUE(FileExists(dir.File("changes.prev.csv")));
    for (const char* bad : {"/days", "/days:0", "/days:x"})
        EXPECT_EQ(1, Summarize({bad, dir.path()}).code) << bad;
}

TEST(RunSummary, RunningOutOfMemoryEndsWithAMessageAndTheOldTables)
{
    TempDir dir;
    // A program list of a million names, each new: more than the room left.
    std::string programs;
    for (int i = 0; i < 1000000; ++i)
        programs += "  Program number " + std::to_string(i) + " of a long list\r\n";
    dir.Write("huge.txt", fixture::Header() + "コンピュータ名：PC\r\n\r\nアプリケーションの追加と削除情報\r\n" + programs +
                              "\r\n");
    dir.Write("machines.csv", "old\r\n");
    Outcome run;
    {
        AddressSpaceHog hog(48u << 20);
        run = Summarize({dir.path()});
    }
    EXPECT_EQ(1, run.code);
    EXPECT_TRUE(run.Said("メモリーが足りなくなりました。表は書きませんでした（前の表はそのままです）。"));
    EXPECT_EQ("old\r\n", ReadFileBytes(dir.File("machines.csv")));
    EXPECT_FALSE(FileExists(dir.File("programs.csv")));
}
