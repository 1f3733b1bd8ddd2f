// The commit's journal as the next run finds it: taken forward from the
// last phase marked, undone when the run was undoing, dropped when it was
// cut before its plan's end, and refused, touching nothing, when it names
// anything outside the folder or not ZKRSum's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "files/Journal.h"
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

// A commit of two tables fails at its last step: while it waited after its
// fourth, the new file of that step and the old machines.csv, moved to its
// kept name, were taken hold of (open without sharing).  The old table
// cannot be moved back, nor, its name taken, the old kept one: both are
// named with where they stand; every other step is undone, and the
// journal, left marked as undoing, lets the next start put the two back
// once they are let go.
TEST(Journal, AnUndoingTriesEveryStepAndNamesWhatItCannotMoveBack)
{
    TempDir dir;
    for (const auto& file : std::vector<std::pair<const char*, const char*>>{
             {"machines.prev.csv", "m0"}, {"machines.csv", "m1"}, {"ZKS2.tmp", "m2"},
             {"programs.prev.csv", "p0"}, {"programs.csv", "p1"}, {"ZKS4.tmp", "p2"}})
        dir.Write(file.first, file.second);
    journal::Plan plan;
    plan.phases = {{{journal::Step::kMove, "machines.prev.csv", "ZKO1.tmp"},
                    {journal::Step::kMove, "programs.prev.csv", "ZKO3.tmp"}},
                   {{journal::Step::kMove, "machines.csv", "machines.prev.csv"},
                    {journal::Step::kMove, "programs.csv", "programs.prev.csv"}},
                   {{journal::Step::kMove, "ZKS2.tmp", "machines.csv"},
                    {journal::Step::kMove, "ZKS4.tmp", "programs.csv"}}};
    plan.dropFiles = {"ZKO1.tmp", "ZKO3.tmp"};
    std::string paused = dir.File("paused");
    SetEnvironmentVariableA("ZKRSUM_TEST_PAUSE_AT", ("4;" + paused).c_str());
    journal::Failure failed;
    bool taken = true;
    std::thread commit([&] { taken = journal::Take(dir.path(), plan, &failed); });
    for (int i = 0; i < 3000 && !FileExists(paused); ++i)
        Sleep(10);
    ASSERT_TRUE(FileExists(paused));
    std::vector<HANDLE> held;
    for (const char* name : {"machines.prev.csv", "ZKS4.tmp"})
        held.push_back(CreateFileA(dir.File(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    DeleteFileA(paused.c_str());
    commit.join();
    SetEnvironmentVariableA("ZKRSUM_TEST_PAUSE_AT", nullptr);
    for (HANDLE h : held)
        EXPECT_NE(INVALID_HANDLE_VALUE, h);

    EXPECT_FALSE(taken);
    EXPECT_EQ(dir.File("ZKS4.tmp"), failed.path) << "the step that failed";
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), failed.error);
    ASSERT_EQ(2u, failed.stranded.size());
    EXPECT_EQ(dir.File("machines.csv"), failed.stranded[0].path);
    EXPECT_EQ(dir.File("machines.prev.csv"), failed.stranded[0].now);
    EXPECT_EQ(dir.File("machines.prev.csv"), failed.stranded[1].path);
    EXPECT_EQ(dir.File("ZKO1.tmp"), failed.stranded[1].now);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), failed.stranded[0].error);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), failed.stranded[1].error);
    EXPECT_EQ("m0", ReadFileBytes(dir.File("ZKO1.tmp")));
    // The steps after and between the two were undone all the same.
    EXPECT_EQ("p1", ReadFileBytes(dir.File("programs.csv")));
    EXPECT_EQ("p0", ReadFileBytes(dir.File("programs.prev.csv")));
    EXPECT_EQ("m2", ReadFileBytes(dir.File("ZKS2.tmp")));
    EXPECT_FALSE(Exists(dir.File("machines.csv")));
    EXPECT_TRUE(Exists(dir.File(journal::kFileName)));

    for (HANDLE h : held)
        CloseHandle(h);
    EXPECT_EQ(journal::Recovery::Undone,
              journal::Recover(dir.path(), {"machines.csv", "machines.prev.csv", "programs.csv", "programs.prev.csv"},
                               &failed));
    EXPECT_EQ("m1", ReadFileBytes(dir.File("machines.csv")));
    EXPECT_EQ("m0", ReadFileBytes(dir.File("machines.prev.csv")));
    EXPECT_EQ("p1", ReadFileBytes(dir.File("programs.csv")));
    EXPECT_EQ("p0", ReadFileBytes(dir.File("programs.prev.csv")));
    EXPECT_FALSE(Exists(dir.File(journal::kFileName)));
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
