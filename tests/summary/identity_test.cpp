// A machine known under several names, joined by the hardware identity of
// its firmware section (SummaryTable::JoinByHardware): which report names
// its row, its former names and their order, its history across the
// rename, and the identities that join nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/SummaryTable.h"

using namespace zkrsum;

namespace {

using Rows = std::vector<SummaryTable::Row>;

const char kUuid[] = "UUID 4C4C4544-0042-3510-8052-B4C04F4B4E32";

// A sound report of the name on day `day` of January 2001 (noon), naming
// the identity, or with no firmware section when it is null.
MachineReport Report(const char* name, unsigned day, const char* hardwareId, std::vector<std::string> programs = {})
{
    MachineReport r;
    r.computerName = name;
    r.dateKey = 20010100120000ull + day * 1000000ull;
    r.date = history::DateText(r.dateKey);
    r.source = std::string(name) + ".txt";
    r.line = static_cast<int>(day);
    r.hasPrograms = true;
    r.programs = std::move(programs);
    if (hardwareId)
        r.hardwareId = hardwareId;
    return r;
}

Rows Written(const SummaryTable& table, bool (SummaryTable::*write)(const SummaryTable::RowSink&) const)
{
    Rows rows;
    (table.*write)([&](const SummaryTable::Row& row) { rows.push_back(row); return true; });
    return rows;
}

// The cell, or null when the table has no such column.
const std::string* Cell(const Rows& rows, size_t row, const std::string& column)
{
    for (size_t i = 0; i < rows[0].size(); ++i)
        if (rows[0][i] == column)
            return &rows.at(row).at(i);
    return nullptr;
}

// The machines' names, in row order, each with its former names ("B < A");
// the column of former names only in a table that has one.
std::vector<std::string> Names(const SummaryTable& table)
{
    std::vector<std::string> names;
    Rows rows = Written(table, &SummaryTable::WriteMachines);
    for (size_t i = 1; i < rows.size(); ++i) {
        names.push_back(*Cell(rows, i, "コンピュータ"));
        if (!Cell(rows, i, "以前の名前")->empty())
            names.back() += " < " + *Cell(rows, i, "以前の名前");
    }
    return names;
}

// changes.csv's rows of the change of name: computer, before, after, was, is.
Rows Renames(const SummaryTable& table)
{
    Rows renames;
    for (const SummaryTable::Row& row : Written(table, &SummaryTable::WriteChanges))
        if (row[3] == history::kRenamed)
            renames.push_back({row[0], row[1].substr(0, 10), row[2].substr(0, 10), row[4], row[5]});
    return renames;
}

}  // namespace

TEST(HardwareIdentity, OnlyAUuidOrASerialNumberIsAnIdentity)
{
    const struct {
        const char* id;  // null: no firmware section
        bool identity;
    } cases[] = {
        {kUuid, true},
        {"シリアル番号 PF0ABCDE", true},
        {"なし", false},
        {"取得不能", false},
        {"", false},
        {"UUID ", false},  // a line cut after its kind
        {"シリアル番号   ", false},
        {"UUID4C4C4544", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        MachineReport r = Report("PC", 1, c.id);
        EXPECT_EQ(c.identity ? std::string(c.id) : std::string(), HardwareIdentity(r)) << (c.id ? c.id : "(none)");
    }
}

TEST(HardwareIdentity, ARenamedMachineIsOneRowNamedByItsNewestReport)
{
    SummaryTable table;
    table.SetToday(2001, 3, 1);
    // Read newest first: the order of reading does not choose the name.
    table.Add(Report("PC-NEW", 20, kUuid, {"Office", "一太郎"}));
    table.Add(Report("PC-OLD", 5, kUuid, {"Office"}));
    table.Add(Report("PC-OLD", 1, kUuid, {"Office"}));
    table.Add(Report("OTHER", 20, "UUID 11111111-2222-3333-4444-555555555555", {"Office"}));
    EXPECT_TRUE(table.JoinByHardware().empty());

    EXPECT_EQ(2u, table.machineCount());
    EXPECT_EQ((std::vector<std::string>{"OTHER", "PC-NEW < PC-OLD"}), Names(table));
    // Counted once in programs.csv, installed.csv and the licences.
    Rows programs = Written(table, &SummaryTable::WritePrograms);
    EXPECT_EQ((Rows{{"プログラム名", "コンピュータ数"}, {"Office", "2"}, {"一太郎", "1"}}), programs);
    EXPECT_EQ(4u, Written(table, &SummaryTable::WriteInstalled).size());
    table.CheckLicences({{"Office", "", 1}});
    EXPECT_EQ(2u, table.licenceCheck()->at(0).installed);
    // The old name's reports are the new one's history: not quiet, and the
    // rename is a change.
    EXPECT_TRUE(table.Quiet(7).empty());
    EXPECT_EQ((Rows{{"PC-NEW", "2001/01/05", "2001/01/20", "PC-OLD", "PC-NEW"}}), Renames(table));
    EXPECT_EQ(3u, table.changes().ReportsOf(IdentityKey(table.ReportAt(1))).size());
    EXPECT_EQ(2, table.superseded());  // PC-OLD's older report, and now its row
    // Either name finds it.
    MachineReport found;
    ASSERT_TRUE(table.Find("pc-old", &found));
    EXPECT_EQ("PC-NEW", found.identity);
    EXPECT_EQ((std::vector<std::string>{"Office", "一太郎"}), found.programs);
}

TEST(HardwareIdentity, FormerNamesOldestFirstAndANameTakenBack)
{
    const struct {
        const char* what;
        std::vector<std::pair<const char*, unsigned>> reports;  // name, day; in reading order
        const char* named;                                      // the row, and its former names
        Rows renames;
    } cases[] = {
        {"renamed twice",
         {{"C", 9}, {"A", 1}, {"B", 4}},
         "C < A B",
         {{"C", "2001/01/01", "2001/01/04", "A", "B"}, {"C", "2001/01/04", "2001/01/09", "B", "C"}}},
        {"a name taken back: once a former name, it is the row's again",
         {{"A", 1}, {"B", 4}, {"A", 9}},
         "A < B",
         {{"A", "2001/01/01", "2001/01/04", "A", "B"}, {"A", "2001/01/04", "2001/01/09", "B", "A"}}},
        {"names ordered by their last report, not their first",
         {{"A", 1}, {"B", 3}, {"A", 5}, {"C", 7}},
         "C < B A",
         {{"C", "2001/01/01", "2001/01/03", "A", "B"},
          {"C", "2001/01/03", "2001/01/05", "B", "A"},
          {"C", "2001/01/05", "2001/01/07", "A", "C"}}},
    };
    for (const auto& c : cases) {
        SummaryTable table;
        table.SetToday(2001, 3, 1);
        for (const auto& r : c.reports)
            table.Add(Report(r.first, r.second, kUuid));
        table.JoinByHardware();
        EXPECT_EQ(std::vector<std::string>{c.named}, Names(table)) << c.what;
        EXPECT_EQ(c.renames, Renames(table)) << c.what;
    }
}

TEST(HardwareIdentity, AReportDatedAheadNeverNamesTheRow)
{
    SummaryTable table;
    table.SetToday(2001, 1, 10);
    table.Add(Report("PC-NOW", 8, kUuid));
    table.Add(Report("PC-AHEAD", 25, kUuid));  // a clock gone wrong
    table.JoinByHardware();
    EXPECT_EQ((std::vector<std::string>{"PC-NOW < PC-AHEAD"}), Names(table));
}

TEST(HardwareIdentity, NoIdentityOrOneSharedOnADayJoinsNothing)
{
    SummaryTable table;
    table.SetToday(2001, 3, 1);
    // A placeholder or no section: two machines, as by their names alone.
    table.Add(Report("NONE-1", 1, "なし"));
    table.Add(Report("NONE-2", 2, "なし"));
    table.Add(Report("FAIL-1", 1, "取得不能"));
    table.Add(Report("FAIL-2", 2, "取得不能"));
    table.Add(Report("OLD-1", 1, nullptr));
    table.Add(Report("OLD-2", 2, nullptr));
    // One serial number, two names on the same day: a maker's constant.
    table.Add(Report("CLONE-B", 3, "シリアル番号 0123456789"));
    table.Add(Report("CLONE-A", 3, "シリアル番号 0123456789"));
    table.Add(Report("CLONE-A", 1, "シリアル番号 0123456789"));
    // A cut report names no identity: a cut line cannot join.
    MachineReport cut = Report("CUT-B", 6, kUuid);
    cut.complete = false;
    table.Add(Report("CUT-A", 1, kUuid));
    table.Add(std::move(cut));
    std::vector<SharedHardware> shared = table.JoinByHardware();
    ASSERT_EQ(1u, shared.size());
    EXPECT_EQ("シリアル番号 0123456789", shared[0].identity);
    EXPECT_EQ((std::vector<std::string>{"CLONE-A", "CLONE-B"}), shared[0].names);
    EXPECT_EQ(20010103000000ull, shared[0].day);
    EXPECT_EQ(10u, table.machineCount());
    EXPECT_TRUE(Renames(table).empty());
    for (const std::string& name : Names(table))
        EXPECT_EQ(std::string::npos, name.find('<')) << name;
}

TEST(HardwareIdentity, TheRowsDigestFollowsItsFormerNames)
{
    auto digest = [](const char* former) {
        SummaryTable table;
        table.SetToday(2001, 3, 1);
        table.Add(Report("PC", 9, kUuid));
        if (former)
            table.Add(Report(former, 1, kUuid));
        table.JoinByHardware();
        Digest d(SipHash::Key{});
        table.DigestRow(0, d);
        return d.Value();
    };
    EXPECT_NE(digest(nullptr), digest("A"));
    EXPECT_NE(digest("A"), digest("B"));
    EXPECT_EQ(digest("A"), digest("A"));
}
