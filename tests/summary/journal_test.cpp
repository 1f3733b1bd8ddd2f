// The commit's journal as the next run finds it: taken forward from the
// last phase marked, undone when the run was undoing, dropped when it was
// cut before its plan's end, and refused, touching nothing, when it names
// anything outside the folder or not ZKRSum's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Journal.h"
#include "temp_dir.h"
#include "test_files.h"

using namespace zkrsum;

namespace {

const std::vector<std::string> kOutputs = {"machines.csv", "machines.prev.csv"};

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A commit of machines.csv: the kept one aside, the old one to its kept
// name, the new one in; the journal's text with the marks given.
std::string Commit(const std::string& marks)
{
    return "ZKRSum journal 1\r\n"
           "R\tmachines.prev.csv\tZKO1.tmp\r\n-\r\n"
           "R\tmachines.csv\tmachines.prev.csv\r\n-\r\n"
           "R\tZKS2.tmp\tmachines.csv\r\n-\r\n"
           "F\tZKO1.tmp\r\n.\r\n" +
           marks;
}

}  // namespace

TEST(Journal, AKilledCommitIsFinishedOrUndoneFromWhereItStopped)
{
    const struct {
        const char* state;  // after which step the run was killed: the files as they stand
        std::vector<std::pair<const char*, const char*>> files;
        const char* marks;
        journal::Recovery recovery;
        const char* machines;  // machines.csv after, and its kept one
        const char* kept;
    } kCases[] = {
        {"before any step", {{"machines.prev.csv", "0"}, {"machines.csv", "1"}, {"ZKS2.tmp", "2"}}, "",
         journal::Recovery::Finished, "2", "1"},
        {"after the first", {{"ZKO1.tmp", "0"}, {"machines.csv", "1"}, {"ZKS2.tmp", "2"}}, "",
         journal::Recovery::Finished, "2", "1"},
        {"after the first, marked", {{"ZKO1.tmp", "0"}, {"machines.csv", "1"}, {"ZKS2.tmp", "2"}}, "+",
         journal::Recovery::Finished, "2", "1"},
        // Taken again from its start, the first phase would move the old
        // table aside: its mark says it is done.
        {"after the second, the first marked", {{"ZKO1.tmp", "0"}, {"machines.prev.csv", "1"}, {"ZKS2.tmp", "2"}},
         "+", journal::Recovery::Finished, "2", "1"},
        {"after the last, not marked", {{"ZKO1.tmp", "0"}, {"machines.prev.csv", "1"}, {"machines.csv", "2"}},
         "++", journal::Recovery::Finished, "2", "1"},
        {"while undoing", {{"ZKO1.tmp", "0"}, {"machines.prev.csv", "1"}, {"ZKS2.tmp", "2"}}, "++U",
         journal::Recovery::Undone, "1", "0"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.state);
        TempDir dir;
        for (const auto& file : c.files)
            dir.Write(file.first, file.second);
        dir.Write(journal::kFileName, Commit(c.marks));
        journal::Failure failed;
        EXPECT_EQ(c.recovery, journal::Recover(dir.path(), kOutputs, &failed)) << failed.path;
        EXPECT_EQ(c.machines, ReadFileBytes(dir.File("machines.csv")));
        EXPECT_EQ(c.kept, ReadFileBytes(dir.File("machines.prev.csv")));
        EXPECT_FALSE(Exists(dir.File(journal::kFileName)));
        if (c.recovery == journal::Recovery::Finished) {
            EXPECT_FALSE(Exists(dir.File("ZKO1.tmp"))) << "what was set aside goes";
            EXPECT_FALSE(Exists(dir.File("ZKS2.tmp")));
        }
    }
}

TEST(Journal, ACutOrForeignJournalTouchesNothing)
{
    const struct {
        const char* text;
        journal::Recovery recovery;
    } kCases[] = {
        // Cut while it was written: no step had been taken.
        {"ZKRSum journal 1\r\nR\tmachines.csv\tZKO1.tmp\r\n-\r\n", journal::Recovery::None},
        {"ZKRSum journal 1\r\nR\tmachines.csv\tZK", journal::Recovery::None},
        // Out of the folder, or not ZKRSum's own.
        {"ZKRSum journal 1\r\nR\t..\\mine.txt\tZKO1.tmp\r\n-\r\n.\r\n", journal::Recovery::Refused},
        {"ZKRSum journal 1\r\nR\tC:\\mine.txt\tZKO1.tmp\r\n-\r\n.\r\n", journal::Recovery::Refused},
        {"ZKRSum journal 1\r\nR\tmine.txt\tZKO1.tmp\r\n-\r\n.\r\n", journal::Recovery::Refused},
        {"ZKRSum journal 1\r\nR\tdocs\\machines.csv\tZKO1.tmp\r\n-\r\n.\r\n", journal::Recovery::Refused},
        // Only what was set aside may be dropped.
        {"ZKRSum journal 1\r\nF\tmachines.csv\r\n.\r\n", journal::Recovery::Refused},
        {"ZKRSum journal 1\r\nT\tpages\r\n.\r\n", journal::Recovery::Refused},
        {"not a journal\r\n", journal::Recovery::Refused},
        {"ZKRSum journal 1\r\nR\tmachines.csv\tZKO1.tmp\r\n-\r\n.\r\n+x", journal::Recovery::Refused},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        dir.Write("machines.csv", "mine");
        dir.Write("mine.txt", "mine");
        dir.Write(journal::kFileName, c.text);
        journal::Failure failed;
        EXPECT_EQ(c.recovery, journal::Recover(dir.path(), kOutputs, &failed));
        EXPECT_EQ("mine", ReadFileBytes(dir.File("machines.csv")));
        EXPECT_EQ("mine", ReadFileBytes(dir.File("mine.txt")));
        EXPECT_FALSE(Exists(dir.File("ZKO1.tmp")));
        EXPECT_EQ(c.recovery == journal::Recovery::Refused, Exists(dir.File(journal::kFileName)))
            << "a journal refused is left for the administrator";
    }
}

TEST(Journal, TemporaryAndOwnNames)
{
    for (const char* name : {"ZKS1.tmp", "zko1a2b.TMP", "ZKOFFFF.tmp"})
        EXPECT_TRUE(journal::IsTemporaryName(name)) << name;
    for (const char* name : {"ZKS.tmp", "ZKS12345.tmp", "ZKSnote.tmp", "ZKX1.tmp", "ZKS1.txt"})
        EXPECT_FALSE(journal::IsTemporaryName(name)) << name;
    for (const char* name : {"machines.csv", "MACHINES.PREV.CSV", "pages\\0A\\m-PC.html", "pages.prev",
                             "ZKO1.tmp\\0A\\m-PC.html", "compare-PC_2DA-PC_2DB.html"})
        EXPECT_TRUE(journal::IsOwnName(name, kOutputs)) << name;
    for (const char* name : {"", "..\\machines.csv", "pages\\..\\..\\x", "\\x", "C:x", "a/b", "notes.txt",
                             "sub\\machines.csv", "pages\\\\x"})
        EXPECT_FALSE(journal::IsOwnName(name, kOutputs)) << name;
}
