// The whole run in-process: which files it reads, what it says, its exit
// code, and that it writes both tables or neither.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "address_space.h"
#include "files/Handle.h"
#include "files/Paths.h"
#include "key_folder.h"
#include "report_text.h"
#include "run/Summary.h"
#include "site/PageNames.h"
#include "store/History.h"
#include "summary_run.h"
#include "temp_dir.h"

using namespace zkrsum;

namespace {

// CreateDirectoryA makes one level, so the parent of name has to be there already. Its result is
// not looked at: a folder that could not be made shows later, when a file in it is missing.
std::string Sub(const TempDir& dir, const char* name)
{
    std::string path = dir.File(name);
    CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

// Days from the date to today, as the tables count them.
long DaysSince(std::uint64_t dateKey)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    // DayNumber takes a date packed as year, month, day and six digits of time: 15 January 2001
    // becomes 20010115, then 20010115000000. The local date is used here, and the time of day is
    // left at zero.
    return history::DayNumber(((std::uint64_t(now.wYear) * 100 + now.wMonth) * 100 + now.wDay) * 1000000) -
           history::DayNumber(dateKey);
}

// Counts the lines that hold the part, not its occurrences: a line with the part twice adds 1. It
// complements Outcome::Said, which wants the whole line.
size_t Count(const std::vector<std::string>& lines, const std::string& part)
{
    size_t n = 0;
    for (const std::string& line : lines)
        n += line.find(part) != std::string::npos;
    return n;
}

}  // namespace

TEST(RunSummary, ReadsTheTxtFilesOfTheFolderAndWritesBothTables)
{
    TempDir dir;
    dir.Write("b.txt", fixture::FullReport("PC-B"));
    // The extension in capitals has to count as .txt too. The file holds two reports of one
    // computer; the second is dated 1999, before the fixture's own 2000/01/15, so the newer one
    // stands first and the order in the file cannot decide.
    dir.Write("a.TXT", fixture::FullReport("PC-A") + fixture::FullReport("PC-A", "1999/01/01(金) 00:00:00 調査結果"));
    dir.Write("notes.txt", "これはレポートではありません\r\n");
    // Windows compares a pattern such as *.txt with a file's short 8.3 name as well, and the short
    // name of c.txt1 ends in .TXT. A search by pattern alone could therefore bring this file in.
    dir.Write("c.txt1", fixture::FullReport("PC-C"));
    dir.Write("d.log", fixture::FullReport("PC-D"));
    // A folder whose own name ends in .txt must be neither read as a report nor entered for the
    // e.txt inside it.
    std::string sub = Sub(dir, "sub.txt");
    WriteFileBytes(sub + "\\e.txt", fixture::FullReport("PC-E"));

    Outcome run = Summarize({dir.path()});
    EXPECT_EQ(0, run.code);
    EXPECT_TRUE(run.Said("レポートではないので読みとばしました: " + dir.File("notes.txt")));
    // One report from b.txt and two from a.TXT make three reports of two files; notes.txt is told
    // apart by its content and not counted among the files.
    EXPECT_TRUE(run.Said("レポート 3 件（ファイル 2 個）から、コンピュータ 2 台の表を作ります。"));
    EXPECT_TRUE(run.Said("同じコンピュータの古いレポート 1 件は履歴にだけ使いました。"));
    EXPECT_TRUE(run.Said("書きました: " + dir.File("machines.csv")));
    EXPECT_TRUE(run.Said("書きました: " + dir.File("programs.csv")));
    std::string machines = ReadFileBytes(dir.File("machines.csv"));
    // Position 0 means that the header is the very start of the file, with no byte order mark
    // before it; the /utf8 run below expects one.
    EXPECT_EQ(0u, machines.find("コンピュータ,調査日時,"));
    EXPECT_NE(std::string::npos, machines.find("\r\nPC-A,2000/01/15 09:05:03,"));
    // Two sound reports of PC-A, alike: nothing changed between them.
    EXPECT_NE(std::string::npos, machines.find(",PC-A,コンピュータ名,○,2,0,,山田,"));
    EXPECT_NE(std::string::npos, machines.find(dir.File("a.TXT")));
    // Each file that must stay unread holds a computer of its own, so a name in the table would
    // tell which of them was read by mistake.
    EXPECT_EQ(std::string::npos, machines.find("PC-C"));
    EXPECT_EQ(std::string::npos, machines.find("PC-E"));
    EXPECT_EQ(std::string::npos, machines.find("PC-D"));
    // Programs are counted per computer and not per report: PC-A has two reports with the same
    // programs, yet the count is 2 and not 3.
    EXPECT_EQ("プログラム名,コンピュータ数\r\n"
              "Microsoft Office,2\r\n"
              "一太郎,2\r\n",
              ReadFileBytes(dir.File("programs.csv")));
    // One row for each computer and program, taken from the newest report; the one of 1999 adds no
    // rows.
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
    // A sound report, so that the cases naming this folder fail for their options and not for want
    // of reports.
    WriteFileBytes(reports + "\\r.txt", fixture::FullReport());
    // Each case has to end with code 1 and say its line in full. An option's value may be the next
    // argument (/o, then the folder) or follow a colon (/o:folder); both spellings are tried with
    // an output folder that cannot be used. COM1 as the one input is passed over, which leaves
    // nothing to read.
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
        {"only a device", {"COM1"}, "ファイルではない（デバイスの）名前なので読みとばしました: COM1"},
        {"one machine to compare", {reports, "/compare", "PC-001"}, "/compare の後に、比べるコンピュータを二つ書いてください。"},
    };
    for (const auto& c : cases) {
        Outcome run = Summarize(c.args);
        EXPECT_EQ(1, run.code) << c.name;
        EXPECT_TRUE(run.Said(c.said)) << c.name;
    }
    // A run that fails on its inputs must leave no table behind, neither in the empty folder nor
    // beside the sound report.
    EXPECT_FALSE(FileExists(empty + "\\machines.csv"));
    EXPECT_FALSE(FileExists(reports + "\\machines.csv"));
    Outcome usage = Summarize({"/?"});
    // Asking for the usage is no error: code 0, and the text goes to out and not to err.
    EXPECT_EQ(0, usage.code);
    // ASSERT and not EXPECT, since the next line reads the first element.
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
        // The colon spelling carries the folder in itself, while /O takes it from the next
        // argument, which is why out is pushed for that spelling alone. The capital letter shows
        // that the option's case does not matter.
        std::vector<std::string> args = {option};
        if (option == "/O")
            args.push_back(out);
        args.push_back(one);
        // The file is named and not its folder, so c.txt beside it stays out: two reports, where
        // the folder would have given three.
        args.push_back(two + "\\b.txt");
        Outcome run = Summarize(args);
        EXPECT_EQ(0, run.code) << option;
        EXPECT_TRUE(run.Said("レポート 2 件（ファイル 2 個）から、コンピュータ 2 台の表を作ります。")) << option;
        EXPECT_TRUE(run.Said("書きました: " + out + "\\installed.csv")) << option;
    }
    // Devices among the inputs are passed over before any read (a file of
    // such a name can only be made from outside Windows: see the end-to-end test).
    // A device named as an input is one that could not be read: exit code 2.
    Outcome devices = Summarize({"COM1", two, "/o", out});
    EXPECT_EQ(2, devices.code);
    EXPECT_TRUE(devices.Said("ファイルではない（デバイスの）名前なので読みとばしました: COM1"));
    // The device ahead of it does not stop the folder from being read: b.txt and c.txt give the
    // two reports.
    EXPECT_TRUE(devices.Said("レポート 2 件（ファイル 2 個）から、コンピュータ 2 台の表を作ります。"));
}

TEST(RunSummary, ThePreviousTablesAreKeptAndAShrinkIsTold)
{
    TempDir dir;
    std::string reports = Sub(dir, "reports");
    // One file for each machine, so that leaving out a file later leaves out exactly one computer.
    for (const char* name : {"PC-A", "PC-B", "PC-C"})
        WriteFileBytes(reports + "\\" + name + ".txt", fixture::FullReport(name));
    ASSERT_EQ(0, Summarize({reports}).code);
    // The first run's table, kept to be compared byte for byte with the .prev file after the
    // second run.
    std::string machines = ReadFileBytes(reports + "\\machines.csv");
    // Two files dropped from the same folder: fewer machines than before.
    Outcome run = Summarize({reports + "\\PC-A.txt", reports + "\\PC-B.txt"});
    // Fewer computers than before is something to tell, not a failure, so the code stays 0.
    EXPECT_EQ(0, run.code);
    // The 3 comes from the table that the first run left in the folder, the 2 from the files of
    // this run.
    EXPECT_TRUE(run.Said("コンピュータが前回の表より少なくなりました: 前回 3 台、今回 2 台（前回の表は *.prev.csv に"
                         "残しました）。"));
    EXPECT_EQ(machines, ReadFileBytes(reports + "\\machines.prev.csv"));
    EXPECT_TRUE(FileExists(reports + "\\programs.prev.csv"));
    EXPECT_TRUE(FileExists(reports + "\\installed.prev.csv"));
}

TEST(RunSummary, NoPagesLeavesTheOldPagesAndTheOverviewLinksNone)
{
    TempDir dir;
    dir.Write("PC-A.txt", fixture::FullReport("PC-A"));
    ASSERT_EQ(0, Summarize({dir.path()}).code);
    // Gives the path of a machine's page on disk from the program's own naming, so that the test
    // does not repeat those rules. The report needs just an identity and its source for this; the
    // '/' that MachineFile puts between folders is turned into '\\'.
    auto pageOf = [&dir](const char* name) {
        MachineReport r;
        r.identitySource = IdentitySource::ComputerName;
        r.identity = name;
        std::string file = page::MachineFile(r, page::Naming());
        std::replace(file.begin(), file.end(), '/', '\\');
        return dir.File("pages") + "\\" + file;
    };
    // The page's bytes before the second run, to prove below that /nopages left it untouched.
    std::string page = ReadFileBytes(pageOf("PC-A"));
    // The first overview has to link its pages, or finding no link after the second run would
    // prove nothing.
    ASSERT_NE(std::string::npos, ReadFileBytes(dir.File("summary.html")).find("href=\"pages/"));

    // A computer that the first run did not know: the second run has to show it in the overview
    // and still make no page for it.
    dir.Write("PC-B.txt", fixture::FullReport("PC-B"));
    Outcome run = Summarize({"/nopages", dir.path()});
    EXPECT_EQ(0, run.code);
    EXPECT_TRUE(run.Said("書きました: " + dir.File("summary.html")));
    // Said compares whole lines, so this looks for the line of the pages folder itself.
    EXPECT_FALSE(run.Said("書きました: " + dir.File("pages")));
    std::string overview = ReadFileBytes(dir.File("summary.html"));
    EXPECT_NE(std::string::npos, overview.find("PC-B"));
    // PC-A's page from the first run is still on disk, yet the overview must not link it, for this
    // run did not renew it.
    EXPECT_EQ(std::string::npos, overview.find("href=\"pages/"));
    EXPECT_EQ(page, ReadFileBytes(pageOf("PC-A")));
    EXPECT_FALSE(FileExists(pageOf("PC-B")));
    // The old folder is not set aside, and no half-made new one is left beside it.
    EXPECT_FALSE(FileExists(dir.File("pages.prev")));
    EXPECT_FALSE(FileExists(dir.File("pages.new")));
}

TEST(RunSummary, Utf8TablesBeginWithTheirMark)
{
    TempDir dir;
    dir.Write("r.txt", fixture::FullReport("山田PC"));
    ASSERT_EQ(0, Summarize({"/utf8", dir.path()}).code);
    std::string programs = ReadFileBytes(dir.File("programs.csv"));
    // The whole file is compared, so the mark has to stand once and at the very front. The u8
    // prefix fixes the expected bytes as UTF-8, whatever character set the compiler uses for plain
    // literals such as those of the other tests.
    EXPECT_EQ(u8"\uFEFFプログラム名,コンピュータ数\r\nMicrosoft Office,1\r\n一太郎,1\r\n", programs);
    // The computer's name is Japanese here, so the conversion is checked on a value from a report
    // and not just on the header.
    EXPECT_NE(std::string::npos, ReadFileBytes(dir.File("machines.csv")).find(u8",山田PC,"));
}

TEST(RunSummary, CutAndOverlongValuesAreNamed)
{
    TempDir dir;
    std::string full = fixture::FullReport("PC-A");
    // Ends the text four bytes into the heading of the program list, so the report stops in the
    // middle of a line.
    dir.Write("cut.txt", full.substr(0, full.find("アプリケーション") + 4));
    // 40000 letters are well over the 32767 characters that a value may keep, as the expected
    // message says.
    std::string longName(40000, 'n');
    std::string report = fixture::FullReport("PC-L");
    // Kept as an offset for the line number below. The replacement changes nothing before this
    // place, so counting the line breaks up to it stays right even though report itself is
    // altered.
    size_t user = report.find("ユーザ名：山田");
    dir.Write("long.txt", report.replace(user, std::string("ユーザ名：山田").size(), "ユーザ名：" + longName));
    // Beyond the values it names, the console counts the others.
    std::string many = fixture::FullReport("PC-M");
    std::string names;
    // Twenty-five names, each of its own letter from a to y, so that no two are alike even after
    // they are shortened.
    for (int i = 0; i < 25; ++i)
        names += "  " + std::string(40000, 'a' + i) + "\r\n";
    // Put in before a program that the fixture lists, so the names fall within the program list.
    dir.Write("many.txt", many.insert(many.find("  一太郎\r\n"), names));
    Outcome run = Summarize({dir.path()});
    // Cut reports and shortened values are told but are no failure.
    EXPECT_EQ(0, run.code);
    EXPECT_TRUE(run.Said("途中で切れたレポートです: " + dir.File("cut.txt") + " の 1 行目から"));
    // Cut by the reader, which names its line; the table keeps it as it is.
    long line = std::count(report.begin(), report.begin() + user, '\n') + 1;
    EXPECT_TRUE(run.Said("長すぎる値（40000 文字）を 32767 文字に縮めました: " + dir.File("long.txt") + " の " +
                         std::to_string(line) + " 行目「ユーザ名」"));
    // Of the 25 long names 20 get lines of their own, and 25 - 20 = 5 are left for this one. The
    // long user name in long.txt is not among them: the count is kept for each report.
    EXPECT_TRUE(run.Said("ほかにも長すぎる値 5 個を縮めました: " + dir.File("many.txt") + " の 1 行目からのレポート"));
    // The values were shortened before they reached the table, so no line may speak of shortening
    // them again for machines.csv.
    for (const std::string& said : run.out)
        EXPECT_EQ(std::string::npos, said.find("machines.csv の")) << said;
}

TEST(RunSummary, DroppedFilesGiveTablesBesideTheFirst)
{
    TempDir dir;
    std::string one = Sub(dir, "one");
    std::string two = Sub(dir, "two");
    // A file that is named itself is read whatever its extension; .txt is asked of the files found
    // in a folder.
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
    // The table stands beside the first input, yet its rows name the files of both folders.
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
    // Text that no run would write, so that any replacement of the table shows.
    WriteFileBytes(out + "\\machines.csv", "old machines");
    // programs.csv is a folder: the second table cannot be put in place.
    std::string blocked = out + "\\programs.csv";
    // A folder holding the table's name, because Windows will not put a file in the place of a
    // folder.
    CreateDirectoryA(blocked.c_str(), nullptr);
    Outcome run = Summarize({reports, "/o", out});
    EXPECT_EQ(1, run.code);
    ASSERT_FALSE(run.err.empty());
    // The message is compared up to the error number, since that number comes from Windows.
    EXPECT_EQ(0u, run.err[0].find("書けませんでした: " + blocked + " (エラー "));
    // The first table could have been written by itself, but the tables change together or not at
    // all, so the old one has to be there.
    EXPECT_EQ("old machines", ReadFileBytes(out + "\\machines.csv"));
    RemoveDirectoryA(blocked.c_str());
}

namespace {

// The line of a run that took one unchanged file from the cache, read one, and found none that had
// grown. It fits the tests below, where a.txt was read by an earlier run and b.txt is new.
const char kUsedOneReadOne[] =
    "変わっていないファイル 1 個は前回の読み取り結果を使い、1 個を読みました（うち伸びたファイル 0 個は前回の最後の"
    "レポートから）。";

bool AnyTemporaryIn(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    // FindFirstFileA gives INVALID_HANDLE_VALUE when nothing matches, so a first match is enough
    // to answer. A folder that cannot be searched answers false as well.
    FindHandle search(FindFirstFileA((folder + "\\*.tmp").c_str(), &found));
    return search.get() != INVALID_HANDLE_VALUE;
}

}  // namespace

TEST(RunSummary, ACacheHeldOpenByAnotherProgramIsLeftAsItIsAndTheTablesWritten)
{
    // Another program's handle on the last run's cache: sharing it with no
    // one, this run cannot read it; without sharing its deletion, the
    // commit could not move it aside.  Either way the tables are written.
    const struct {
        DWORD share;
        // Whether this run can still read the cache under that sharing, which decides the lines
        // expected of it.
        bool read;
    } kHolders[] = {{0, false}, {FILE_SHARE_READ | FILE_SHARE_WRITE, true}};
    for (const auto& h : kHolders) {
        TempDir dir;
        // Stands for the whole round, so that its three runs look for the cache's key in one
        // place.
        KeyFolderSet key(dir.File("key"));
        std::string reports = Sub(dir, "reports"), out = Sub(dir, "out");
        WriteFileBytes(reports + "\\a.txt", fixture::FullReport("PC-A"));
        ASSERT_EQ(0, Summarize({reports, "/o", out}).code);
        std::string cache = out + "\\ZKRSum.cache";
        std::string old = ReadFileBytes(cache);
        ASSERT_FALSE(old.empty());
        // Added after the cache was made: the next run then has one file the cache knows and one
        // it does not.
        WriteFileBytes(reports + "\\b.txt", fixture::FullReport("PC-B"));
        {
            // The handle lives to the end of this block. It has to be let go there, since with no
            // sharing even the test could not open the cache to compare it.
            FileHandle held(CreateFileA(cache.c_str(), GENERIC_READ, h.share, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_NE(INVALID_HANDLE_VALUE, held.get());
            Outcome run = Summarize({reports, "/o", out});
            EXPECT_EQ(0, run.code) << h.share;
            // Either this line or the one after it is said, never both: a cache that cannot be
            // read sends the run to every file, and one that can still saves reading a.txt.
            EXPECT_EQ(!h.read,
                      run.Said("前回の読み取り結果を別のプログラムが開いているので使わず、すべてのファイルを読みます: " + cache))
                << h.share;
            EXPECT_EQ(h.read, run.Said(kUsedOneReadOne)) << h.share;
            EXPECT_TRUE(run.Said("前回の読み取り結果を別のプログラムが開いているので、今回の読み取り結果は書きませんでした: " +
                                 cache))
                << h.share;
            EXPECT_TRUE(run.Said("書きました: " + out + "\\machines.csv")) << h.share;
            EXPECT_NE(std::string::npos, ReadFileBytes(out + "\\machines.csv").find("\r\nPC-B,")) << h.share;
            // The stream after the check is evaluated just when the check fails, so err[0] is read
            // only if there is a line in it.
            EXPECT_TRUE(run.err.empty()) << run.err[0];
        }
        EXPECT_EQ(old, ReadFileBytes(cache)) << h.share << ": left as it was";
        // A cache that could not be put in place must not stay behind as a .tmp file.
        EXPECT_FALSE(AnyTemporaryIn(out)) << h.share;
        // Let go, it serves the next run again, which replaces it.
        Outcome again = Summarize({reports, "/o", out});
        // The held run stored nothing, so the cache still knows a.txt alone: that one is used, and
        // b.txt is read once more.
        EXPECT_TRUE(again.Said(kUsedOneReadOne)) << h.share;
        // Now it holds b.txt too, so its bytes differ from the first run's.
        EXPECT_NE(old, ReadFileBytes(cache)) << h.share;
    }
}

TEST(RunSummary, WithoutItsKeyNoCacheIsReadOrWritten)
{
    TempDir dir;
    std::string reports = Sub(dir, "reports"), out = Sub(dir, "out");
    WriteFileBytes(reports + "\\a.txt", fixture::FullReport("PC-A"));
    std::string good = Sub(dir, "good"), broken = Sub(dir, "broken");
    // Nine bytes, which is not the size of a key, so the file is refused by its length.
    WriteFileBytes(broken + "\\cache.key", "not a key");
    std::string cache = out + "\\ZKRSum.cache";
    const struct {
        // Two ways to be without a key: a cache.key of the wrong size, and a folder whose parent
        // does not exist, so that the key can be neither read nor made. Error 3 is the Windows
        // code for a path not found.
        std::string folder;
        std::string line;
    } kKeys[] = {
        {broken, "読み取り結果の鍵のファイルが鍵の大きさでないので、前回の読み取り結果を使わず、今回のも書かずにすべての"
                 "ファイルを読みます（消せば次の実行で新しい鍵を作ります）: " + broken + "\\cache.key"},
        {dir.File("none\\ZKRSum"), "読み取り結果の鍵のファイルを読むことも作ることもできないので、前回の読み取り結果を"
                                     "使わず、今回のも書かずにすべてのファイルを読みます (エラー 3): " +
                                         dir.File("none\\ZKRSum\\cache.key")},
    };
    // The first round starts with no cache; the second starts with one written under a good key,
    // so the test sees both that none is made and that a present one is left alone.
    for (bool cached : {false, true}) {
        DeleteFileA(cache.c_str());
        if (cached) {
            // Set in a block of its own, so that it is gone before the loop below sets the bad
            // folders.
            KeyFolderSet key(good);
            ASSERT_EQ(0, Summarize({reports, "/o", out}).code);
        }
        // Read the same way before and after each run, so one comparison serves both rounds.
        std::string before = ReadFileBytes(cache);
        for (const auto& k : kKeys) {
            KeyFolderSet key(k.folder);
            // Each bad key is tried without and with /full: the line about the key has to be said
            // in both cases.
            for (const char* full : {"", "/full"}) {
                std::vector<std::string> args = {reports, "/o", out};
                if (*full)
                    args.push_back(full);
                Outcome run = Summarize(args);
                EXPECT_EQ(0, run.code) << k.line;
                EXPECT_TRUE(run.Said(k.line)) << k.line << (run.out.empty() ? "" : "\n" + run.out[0]);
                EXPECT_FALSE(run.Said(kUsedOneReadOne));
                EXPECT_TRUE(run.Said("書きました: " + out + "\\machines.csv"));
                EXPECT_EQ(before, ReadFileBytes(cache)) << (cached ? "the last run's cache stays" : "none is made");
                EXPECT_FALSE(AnyTemporaryIn(out));
            }
        }
        // The message asks the user to delete the file, so no run may replace it by itself.
        EXPECT_EQ("not a key", ReadFileBytes(broken + "\\cache.key"));
    }
}

TEST(RunSummary, TheHistoryOfEachMachine)
{
    TempDir dir;
    // One machine appends to its own file: a program installed, then memory added.
    std::string first = fixture::FullReport("PC-A", "2001/01/01(月) 09:00:00 調査結果");
    std::string second = fixture::FullReport("PC-A", "2001/01/08(月) 09:00:00 調査結果");
    // A replacement of length 0 is an insertion: the new program goes in before one that is
    // already listed.
    second.replace(second.find("  一太郎\r\n"), 0, "  花子\r\n");
    std::string third = fixture::FullReport("PC-A", "2001/01/15(月) 09:00:00 調査結果");
    // The third report has to carry the added program as well, or the table of changes would show
    // it removed again.
    third.replace(third.find("  一太郎\r\n"), 0, "  花子\r\n");
    third.replace(third.find("メモリー：63MB"), std::string("メモリー：63MB").size(), "メモリー：127MB");
    // The reports follow each other in one file as if appended week by week. Changes are taken
    // between neighbours: the program from the 1st to the 8th, the memory from the 8th to the
    // 15th.
    dir.Write("PC-A.txt", first + second + third);
    // A machine quiet for 40 days before the newest report.
    dir.Write("PC-Q.txt", fixture::FullReport("PC-Q", "2000/12/06(水) 09:00:00 調査結果"));

    // PC-Q's last report is 40 days older than the newest, over the 30 days that hold when /days
    // is not given.
    Outcome run = Summarize({dir.path()});
    ASSERT_EQ(0, run.code);
    EXPECT_TRUE(run.Said("最新のレポート（2001/01/15 09:00:00）より 30 日以上前からレポートのないコンピュータ 1 台:"));
    // Quiet by the newest report, its days counted to today as machines.csv counts them.
    std::string days = std::to_string(DaysSince(20001206000000ull));
    // The number of days grows with the date on which the test runs, so it is computed and not
    // written out.
    EXPECT_TRUE(run.Said("  PC-Q（最新の調査 2000/12/06 09:00:00、" + days + " 日前）"));
    for (const char* file : {"machines.csv", "programs.csv", "installed.csv", "changes.csv", "summary.html"})
        EXPECT_TRUE(run.Said("書きました: " + dir.File(file))) << file;
    EXPECT_EQ("コンピュータ,前回の調査日時,調査日時,項目,変更前,変更後\r\n"
              "PC-A,2001/01/01 09:00:00,2001/01/08 09:00:00,プログラムの追加,,花子\r\n"
              "PC-A,2001/01/08 09:00:00,2001/01/15 09:00:00,メモリー(MB),63,127\r\n",
              ReadFileBytes(dir.File("changes.csv")));
    std::string machines = ReadFileBytes(dir.File("machines.csv"));
    EXPECT_NE(std::string::npos, machines.find(",PC-A,コンピュータ名,○,3,1,,"));
    // A single report has nothing before it to be compared with, so the field after the count 1
    // stays empty; two reports that are alike give a 0 there instead.
    EXPECT_NE(std::string::npos, machines.find("\r\nPC-Q,2000/12/06 09:00:00," + days + ",PC-Q,コンピュータ名,○,1,,,"));
    std::string page = ReadFileBytes(dir.File("summary.html"));
    EXPECT_NE(std::string::npos, page.find("<meta charset=\"utf-8\">"));
    // The page is UTF-8 even in a run without /utf8, so the name is looked for in that encoding.
    EXPECT_NE(std::string::npos, page.find(u8"花子"));
    EXPECT_NE(std::string::npos, page.find("PC-Q"));

    // A longer quiet time: nobody is quiet.
    Outcome longer = Summarize({"/days", "50", dir.path()});
    EXPECT_EQ(0, longer.code);
    // 40 days are under the 50 allowed here, so even the heading of the list has to be absent.
    for (const std::string& line : longer.out)
        EXPECT_EQ(std::string::npos, line.find("レポートのないコンピュータ")) << line;
    // The second run put the first run's page and table of changes aside before writing its own.
    EXPECT_TRUE(FileExists(dir.File("summary.prev.html")));
    EXPECT_TRUE(FileExists(dir.File("changes.prev.csv")));
    // A bare /days takes the next argument as its number, which here is the folder's path; 0 and x
    // are refused as well.
    for (const char* bad : {"/days", "/days:0", "/days:x"})
        EXPECT_EQ(1, Summarize({bad, dir.path()}).code) << bad;
}

TEST(RunSummary, RunningOutOfMemoryEndsWithAMessageAndTheOldTables)
{
    TempDir dir;
    // A program list of a million names, each new: more than the room left.
    std::string programs;
    // A line comes to at most 17 + 6 + 15 + 2 = 40 bytes, so the list is close to 40 million
    // bytes, against the 16u << 20 = 16,777,216 given to the hog below.
    for (int i = 0; i < 1000000; ++i)
        programs += "  Program number " + std::to_string(i) + " of a long list\r\n";
    // Before it, three reports of two machines, which the message counts
    // (in the same file: no thread reads ahead).
    dir.Write("huge.txt", fixture::FullReport("PC-A") + fixture::FullReport("PC-B") +
                              fixture::FullReport("PC-A", "2000/02/01(火) 09:00:00 調査結果") + fixture::Header() +
                              "コンピュータ名：PC\r\n\r\nアプリケーションの追加と削除情報\r\n" + programs + "\r\n");
    // An old table whose text no run would write, to show whether it was replaced.
    dir.Write("machines.csv", "old\r\n");
    // Declared outside the block below, so that it outlives the hog and the checks run after the
    // shortage is over.
    Outcome run;
    {
        // Little room: the shortage meets the first exception the process throws.
        AddressSpaceHog hog(16u << 20);
        run = Summarize({dir.path()});
    }
    EXPECT_EQ(1, run.code);
    EXPECT_TRUE(run.Said("メモリーが足りなくなりました。表とページは書きませんでした（前の表とページはそのままです）。"));
    // Out of memory on the huge report, or later, on the tables of all four.
    bool readAll = run.Said("レポート 4 件（ファイル 1 個）から、コンピュータ 3 台の表を作ります。");
    // Which counts are right depends on how far the run came. Short on the huge report, it had
    // three reports of PC-A (twice) and PC-B; short on the tables, it had all four and the third
    // computer, PC.
    EXPECT_TRUE(run.Said(std::string(readAll ? "レポート 4 件、コンピュータ 3 台" : "レポート 3 件、コンピュータ 2 台") +
                         "まで読みました。レポートをいくつかのフォルダに分けて、フォルダごとに"
                         "（/o で表も別のフォルダに）実行してください。"))
        << (run.err.empty() ? std::string() : run.err.back());
    EXPECT_EQ("old\r\n", ReadFileBytes(dir.File("machines.csv")));
    // No other table may appear either: with the old machines.csv beside a new programs.csv the
    // two would not belong together.
    EXPECT_FALSE(FileExists(dir.File("programs.csv")));
}

namespace {

// The current directory for a test's relative paths, put back after.
class InDirectory {
public:
    explicit InDirectory(const std::string& dir)
    {
        // The old directory has to be saved before the new one is set. The current directory
        // belongs to the whole process, so later tests would resolve relative paths wrongly if it
        // stayed changed.
        GetCurrentDirectoryA(sizeof before, before);
        SetCurrentDirectoryA(dir.c_str());
    }
    // Runs when an ASSERT leaves the test early as well.
    ~InDirectory() { SetCurrentDirectoryA(before); }

private:
    char before[MAX_PATH] = {};
};

// The path has to exist, since the system looks its short name up on the disk. Callers take an
// empty result as a failure.
std::string ShortName(const std::string& path)
{
    char name[MAX_PATH];
    DWORD n = GetShortPathNameA(path.c_str(), name, sizeof name);
    // On success n is the length without the closing null. If the buffer is too small, n is the
    // size needed, which is not below sizeof name, and 0 means an error; both end in the empty
    // string.
    return n > 0 && n < sizeof name ? std::string(name, n) : std::string();
}

std::string Replaced(std::string s, char from, char to)
{
    for (char& c : s)
        if (c == from)
            c = to;
    return s;
}

}  // namespace

TEST(RunSummary, EachInputFileIsReadOnce)
{
    TempDir dir;
    std::string reports = Sub(dir, "reports"), out = Sub(dir, "out");
    // More than eight characters before the dot, so its 8.3 name has to differ from the long one.
    std::string file = reports + "\\Machine-Report-A.txt";
    WriteFileBytes(file, fixture::FullReport("PC-A") + fixture::FullReport("PC-A", "1999/01/01(金) 00:00:00 調査結果"));
    WriteFileBytes(reports + "\\b.txt", fixture::FullReport("PC-B"));
    std::string alias = ShortName(file);
    // Without a short name on this disk the alias would be no other spelling, so the test stops
    // here.
    ASSERT_NE("", alias);
    ASSERT_NE(file, alias) << "the system gives the file an 8.3 name";
    // The spelling below that begins with reports\\.. is relative and needs this directory.
    // Declared after dir, it is destroyed first, so the process has left the folder by the time
    // dir ends.
    InDirectory here(dir.path());
    // The folder twice (the second time with its separator), a file in it,
    // and that file by four other spellings.
    const std::vector<std::string> spellings = {
        file,
        Replaced(reports, '\\', '/') + "/machine-report-a.TXT",
        "reports\\..\\reports\\MACHINE-REPORT-A.txt",
        alias,
    };
    // The folder comes before the files, so it is the folder that reads them and each later
    // spelling that is passed over.
    std::vector<std::string> args = {"/o", out, reports, reports + "\\"};
    args.insert(args.end(), spellings.begin(), spellings.end());
    Outcome run = Summarize(args);
    EXPECT_EQ(0, run.code);
    // For a folder the repeated files are told as one number, with the folder spelled as it was
    // given.
    EXPECT_TRUE(run.Said("前の入力と同じファイル 2 個を読みとばしました: " + reports + "\\"));
    // A file named by itself gets a line of its own, in its own spelling, though all four name the
    // same file.
    for (const std::string& spelling : spellings)
        EXPECT_TRUE(run.Said("前の入力と同じファイルなので読みとばしました: " + spelling)) << spelling;
    // The file with two reports and b.txt make three. Any spelling read a second time would raise
    // these numbers.
    EXPECT_TRUE(run.Said("レポート 3 件（ファイル 2 個）から、コンピュータ 2 台の表を作ります。"));
    EXPECT_TRUE(run.Said("同じコンピュータの古いレポート 1 件は履歴にだけ使いました。"));
    // Repeats are dropped as files, before their reports are read, so no report is left to be
    // counted together with its double.
    EXPECT_EQ(0u, Count(run.out, "1 件として数えました"));
    const std::string title = u8"<title>ZKRSum 集計 (" + reports + ")</title>";  // the folder once
    EXPECT_NE(std::string::npos, ReadFileBytes(out + "\\summary.html").find(title));
    // The file named first, then its folder: read once, where it was named.
    Outcome fileFirst = Summarize({"/o", out, alias, reports});
    EXPECT_EQ(0, fileFirst.code);
    // The folder still gives b.txt; just the file already read under its alias is passed over.
    EXPECT_TRUE(fileFirst.Said("前の入力と同じファイル 1 個を読みとばしました: " + reports));
    // The table keeps the spelling under which the file was read, here the short one.
    EXPECT_NE(std::string::npos, ReadFileBytes(out + "\\machines.csv").find(alias));
    EXPECT_NE(std::string::npos, ReadFileBytes(out + "\\summary.html").find(title));
}

TEST(RunSummary, LongNamesPartByPartWhereTheSystemHasNoGetLongPathName)
{
    TempDir dir;
    std::string folder = Sub(dir, "表示のための長いフォルダ名");  // 表 ends in 0x5C, the byte of "\"
    // The second name begins with a character whose last byte is 0x5C too, so both the folder and
    // the file have a false separator in them.
    const std::string files[] = {folder + "\\Machine-Report-A.txt", folder + "\\ソ連の長いレポート名.txt"};
    for (const std::string& file : files) {
        WriteFileBytes(file, fixture::FullReport());
        std::string alias = ShortName(file);
        ASSERT_NE("", alias) << file;
        // A path split at each byte 0x5C would be cut inside a character, and the long name of
        // that part would not be found. Both ways to the long path have to give the original
        // spelling back.
        EXPECT_EQ(file, LongPathByParts(alias)) << alias;
        EXPECT_EQ(file, FullLongPath(alias)) << alias;
        // The key is what makes two spellings one file, so the alias and the long path must share
        // it.
        EXPECT_EQ(PathKey(file), PathKey(alias)) << alias;
        // A part that is not there stays as given.
        EXPECT_EQ(folder + "\\none\\x.TXT", LongPathByParts(ShortName(folder) + "\\none\\x.TXT"));
    }
    EXPECT_EQ(PathKey(folder), PathKey(Replaced(folder, '\\', '/') + "/"));
    // The root keeps its backslash, because C: without one means the current directory on that
    // drive.
    EXPECT_EQ("C:\\", PathKey("c:\\"));
}

TEST(RunSummary, MissingAndUnreadableInputsAreNamedAndTheOthersRead)
{
    TempDir dir;
    std::string reports = Sub(dir, "reports");
    WriteFileBytes(reports + "\\r.txt", fixture::FullReport("PC-R"));
    std::string locked = reports + "\\locked.txt";
    WriteFileBytes(locked, fixture::FullReport("PC-L"));
    {
        // Held open without sharing, as by a collector writing it.
        FileHandle held(CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        // If the file could not be held, it would be read as usual and the counts below would be
        // wrong, so the test stops here.
        ASSERT_NE(INVALID_HANDLE_VALUE, held.get());
        Outcome run = Summarize({dir.File("none.txt"), reports, dir.File("gone")});
        // Tables were made, but not from all that was named: 2, apart from the 1 of a run that
        // makes none.
        EXPECT_EQ(2, run.code);
        EXPECT_TRUE(run.Said("見つかりません: " + dir.File("none.txt")));
        EXPECT_TRUE(run.Said("見つかりません: " + dir.File("gone")));
        // Counted and not merely looked for, so a second line about the same file would fail. The
        // error number is left open.
        EXPECT_EQ(1u, Count(run.err, "読めないので読みとばしました: " + locked + " (エラー "));
        EXPECT_TRUE(run.Said("レポート 1 件（ファイル 1 個）から、コンピュータ 1 台の表を作ります。"));
        // The three are none.txt, gone and the locked file found inside the folder; a file that
        // was not itself named counts too.
        EXPECT_TRUE(run.Said("見つからない、または読めない入力が 3 個ありました（ほかの入力から表を作りました）。"));
        // A missing input among sound ones is no mistake in the command, so the usage is not
        // shown.
        EXPECT_EQ(0u, Count(run.err, "使い方"));
    }
    // The tables beside the first input that is there.
    EXPECT_NE(std::string::npos, ReadFileBytes(reports + "\\machines.csv").find("PC-R"));
    // Removed, so that finding the table after the next run proves that this run wrote it.
    DeleteFileA((reports + "\\machines.csv").c_str());
    Outcome dropped = Summarize({reports + "\\r.txt", dir.File("gone.txt")});
    EXPECT_EQ(2, dropped.code);
    EXPECT_TRUE(dropped.Said("見つかりません: " + dir.File("gone.txt")));
    EXPECT_TRUE(FileExists(reports + "\\machines.csv"));
    // Everything read: 0.
    EXPECT_EQ(0, Summarize({reports}).code);
}

TEST(RunSummary, TablesBesideTheReportsAreToldOnce)
{
    TempDir dir;
    std::string reports = Sub(dir, "reports"), out = Sub(dir, "out");
    WriteFileBytes(reports + "\\r.txt", fixture::FullReport());
    const std::string told = "表をレポートのフォルダに書きました: ";
    // The line is due when the tables land in a folder that a report came from, whether the folder
    // or a file in it was named. It repeats the spelling given with /o, hence the closing
    // backslash of the third case. The last case writes to the parent of the reports' folder,
    // which is not the same folder, so nothing is said.
    const struct {
        std::vector<std::string> args;
        const char* folder;  // the folder the line names, nullptr when not said
    } cases[] = {
        {{reports}, "reports"},
        {{reports + "\\r.txt"}, "reports"},
        {{"/o", reports + "\\", reports, reports + "\\r.txt"}, "reports\\"},
        {{"/o", out, reports}, nullptr},
        {{"/o", dir.path(), reports}, nullptr},
    };
    for (const auto& c : cases) {
        Outcome run = Summarize(c.args);
        EXPECT_EQ(0, run.code) << c.args.back();
        // Counting shows that the line comes once even where a folder and a file in it are both
        // inputs.
        EXPECT_EQ(c.folder ? 1u : 0u, Count(run.out, told)) << c.args.back();
        if (c.folder) {
            EXPECT_TRUE(run.Said(told + dir.File(c.folder) +
                                 "。ここにレポートを書ける利用者は、みな表を読めます（置き換えることもできます）。/o で、"
                                 "管理者だけが書けるフォルダに書いてください。"))
                << c.args.back();
        }
    }
}

namespace {

// Changes the first occurrence. Text that is not found is left as it is without a word, so if the
// fixture's wording changes, the tests that build on it fail later, at their expected lines.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// PC-B: more memory, no printers section, its adapters listed the other way
// round (the same set), 一太郎 gone and another program added.
std::string OtherMachine()
{
    std::string b = fixture::FullReport("PC-B", "2000/02/01(火) 10:00:00 調査結果");
    b = Replaced(b, "メモリー：63MB", "メモリー：127MB");
    // The whole section goes, heading and empty line included, so the comparison has to say that
    // there is no value rather than a count of 0.
    b = Replaced(b, "プリンタ情報\r\n  EPSON LP-1400\r\n  事務所のプリンタ：通常使うプリンタ\r\n\r\n", "");
    // The order is turned round and the line that is no address is dropped; the expected
    // differences name no adapters, so neither may count.
    b = Replaced(b, "  00-40-05-1A-2B-FF\r\n  Astat Failed\r\n  00-00-4C-4F-4F-50\r\n",
                 "  00-00-4C-4F-4F-50\r\n  00-40-05-1A-2B-FF\r\n");
    return Replaced(b, "  一太郎\r\n", "  Visual Studio\r\n");
}

}  // namespace

TEST(RunSummary, CompareTellsTheDifferencesAndWritesOnlyThePage)
{
    TempDir dir;
    dir.Write("a.txt", fixture::FullReport("PC-A"));
    dir.Write("b.txt", OtherMachine());
    // Neither name is in the case the reports use, yet both machines have to be found.
    Outcome run = Summarize({"/compare", "pc-a", "PC-b", dir.path()});
    EXPECT_EQ(0, run.code);
    // The rows' spelling of the names, whatever the command line's case.
    std::vector<std::string> expected = {
        "PC-A（2000/01/15 09:05:03）と PC-B（2000/02/01 10:00:00）の最新のレポートの違い:",
        "  コンピュータ名: PC-A「PC-A」、PC-B「PC-B」",
        "  メモリー(MB): PC-A「63」、PC-B「127」",
        "  通常使うプリンタ: PC-A「事務所のプリンタ」、PC-B「（なし）」",
        "  プリンタ数: PC-A「2」、PC-B「（なし）」",
        "PC-B にないプログラム 1 個（PC-A にはあります）:",
        "  一太郎",
        "PC-A にないプログラム 1 個（PC-B にはあります）:",
        "  Visual Studio",
    };
    // In the file's name the hyphen of a computer's name is written as _2D, its code in
    // hexadecimal, so PC-A becomes PC_2DA and the one plain hyphen between them parts the two
    // machines.
    std::vector<std::string> page = {"書きました: " + dir.File("compare-PC_2DA-PC_2DB.html")};
    expected.insert(expected.end(), page.begin(), page.end());
    // The lists are compared whole, so the order of the lines counts and any further line, such as
    // one about adapters, fails.
    EXPECT_EQ(expected, run.out);
    EXPECT_TRUE(run.err.empty());
    for (const char* table : {"machines.csv", "programs.csv", "installed.csv", "changes.csv", "summary.html"})
        EXPECT_FALSE(FileExists(dir.File(table))) << table;
    std::string html = ReadFileBytes(dir.File("compare-PC_2DA-PC_2DB.html"));
    EXPECT_NE(std::string::npos, html.find("<a href=\"summary.html\">"));
    // Four items and two programs differ; the date and the file are not marked.
    size_t marked = 0;
    for (size_t at = html.find("<tr class=\"diff\">"); at != std::string::npos; at = html.find("<tr class=\"diff\">", at + 1))
        ++marked;
    EXPECT_EQ(6u, marked) << html;
}

// /compare's two machines are the next two arguments that are no options,
// wherever the options stand; the other arguments are inputs.
TEST(ResolveInputs, CompareTakesOptionsAnywhere)
{
    TempDir dir;
    std::string reports = Sub(dir, "share"), out = Sub(dir, "out");
    // Write gives back the path it wrote, which is what the cases expect to find among the
    // resolved files.
    std::string report = dir.Write("share\\r.txt", fixture::FullReport());
    const std::string missing = "/compare の後に、比べるコンピュータを二つ書いてください。";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> compare;  // empty: ResolveInputs fails with `missing`
        std::string output;
        std::vector<std::string> files;
    } cases[] = {
        {"an option between the machines", {"/compare", "PC0001", "/o", out, "PC0002", reports},
         {"PC0001", "PC0002"}, out, {report}},
        {"options before the machines", {"/compare", "/o", out, "PC0001", "PC0002", reports},
         {"PC0001", "PC0002"}, out, {report}},
        {"an input first, an option last", {reports, "/compare", "A", "B", "/utf8"}, {"A", "B"}, reports, {report}},
        {"an option's own argument is no machine", {"/compare", "A", "/days", "7", "/o:" + out, "B", reports},
         {"A", "B"}, out, {report}},
        // One machine and the share: the share is taken as the second
        // machine, and the current folder read.
        {"the share after one machine", {"/compare", "PC0001", "/o", out, reports}, {"PC0001", reports}, out, {}},
        {"one machine, then options", {"/compare", "PC0001", "/o", out, "/utf8"}, {}, "", {}},
        {"one machine", {reports, "/compare", "PC0001"}, {}, "", {}},
        {"none", {reports, "/compare"}, {}, "", {}},
    };
    for (const auto& c : cases) {
        // ResolveInputs is called by itself, so the cases see what it makes of the arguments
        // before any report is read.
        SummaryInputs inputs;
        std::vector<std::string> err;
        Console console;
        console.out = [](const std::string&) {};
        console.err = [&](const std::string& line) { err.push_back(line); };
        bool resolved = ResolveInputs(c.args, &inputs, console);
        if (c.compare.empty()) {
            EXPECT_FALSE(resolved) << c.name;
            ASSERT_FALSE(err.empty()) << c.name;
            EXPECT_EQ(missing, err[0]) << c.name;
            // After a refusal the inputs are not looked at, for nothing says what they hold then.
            continue;
        }
        EXPECT_TRUE(resolved) << c.name;
        EXPECT_EQ(c.compare, inputs.compare) << c.name;
        EXPECT_EQ(c.output, inputs.outputFolder) << c.name;
        // The case without expected files reads the current folder, whose content is not the
        // test's to know.
        if (!c.files.empty()) {
            EXPECT_EQ(c.files, inputs.files) << c.name;
        }
    }
}

TEST(RunSummary, CompareNamesAMachineNotFoundAndWhatComesNear)
{
    TempDir dir;
    dir.Write("a.txt", fixture::FullReport("PC-A"));
    dir.Write("ab.txt", fixture::FullReport("PC-AB"));
    // Known only by its first adapter address, compared exactly.
    dir.Write("x.txt", Replaced(Replaced(fixture::FullReport("PC-X"), "コンピュータ名：PC-X\r\n\r\n", ""),
                                "  ホスト名：pc-001\r\n", ""));
    // In these cases a name is near another if one lies within the other: pc within PC-A and
    // PC-AB, and both of those within PC-ABC. The address differs from the known one in its
    // letters' case alone, which is too much for a match but enough to be suggested.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> err;
    } cases[] = {
        {"a name held by two", {"pc", "PC-A"},
         {"比べるコンピュータが見つかりません: pc", "  似た名前のコンピュータ: PC-A、PC-AB", "比べませんでした。"}},
        {"an address in another case", {"PC-A", "00-40-05-1a-2b-ff"},
         {"比べるコンピュータが見つかりません: 00-40-05-1a-2b-ff", "  似た名前のコンピュータ: 00-40-05-1A-2B-FF",
          "比べませんでした。"}},
        {"neither, one with nothing near", {"ZZ", "PC-ABC"},
         {"比べるコンピュータが見つかりません: ZZ", "比べるコンピュータが見つかりません: PC-ABC",
          "  似た名前のコンピュータ: PC-A、PC-AB", "比べませんでした。"}},
    };
    for (const auto& c : cases) {
        Outcome run = Summarize({"/compare", c.args[0], c.args[1], dir.path()});
        EXPECT_EQ(1, run.code) << c.name;
        // The whole list is compared. The last case shows that the second name is still looked up
        // after the first was not found, so one run tells about both.
        EXPECT_EQ(c.err, run.err) << c.name;
    }
    Outcome found = Summarize({"/compare", "00-40-05-1A-2B-FF", "PC-A", dir.path(), dir.File("none.txt")});
    EXPECT_EQ(2, found.code);  // compared, but an input was missing
    EXPECT_TRUE(found.Said("見つからない、または読めない入力が 1 個ありました（ほかの入力から比べました）。"));
    EXPECT_TRUE(FileExists(dir.File("compare-_M00_2D40_2D05_2D1A_2D2B_2DFF-PC_2DA.html")));
    // Also with an input missing, a comparison writes no tables.
    EXPECT_FALSE(FileExists(dir.File("machines.csv")));
}

// The run's date is the inputs': a report dated more than a day after it is
// named, and the quiet rule and the days count from the reports of now.
TEST(RunSummary, ReportsDatedAheadOfTheRunAreNamedAndFragmentsMakeNoRow)
{
    TempDir dir;
    // Puts the date into the form of the fixture's header line, always at nine o'clock, so that
    // the reports differ by their day.
    auto at = [](const char* date) { return std::string(date) + " 09:00:00 調査結果"; };
    // PC-A surveyed now, then by a clock gone wrong 22 times.
    std::string a = fixture::FullReport("PC-A", at("2001/04/28(土)"));
    // The line of each date that lies ahead, worked out before its report is appended, because it
    // depends on the length of the text so far.
    std::vector<int> aheadLines;
    for (int day = 1; day <= 22; ++day) {
        // After an empty line: its header two lines on, its date two more.
        aheadLines.push_back(static_cast<int>(std::count(a.begin(), a.end(), '\n')) + 4);
        char date[40];
        std::snprintf(date, sizeof date, "2002/01/%02d(火)", day);
        a += "\r\n" + fixture::FullReport("PC-A", at(date));
    }
    dir.Write("PC-A.txt", a);
    dir.Write("PC-B.txt", fixture::FullReport("PC-B", at("2001/03/01(木)")));
    // The farthest date there is room for; this is the computer's one report, so it still has to
    // get a row.
    dir.Write("PC-C.txt", fixture::FullReport("PC-C", at("9999/12/31(金)")));
    dir.Write("PC-D.txt", fixture::FullReport("PC-D", at("2001/05/02(水)")));  // tomorrow: a clock a little fast
    // A report cut before its computer's name (in a section: a cut just
    // after a section's empty line looks like a whole report), after a
    // whole one: nothing tells whose; alone in its file, the file's name tells.
    std::string e = fixture::FullReport("PC-E", at("2001/04/29(日)"));
    std::string half = fixture::FullReport("PC-X", at("2001/04/29(日)"));
    // Cuts inside a section that comes before the computer's name, so the fragment does not say
    // PC-X anywhere.
    half.resize(half.find("  レジストリ Build"));
    // The same fragment goes into two files: here behind a report of PC-E, so the file's name
    // cannot be trusted to tell its computer, and below alone in PC-F.txt, where it can.
    dir.Write("mixed.txt", e + "\r\n" + half);
    dir.Write("PC-F.txt", half);

    // Resolved and run in two steps instead of through the helper, because the run's date has to
    // be changed in between.
    SummaryInputs inputs;
    Outcome run;
    Console console;
    console.out = [&](const std::string& line) { run.out.push_back(line); };
    console.err = [&](const std::string& line) { run.err.push_back(line); };
    ASSERT_TRUE(ResolveInputs({dir.path()}, &inputs, console));
    EXPECT_EQ(DaysSince(inputs.today), 0) << "the local date by default";
    // Midnight of 1 May 2001, in the packed form of the reports' dates. With it fixed, the numbers
    // of days below do not depend on when the test runs.
    inputs.today = 20010501000000ull;
    run.code = Summarize(inputs, console);
    ASSERT_EQ(0, run.code);

    // The first twenty are named one by one, in the order of the file, each with the line on which
    // its date stands.
    for (int i = 0; i < 20; ++i) {
        char date[40];
        std::snprintf(date, sizeof date, "2002/01/%02d 09:00:00", i + 1);
        EXPECT_TRUE(run.Said("調査日時が明日より後のレポートです（コンピュータの時計の誤りとみて、ほかのレポートより"
                             "新しいとはしません）: " + dir.File("PC-A.txt") + " の " + std::to_string(aheadLines[i]) +
                             " 行目「" + date + "」"))
            << i;
    }
    EXPECT_EQ(20u, Count(run.out, "調査日時が明日より後のレポートです"));
    // 22 reports of PC-A and one of PC-C lie ahead, 23 in all; less the 20 named, 3 are left.
    EXPECT_TRUE(run.Said("ほかにも調査日時が明日より後のレポートが 3 件ありました（ほかのレポートより新しいとはしません）。"));
    EXPECT_EQ(0u, Count(run.out, dir.File("PC-C.txt") + " の 3 行目「9999/12/31")) << "the 21st is not named";
    // The newest report is PC-D's, dated one day after the run and so still accepted. Were a date
    // of 2002 or 9999 taken instead, every machine with a report of now would seem quiet.
    EXPECT_TRUE(run.Said("最新のレポート（2001/05/02 09:00:00）より 30 日以上前からレポートのないコンピュータ 1 台:"));
    // From 1 March to the run's date, 1 May, is 31 + 30 = 61 days. The days run to the run's date
    // and not to the newest report, which would give 62.
    EXPECT_TRUE(run.Said("  PC-B（最新の調査 2001/03/01 09:00:00、61 日前）"));

    // The breaks of the first report are counted; the next line is the empty one, and the fragment
    // begins on the line after it, hence the 2.
    EXPECT_TRUE(run.Said("何のコンピュータのものか分からない、途中で切れたレポートは使いませんでした: " +
                         dir.File("mixed.txt") + " の " + std::to_string(std::count(e.begin(), e.end(), '\n') + 2) +
                         " 行目から"));
    EXPECT_TRUE(run.Said("途中で切れたレポートです: " + dir.File("PC-F.txt") + " の 1 行目から"));
    EXPECT_EQ(1u, Count(run.out, "途中で切れたレポートです"));
    // The one cut report is PC-F's. The fragment in mixed.txt was dropped and is not counted here.
    EXPECT_TRUE(run.Said("途中で切れたレポート 1 件と疑わしいレポート 0 件は、完全なレポートのないコンピュータにだけ使いました。"));

    // A row per machine, none for the fragment; PC-A as of its report of
    // now, its days counted to the run's date; its history keeps all.
    std::string machines = ReadFileBytes(dir.File("machines.csv"));
    // Seven line breaks: the header and one row each for PC-A to PC-F.
    EXPECT_EQ(7, std::count(machines.begin(), machines.end(), '\n')) << machines;
    // 28 April to 1 May is 3 days. The count of 23 takes in the 22 reports that lie ahead, though
    // none of them became the newest.
    EXPECT_NE(std::string::npos, machines.find("\r\nPC-A,2001/04/28 09:00:00,3,PC-A,コンピュータ名,○,23,,"));
    EXPECT_NE(std::string::npos, machines.find("\r\nPC-C,9999/12/31 09:00:00,"));
    // The identity comes from the file's name, so the field for the computer's name is empty, and
    // the mark is × where whole reports have ○.
    EXPECT_NE(std::string::npos, machines.find("\r\nPC-F,2001/04/29 09:00:00,2,,ファイル名,×,"));
    EXPECT_EQ(std::string::npos, machines.find("PC-X"));
    EXPECT_EQ(std::string::npos, machines.find("\r\n,")) << "no row without an identity";
    std::string changes = ReadFileBytes(dir.File("changes.csv"));
    // Just the header: the 23 reports of PC-A are alike but for their dates, and a date is no
    // change.
    EXPECT_EQ(1, std::count(changes.begin(), changes.end(), '\n')) << changes;
}
