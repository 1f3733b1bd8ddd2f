// The history of each machine: the rows of changes between its reports,
// its figures, the quiet machines and the names of two machines.
#include <gtest/gtest.h>

#include "core/Text.h"
#include "report/ReportValues.h"
#include "store/History.h"

using namespace zkrsum;

namespace {

using history::History;
using Rows = std::vector<History::Row>;

// A report holding every item, on the given day at 09:00.
MachineReport Report(const char* name, std::uint64_t day)
{
    MachineReport r;
    r.computerName = name;
    // The key is the date and time written as one decimal number: day 20000110 gives
    // 20000110090000. Tests that need another time pass any day and set dateKey afterwards.
    r.dateKey = day * 1000000 + 90000;
    r.osKind = "Windows98";
    r.version = "4.10.2222";
    // The blanks are there on purpose: the rows show "A", and a report with a plain "A" must not
    // count as a change.
    r.service = " A ";
    r.ieRelease = "5.5";
    r.screen = "1024×768";
    r.memoryMB = "64";
    r.userName = "suzuki";
    r.hasWinsock = true;
    r.hostAddresses = "192.168.0.5";
    r.hasDrives = true;
    r.drives = {{'C', "2047", "1000"}, {'D', "4095", "4000"}};
    r.hasPrinters = true;
    r.defaultPrinter = "LP-1";
    r.printerCount = 2;
    r.hasAdapters = true;
    r.adapters = "00-00-00-00-00-0A";
    // The report says only that programs were collected. Which ones is passed to Add as a list of
    // ids.
    r.hasPrograms = true;
    return r;
}

// The programs of the tests' name table.
const std::vector<std::string> kNames = {"Word", "Excel", "一太郎", "Access", "花子"};
// A program's id is its index in kNames, and at() throws for one outside it. The return type is
// spelled out because the lambda would otherwise return a copy of the name.
const History::ProgramName kName = [](std::uint32_t id) -> const std::string& { return kNames.at(id); };

// Files the report under the key of its name, which is the same for "PC-1" and "pc-1". The
// computer name must be set, as it is read without a check. The default programs are Word and
// Excel.
void Add(History& h, const MachineReport& r, std::vector<std::uint32_t> programs = {0, 1})
{
    h.Add(text::NameKey(*r.computerName), history::FromReport(r, std::move(programs)));
}

// Collects the rows as WriteChanges hands them over, the header first. The sink returns true to go
// on; false would end the writing. A since of 0 leaves out nothing.
Rows Changes(const History& h, std::uint64_t since = 0)
{
    Rows rows;
    h.WriteChanges([&](const History::Row& row) { rows.push_back(row); return true; }, kName, since);
    return rows;
}

// The rows without the header, as item: before → after.
std::vector<std::string> Items(const Rows& rows)
{
    std::vector<std::string> items;
    // Starts at 1 to pass over the header. Columns 3 to 5 are the item and its values before and
    // after; the computer and the two dates come before them.
    for (size_t i = 1; i < rows.size(); ++i)
        items.push_back(rows[i][3] + ": " + rows[i][4] + " → " + rows[i][5]);
    return items;
}

}  // namespace

TEST(History, EachConsecutivePairInDateOrderWhateverTheReadingOrder)
{
    History h;
    MachineReport first = Report("PC-1", 20000110), second = Report("PC-1", 20000120),
                  third = Report("pc-1", 20000201);
    second.memoryMB = "128";
    second.drives[0].freeMB = "10";  // free space is no change
    third.memoryMB = "128";
    // Read newest first, the oldest twice (a copy of the file elsewhere).
    Add(h, third, {4, 2, 2, 0});
    // The ids come unsorted and some twice, and the second reading of this report lists them in
    // another order, which must make no difference.
    Add(h, first, {0, 1, 3});
    Add(h, second, {0, 1});
    Add(h, first, {3, 1, 0});
    Rows rows = Changes(h);
    // The header and five rows: the memory and Access from January 10 to 20, then two programs
    // added and Excel removed by February 1. The memory is 128 in both later reports and gives no
    // second row.
    ASSERT_EQ(6u, rows.size());
    EXPECT_EQ((History::Row{"コンピュータ", "前回の調査日時", "調査日時", "項目", "変更前", "変更後"}), rows[0]);
    EXPECT_EQ((History::Row{"pc-1", "2000/01/10 09:00:00", "2000/01/20 09:00:00", "メモリー(MB)", "64", "128"}),
              rows[1]);
    EXPECT_EQ((History::Row{"pc-1", "2000/01/10 09:00:00", "2000/01/20 09:00:00", "プログラムの削除", "Access", ""}),
              rows[2]);
    // Added before removed, each by name; the newest report names the row.
    EXPECT_EQ((History::Row{"pc-1", "2000/01/20 09:00:00", "2000/02/01 09:00:00", "プログラムの追加", "", "一太郎"}),
              rows[3]);
    EXPECT_EQ((History::Row{"pc-1", "2000/01/20 09:00:00", "2000/02/01 09:00:00", "プログラムの追加", "", "花子"}),
              rows[4]);
    EXPECT_EQ((History::Row{"pc-1", "2000/01/20 09:00:00", "2000/02/01 09:00:00", "プログラムの削除", "Excel", ""}),
              rows[5]);
    history::Figures f = h.FiguresOf(text::NameKey("PC-1"));
    // Four reports were added, but the oldest came twice and counts once.
    EXPECT_EQ(3u, f.reports);
    EXPECT_TRUE(f.hasPair);
    // Counts the rows of the newest pair alone, which are the two programs added and the one
    // removed.
    EXPECT_EQ(3u, f.newestChanges);
    EXPECT_EQ(20000201090000ull, f.newest);
    EXPECT_EQ("", f.sharedAdapters);
    EXPECT_EQ(3u, h.reportCount());
}

TEST(History, OneRowForEachItemThatChangedAndNoneForWhatWasNotCollected)
{
    // Each case changes one thing in a report and names the row it should give. In the first, the
    // version 5.1.2600 decides that it is Windows XP although the kind says 2000; in the case "ie
    // by its version", an unknown release is replaced by the 11 taken from the version.
    const struct {
        const char* what;
        void (*change)(MachineReport&);
        const char* row;  // empty: no row
    } cases[] = {
        {"windows", [](MachineReport& r) { r.osKind = "Windows2000"; r.version = "5.1.2600"; },
         "Windows: Windows 98 (4.10.2222) → Windows XP (5.1.2600)"},
        {"windows build", [](MachineReport& r) { r.version = "4.10.1998"; },
         "Windows: Windows 98 (4.10.2222) → Windows 98 (4.10.1998)"},
        {"service", [](MachineReport& r) { r.service = "Service Pack 2"; }, "サービスパック: A → Service Pack 2"},
        {"service blanks", [](MachineReport& r) { r.service = "A"; }, ""},
        {"ie", [](MachineReport& r) { r.ieRelease = "6.0"; }, "IE: 5.5 → 6.0"},
        {"ie by its version", [](MachineReport& r) { r.ieRelease = "不明"; r.ieVersion = "9.11.9600.18376"; },
         "IE: 5.5 → 11 (9.11.9600.18376)"},
        {"memory", [](MachineReport& r) { r.memoryMB = "32"; }, "メモリー(MB): 64 → 32"},
        {"disk", [](MachineReport& r) { r.drives[1].totalMB = "8191"; }, "D:合計(MB): 4095 → 8191"},
        {"screen", [](MachineReport& r) { r.screen = "800×600"; }, "画面の解像度: 1024×768 → 800×600"},
        {"user", [](MachineReport& r) { r.userName = "tanaka"; }, "ユーザ名: suzuki → tanaka"},
        {"address", [](MachineReport& r) { r.hostAddresses = "192.168.0.9 192.168.0.5"; },
         "IPアドレス: 192.168.0.5 → 192.168.0.5 192.168.0.9"},
        {"adapter", [](MachineReport& r) { r.adapters = "00-00-00-00-00-0B 00-00-00-00-00-01"; },
         "アダプタアドレス: 00-00-00-00-00-0A → 00-00-00-00-00-01 00-00-00-00-00-0B"},
        {"printer", [](MachineReport& r) { r.defaultPrinter = ""; }, "通常使うプリンタ: LP-1 → "},
        {"printers", [](MachineReport& r) { r.printerCount = 3; }, "プリンタ数: 2 → 3"},
        {"free space", [](MachineReport& r) { r.drives[0].freeMB = "1"; }, ""},
        {"adapters listed in another order",
         [](MachineReport& r) { r.adapters = "00-00-00-00-00-0A 00-00-00-00-00-01"; }, ""},
        // A section unticked, or a drive not listed (a CD-ROM without its
        // disc), says nothing about the machine.
        {"printers not collected", [](MachineReport& r) { r.hasPrinters = false; r.printerCount = 0; }, ""},
        {"adapters not collected", [](MachineReport& r) { r.hasAdapters = false; r.adapters.clear(); }, ""},
        {"winsock not collected", [](MachineReport& r) { r.hasWinsock = false; r.hostAddresses.clear(); }, ""},
        {"user not collected", [](MachineReport& r) { r.userName.reset(); }, ""},
        {"drive not listed", [](MachineReport& r) { r.drives.pop_back(); }, ""},
        {"programs not collected", [](MachineReport& r) { r.hasPrograms = false; }, ""},
    };
    for (const auto& c : cases) {
        History h;
        MachineReport before = Report("PC", 20000101), after = Report("PC", 20000102);
        // For this case the earlier report gets the same two addresses in the other order, so that
        // the sets are equal. The std::string makes this a comparison of text; two const char*
        // would be compared as pointers.
        if (c.what == std::string("adapters listed in another order"))
            before.adapters = "00-00-00-00-00-01 00-00-00-00-00-0A";
        c.change(after);
        Add(h, before);
        // A report without collected programs comes with an empty list. Taken at its word that
        // would be two programs removed, so the history has to go by hasPrograms.
        Add(h, after, after.hasPrograms ? std::vector<std::uint32_t>{0, 1} : std::vector<std::uint32_t>{});
        std::vector<std::string> expected;
        if (*c.row)
            expected.push_back(c.row);
        EXPECT_EQ(expected, Items(Changes(h))) << c.what;
        // The count in the figures must agree with the rows written, and a pair exists even where
        // nothing changed.
        EXPECT_EQ(expected.size(), h.FiguresOf("PC").newestChanges) << c.what;
        EXPECT_TRUE(h.FiguresOf("PC").hasPair) << c.what;
    }
}

TEST(History, RowsByComputerThenDateFromTheGivenDate)
{
    History h;
    MachineReport b1 = Report("PC-B", 20000101), b2 = Report("PC-B", 20000105), b3 = Report("PC-B", 20000110);
    MachineReport a1 = Report("PC-A", 20000103), a2 = Report("PC-A", 20000108);
    b2.memoryMB = "96";
    b3.memoryMB = "128";
    a2.userName = "sato";
    // The order mixes both machines and their dates, so the order of the rows below must come from
    // the history itself.
    for (const MachineReport* r : {&b3, &a2, &b1, &a1, &b2})
        Add(h, *r);
    Add(h, Report("PC-C", 20000109));  // one report: nothing to compare
    Rows all = Changes(h);
    // PC-B gives two rows, 64 to 96 and 96 to 128, and PC-A one for its user. PC-C has a single
    // report and gives none.
    ASSERT_EQ(4u, all.size());
    EXPECT_EQ((std::vector<std::string>{"PC-A", "PC-B", "PC-B"}),
              (std::vector<std::string>{all[1][0], all[2][0], all[3][0]}));
    EXPECT_EQ("2000/01/05 09:00:00", all[2][2]);
    EXPECT_EQ("2000/01/10 09:00:00", all[3][2]);
    // The changes of recent days: the pairs whose newer report is that new.
    Rows recent = Changes(h, 20000106000000ull);
    ASSERT_EQ(3u, recent.size());
    EXPECT_EQ("ユーザ名", recent[1][3]);
    // The older report of a pair may lie before the given date: January 5 is still shown as the
    // time compared with, while the pair that ends on January 5 is left out.
    EXPECT_EQ("2000/01/05 09:00:00", recent[2][1]);
    EXPECT_EQ("96", recent[2][4]);

    history::Figures one = h.FiguresOf("PC-C");
    EXPECT_EQ(1u, one.reports);
    EXPECT_FALSE(one.hasPair);
    // Asking for a name that was never added gives zeros and must not create a machine, as the
    // count of three below shows.
    EXPECT_EQ(0u, h.FiguresOf("PC-D").reports);
    EXPECT_EQ(3u, h.machineCount());
    EXPECT_EQ(6u, h.reportCount());
}

TEST(History, ARowTheSinkRefusesStopsTheWriting)
{
    History h;
    MachineReport later = Report("PC", 20000102);
    later.memoryMB = "1";
    later.screen = "640×480";
    Add(h, Report("PC", 20000101));
    Add(h, later);
    int rows = 0;
    // The header is the first row and is accepted; the first change is the second and is refused.
    // A second change is waiting, so going on regardless would bring the count to 3.
    EXPECT_FALSE(h.WriteChanges([&](const History::Row&) { return ++rows < 2; }, kName));
    EXPECT_EQ(2, rows);
}

TEST(History, QuietMachinesAreThoseDaysBehindTheNewestReportOfAll)
{
    History h;
    // 2000 is a leap year: 31 January is 30 days before 1 March.
    Add(h, Report("NEWEST", 20000301));
    Add(h, Report("THIRTY", 20000131));
    Add(h, Report("TWENTY-NINE", 20000201));
    Add(h, Report("OLD", 19991231));
    // The newer of its two reports decides. February 2 is 28 days before March 1, so OLD is not
    // quiet at a limit of 30, though its first report is much older.
    Add(h, Report("OLD", 20000202));
    // Which machines, by the newest report; their days, to today.
    const long today = history::DayNumber(20000310000000ull);
    std::vector<history::QuietMachine> quiet = h.Quiet(30, today);
    ASSERT_EQ(1u, quiet.size());
    EXPECT_EQ("THIRTY", quiet[0].computer);
    // From January 31 it is 30 days to March 1, which makes the machine quiet, and 9 more to March
    // 10, which is the day it is counted to.
    EXPECT_EQ(39, quiet[0].days);
    EXPECT_EQ(20000131090000ull, quiet[0].newest);
    // The limit itself is included: the three are 30, 29 and 28 days behind.
    EXPECT_EQ(3u, h.Quiet(28, today).size());
    EXPECT_EQ(20000301090000ull, h.newest());
    // The time of day does not count, as the last second of January 1 still gives a whole year of
    // 366 days. 1900 was no leap year, although it divides by 4, so the line below expects 365.
    EXPECT_EQ(366, history::DayNumber(20010101000000ull) - history::DayNumber(20000101235959ull));
    EXPECT_EQ(365, history::DayNumber(19010101000000ull) - history::DayNumber(19000101000000ull));
}

TEST(History, ANameWhoseAdapterSetComesBackSoonIsTwoMachines)
{
    const char* const A = "00-00-00-00-00-0A";
    const char* const B = "00-00-00-00-00-0B";
    const char* const C = "00-00-00-00-00-0C";
    const char* const AC = "00-00-00-00-00-0A 00-00-00-00-00-0C";
    struct Seen {
        std::uint64_t day;
        const char* adapters;  // nullptr: not collected
        const char* memory;
    };
    // A name is flagged when a set of addresses gives way to another and comes back soon. From
    // then on reports are compared with the one before of the same set, so in the first case 32
    // and 48 make a row but 64 and 32 do not. Sets that share an address, such as A and AC, are
    // taken as one machine with a card more or less.
    const struct {
        const char* what;
        std::vector<Seen> reports;
        const char* flagged;               // the sets the name shows, empty when not flagged
        std::vector<std::string> changes;  // the rows, in order
        // Counts for the newest report against the one it is compared with. In the first case
        // those are the two of January 10 and 17 with address A, which are alike, so it is 0
        // although the rows show a change.
        unsigned newestChanges;
    } cases[] = {
        {"two machines in the same weeks, each with its own changes",
         {{20000103, A, "64"}, {20000104, B, "32"}, {20000110, A, "64"}, {20000111, B, "48"}, {20000117, A, "64"}},
         "00-00-00-00-00-0A / 00-00-00-00-00-0B",
         {"メモリー(MB): 32 → 48"},
         0},
        {"three machines", {{20000103, A, "64"}, {20000104, B, "64"}, {20000105, C, "64"}, {20000106, A, "128"}},
         "00-00-00-00-00-0A / 00-00-00-00-00-0B / 00-00-00-00-00-0C",
         {"メモリー(MB): 64 → 128"},
         1},
        {"a report without adapters cannot be placed in a flagged name",
         {{20000103, A, "64"}, {20000104, B, "64"}, {20000105, nullptr, "1"}, {20000106, A, "64"}},
         "00-00-00-00-00-0A / 00-00-00-00-00-0B",
         {},
         0},
        {"a card replaced once and kept", {{20000103, A, "64"}, {20000104, B, "64"}, {20000110, B, "64"}}, "",
         {"アダプタアドレス: 00-00-00-00-00-0A → 00-00-00-00-00-0B"}, 0},
        {"a card back from repair after months", {{20000103, A, "64"}, {20000301, B, "64"}, {20000601, A, "64"}}, "",
         {"アダプタアドレス: 00-00-00-00-00-0A → 00-00-00-00-00-0B",
          "アダプタアドレス: 00-00-00-00-00-0B → 00-00-00-00-00-0A"},
         1},
        {"a second card that comes and goes", {{20000103, AC, "64"}, {20000104, A, "64"}, {20000105, AC, "64"}}, "",
         {"アダプタアドレス: 00-00-00-00-00-0A 00-00-00-00-00-0C → 00-00-00-00-00-0A",
          "アダプタアドレス: 00-00-00-00-00-0A → 00-00-00-00-00-0A 00-00-00-00-00-0C"},
         1},
        {"adapters not collected in between", {{20000103, A, "64"}, {20000104, nullptr, "64"}, {20000105, A, "64"}},
         "", {}, 0},
    };
    for (const auto& c : cases) {
        History h;
        for (const Seen& seen : c.reports) {
            MachineReport r = Report("PC", seen.day);
            // A null pointer stands for a section that was not collected. This is not the same as
            // a machine without adapters, and it must not end a run of equal sets.
            r.hasAdapters = seen.adapters != nullptr;
            r.adapters = seen.adapters ? seen.adapters : "";
            r.memoryMB = seen.memory;
            Add(h, r);
        }
        EXPECT_EQ(c.changes, Items(Changes(h))) << c.what;
        history::Figures f = h.FiguresOf("PC");
        EXPECT_EQ(c.flagged, f.sharedAdapters) << c.what;
        EXPECT_EQ(c.newestChanges, f.newestChanges) << c.what;
        // A report that cannot be placed with either machine gives no rows but is still counted.
        EXPECT_EQ(c.reports.size(), f.reports) << c.what;
        auto shared = h.SharedNames();
        EXPECT_EQ(*c.flagged ? 1u : 0u, shared.size()) << c.what;
        if (!shared.empty()) {
            EXPECT_EQ((std::pair<std::string, std::string>("PC", c.flagged)), shared[0]) << c.what;
        }
    }
}

TEST(History, TheWindowOfTwoMachinesIsAParameter)
{
    // The first address comes back 19 days after it was last seen, which is outside a window of 7
    // days and inside one of 42.
    History narrow(7), wide(42);
    for (History* h : {&narrow, &wide}) {
        for (auto seen : {std::pair<std::uint64_t, const char*>{20000101, "00-00-00-00-00-0A"},
                          {20000105, "00-00-00-00-00-0B"},
                          {20000120, "00-00-00-00-00-0A"}}) {
            MachineReport r = Report("PC", seen.first);
            r.adapters = seen.second;
            Add(*h, r);
        }
    }
    EXPECT_EQ("", narrow.FiguresOf("PC").sharedAdapters);
    // The header and two rows, one for each change of address. In the wide window the name is
    // flagged and the two reports of the same address are alike, so the header stands alone.
    EXPECT_EQ(3u, Changes(narrow).size());
    EXPECT_EQ("00-00-00-00-00-0A / 00-00-00-00-00-0B", wide.FiguresOf("PC").sharedAdapters);
    EXPECT_EQ(1u, Changes(wide).size());
}

TEST(History, FromReportKeepsWhatTheReportHolds)
{
    MachineReport r;
    r.identity = "pc-host";  // no computer name: the host name stands for it
    r.dateKey = 20000101000000ull;
    r.version = "4.0.1381";
    r.drives = {{'C', "", "5"}, {'E', "100", "5"}};
    history::Snapshot s = history::FromReport(r, {7, 3, 7, 1});
    // Without a kind the Windows item is the bare version. Drive C has no total and gives no item,
    // and items the report lacks are left out instead of being listed as empty.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"Windows", "4.0.1381"}, {"E:合計(MB)", "100"}}),
              s.items);
    // The ids are sorted and the second 7 is dropped, so that two reports can be compared whatever
    // order their programs came in.
    EXPECT_EQ((std::vector<std::uint32_t>{1, 3, 7}), s.programs);
    // The flag follows the report, even though ids were passed.
    EXPECT_FALSE(s.hasPrograms);
    EXPECT_EQ("pc-host", s.computer);
    r.computerName = "PC";
    r.identity.clear();
    r.osKind = "WindowsNT";
    s = history::FromReport(r, {});
    EXPECT_EQ("PC", s.computer);
    // Once the kind is known, the item names the system and puts the version behind it in
    // brackets.
    EXPECT_EQ((std::pair<std::string, std::string>("Windows", "Windows NT 4.0 (4.0.1381)")), s.items.at(0));
    EXPECT_EQ("2000/01/01 00:00:00", history::DateText(s.dateKey));
    EXPECT_EQ("1999/12/31 23:59:59", history::DateText(19991231235959ull));
}

// One snapshot serves report after report (the table's): it then holds
// what a fresh one of the same report holds, whatever the one before held.
TEST(History, ASnapshotFilledAgainHoldsOnlyTheNewReport)
{
    MachineReport full = Report("PC", 20000101);
    full.drives.push_back({'E', "100", "5"});
    MachineReport bare;
    bare.computerName = "PC-2";
    bare.dateKey = 20000102000000ull;
    bare.hasPrograms = true;
    // Only this report has a source, so the full one that follows must clear it again. It also has
    // none of the full report's items, which would show any left behind.
    bare.source = "b.txt";
    history::Snapshot reused;
    // Full, bare and full again makes the snapshot shrink and then grow.
    for (const MachineReport* r : {&full, &bare, &full}) {
        history::FromReport(*r, {4, 2, 2}, &reused);
        history::Snapshot fresh = history::FromReport(*r, {4, 2, 2});
        EXPECT_EQ(fresh.items, reused.items) << *r->computerName;
        EXPECT_EQ(fresh.programs, reused.programs);
        EXPECT_EQ(fresh.computer, reused.computer);
        EXPECT_EQ(fresh.source, reused.source);
        EXPECT_EQ(fresh.hasPrograms, reused.hasPrograms);
        EXPECT_EQ(fresh.dateKey, reused.dateKey);
    }
}

// The addresses are split at blanks, where several in a row or one at either end make no empty
// address. "b  a b" gives "a b".
TEST(History, AnAddressSetIsSortedAndHoldsEachOnce)
{
    const struct {
        const char* joined;
        const char* set;
    } cases[] = {
        {"", ""},
        {"10.0.0.1", "10.0.0.1"},
        {"10.0.0.2 10.0.0.1", "10.0.0.1 10.0.0.2"},
        {"b  a b", "a b"},
        {" a", "a"},
        {"a ", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.set, values::SortedAddresses(c.joined)) << "[" << c.joined << "]";
}

TEST(History, OneReportPerSurveyTime)
{
    // Between two reports of other days, two at one time read in either
    // order: a copy counts once; of two that differ, the one added later
    // stands and both are named.
    MachineReport a = Report("PC", 20000110), copy = a, b = Report("pc", 20000110);
    // The copy was made before the sources were set, so a and copy differ only in where they were
    // read.
    a.source = "a.txt";
    a.line = 1;
    copy.source = "copy.txt";
    copy.line = 9;
    b.source = "b.txt";
    b.line = 40;
    b.memoryMB = "128";
    // In each case the reports of one time lie between two others with 64 MB. If b stands, its 128
    // gives two rows, up and down again; if a stands, there are none. In the last case a repeats
    // the copy that has replaced b, so it counts as the same and no second pair is named.
    const struct {
        std::vector<const MachineReport*> order;
        std::vector<history::Added> added;
        std::vector<std::string> changes;
        const char* named;  // the pair named, "" for none
    } cases[] = {
        {{&a, &copy}, {history::Added::New, history::Added::Same}, {}, ""},
        {{&a, &b}, {history::Added::New, history::Added::Replaced},
         {"メモリー(MB): 64 → 128", "メモリー(MB): 128 → 64"}, "pc a.txt:1 b.txt:40"},
        {{&b, &a}, {history::Added::New, history::Added::Replaced}, {}, "PC b.txt:40 a.txt:1"},
        {{&b, &copy, &a}, {history::Added::New, history::Added::Replaced, history::Added::Same}, {},
         "PC b.txt:40 copy.txt:9"},
    };
    for (const auto& c : cases) {
        History h;
        Add(h, Report("PC", 20000101));
        Add(h, Report("PC", 20000120));
        std::vector<history::Added> added;
        for (const MachineReport* r : c.order)
            added.push_back(h.Add("PC", history::FromReport(*r, {0, 1})));
        EXPECT_EQ(c.added, added) << c.named;
        EXPECT_EQ(c.changes, Items(Changes(h))) << c.named;
        // The two surrounding reports and one for the shared time, however many were read for it.
        EXPECT_EQ(3u, h.FiguresOf("PC").reports) << c.named;
        EXPECT_EQ(3u, h.reportCount()) << c.named;
        std::string named;
        for (const history::SameTime& s : h.SameTimes())
            named += s.computer + " " + s.earlier + ":" + std::to_string(s.earlierLine) + " " + s.later + ":" +
                     std::to_string(s.laterLine);
        // The pairs are joined without a separator, so a pair too many would make the text differ.
        EXPECT_EQ(c.named, named);
    }
    // Of one time, the report added last names the machine when it is the newest.
    History h;
    Add(h, a);
    Add(h, b);
    // A limit of 0 lets in the newest machine itself, which makes this a short way to ask for the
    // name it goes by.
    EXPECT_EQ("pc", h.Quiet(0, 0).at(0).computer);
}

TEST(History, AReportDatedAheadOfTheRunIsKeptButNeverTheNewest)
{
    // The date is fixed, so the cases do not depend on the day the tests are run.
    const long today = history::DayNumber(20270103000000ull);
    // The line runs between January 4 and 5: the last second of tomorrow is still accepted, and
    // the first of the day after is ahead.
    const struct {
        std::uint64_t dateKey;
        bool ahead;  // more than a day after today
    } cases[] = {
        {20380119031408ull, true},   // past the 32-bit time's end
        {29990615120000ull, true},
        {99991231235959ull, true},   // the last date a report can carry
        {20270104235959ull, false},  // tomorrow: a clock a little fast, or another time zone
        {20270105000000ull, true},   // the day after tomorrow
        {20270103090000ull, false},  // today
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(history::DateText(c.dateKey));
        EXPECT_EQ(c.ahead, history::DatedAhead(c.dateKey, today));
        History h;
        // The history is told the day before any report is added.
        h.SetToday(today);
        // Nine machines surveyed in the last days, and one long quiet.
        for (int i = 1; i <= 9; ++i)
            Add(h, Report(("pc-" + std::to_string(i)).c_str(), 20261224 + i));
        Add(h, Report("OLD", 20261101));
        // PC-1 surveyed again at the date, read between its two others;
        // CLOCK only at the date.
        MachineReport grown = Report("pc-1", 20270102), atDate = Report("PC-1", 0);
        grown.memoryMB = "96";
        atDate.dateKey = c.dateKey;
        atDate.memoryMB = "128";
        // Added before the report of January 2 though it is dated after it in each case, so the
        // order of the rows cannot come from the reading order.
        Add(h, atDate);
        Add(h, grown);
        MachineReport clock = Report("CLOCK", 0);
        clock.dateKey = c.dateKey;
        Add(h, clock);

        // The history keeps it: changes.csv shows its pair, as any other.
        EXPECT_EQ((std::vector<std::string>{"メモリー(MB): 64 → 96", "メモリー(MB): 96 → 128"}), Items(Changes(h)));
        EXPECT_EQ(3u, h.FiguresOf("PC-1").reports);
        // Dated ahead, it is the newest of nothing: the quiet rule counts
        // from the newest report of now, and PC-1 is as its report of now.
        std::uint64_t newest = c.ahead ? 20270102090000ull : c.dateKey;
        // If a date ahead counted here, the quiet machines would be measured from it, and with a
        // date such as 2038 all the others would be far behind.
        EXPECT_EQ(newest, h.newest());
        history::Figures one = h.FiguresOf("PC-1");
        EXPECT_EQ(c.ahead ? 20270102090000ull : c.dateKey, one.newest);
        EXPECT_TRUE(one.hasPair);
        // One change either way, but of different pairs: from 64 to 96 when the last report is
        // ahead, from 96 to 128 when it is not.
        EXPECT_EQ(1u, one.newestChanges);
        EXPECT_EQ(c.ahead ? "pc-1" : "PC-1", Changes(h).at(1).at(0)) << "named as its newest report";
        // With nothing else to go by, a report dated ahead does serve as the newest of its own
        // machine, though not of the whole history.
        EXPECT_EQ(c.dateKey, h.FiguresOf("CLOCK").newest) << "a machine of no other report";
        std::vector<history::QuietMachine> quiet = h.Quiet(30, today);
        ASSERT_EQ(1u, quiet.size());
        EXPECT_EQ("OLD", quiet[0].computer);
        // From November 1 it is 30 days to December 1, 31 more to January 1 and 2 more to today.
        EXPECT_EQ(63, quiet[0].days);
    }
}
