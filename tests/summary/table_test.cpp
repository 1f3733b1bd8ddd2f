// The table of machines and programs: the newest sound report of each
// machine, who it is, its columns, and the program counts.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "site/Site.h"
#include "store/SummaryTable.h"

using namespace zkrsum;

namespace {

using Rows = std::vector<SummaryTable::Row>;

// Builds a report that counts as having its programs collected, even with an empty list, so its
// program count is "0" and not empty. The date text is just the digits of the key and the file
// name joins name and key, so tests can tell reports apart by either: "PC-1" with key 5 becomes
// PC-1-5.txt. Drives, printers and adapters stay at their defaults for a test to fill in.
MachineReport Report(const char* name, std::uint64_t dateKey, std::vector<std::string> programs = {})
{
    MachineReport r;
    // A null name means a report without a computer name. It has to be tested before it reaches a
    // std::string, which must not be built from null; the file name then starts with "none".
    if (name)
        r.computerName = name;
    r.dateKey = dateKey;
    r.date = std::to_string(dateKey);
    r.source = std::string(name ? name : "none") + "-" + std::to_string(dateKey) + ".txt";
    r.hasPrograms = true;
    r.programs = std::move(programs);
    return r;
}

// Gathers what the table writes, header included: row 0 holds the column names and machine number
// n is rows[n]. That is why the sizes the tests expect are one more than the number of machines.
Rows Machines(const SummaryTable& table)
{
    Rows rows;
    table.WriteMachines([&](const SummaryTable::Row& row) { rows.push_back(row); return true; });
    return rows;
}

Rows Programs(const SummaryTable& table)
{
    Rows rows;
    table.WritePrograms([&](const SummaryTable::Row& row) { rows.push_back(row); return true; });
    return rows;
}

Rows Installed(const SummaryTable& table)
{
    Rows rows;
    table.WriteInstalled([&](const SummaryTable::Row& row) { rows.push_back(row); return true; });
    return rows;
}

Rows Changes(const SummaryTable& table)
{
    Rows rows;
    table.WriteChanges([&](const SummaryTable::Row& row) { rows.push_back(row); return true; });
    return rows;
}

// The cell of a row under the header's column name.
std::string Cell(const Rows& rows, size_t row, const std::string& column)
{
    // Looks the column up by its header text, so tests keep working when columns are added or
    // moved. The rows must hold at least the header, since rows[0] is not checked; a row number
    // out of range, or a row shorter than the header, throws from at().
    for (size_t i = 0; i < rows[0].size(); ++i)
        if (rows[0][i] == column)
            return rows.at(row).at(i);
    // ADD_FAILURE is used because the fatal gtest macros can't stand in a function that returns a
    // value. The test is marked failed here, so a later comparison with the empty string can't
    // hide a misspelt column.
    ADD_FAILURE() << "no column " << column;
    return std::string();
}

// The distinct cells of a table's column, without its header.
std::set<std::string> Column(const Rows& rows, const std::string& column)
{
    // A set drops order and repeats, so a test that cares how many rows there are must also check
    // the size.
    std::set<std::string> cells;
    for (size_t i = 1; i < rows.size(); ++i)
        cells.insert(Cell(rows, i, column));
    return cells;
}

const page::Table& PageTable(const page::Page& page, const std::string& caption)
{
    // The result is a reference into the caller's page, which must be a named object that outlives
    // it; passing a temporary page would leave it dangling.
    for (const page::Section& s : page.sections)
        for (const page::Table& t : s.tables)
            if (t.caption == caption)
                return t;
    ADD_FAILURE() << "no table " << caption;
    // Something must be returned after the failure is recorded, so it is the first table of the
    // first section; at() throws if the page has none.
    return page.sections.at(0).tables.at(0);
}

// A table's texts, without their links.
std::vector<std::vector<std::string>> Texts(const page::Table& table)
{
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : table.rows) {
        rows.emplace_back();
        for (const page::Cell& cell : row)
            rows.back().push_back(cell.text);
    }
    return rows;
}

}  // namespace

TEST(SummaryTable, NewestReportOfEachComputer)
{
    SummaryTable table;
    // Read in this order; names compare without regard to ASCII case.
    table.Add(Report("PC-1", 20000102000000ull, {"old"}));
    // The middle read is the newest, so neither "first read wins" nor "last read wins" would pass.
    // The row then shows the spelling of this report, pc-1.
    table.Add(Report("pc-1", 20000103000000ull, {"new"}));
    table.Add(Report("PC-1", 20000101000000ull, {"older"}));
    table.Add(Report("PC-2", 20000101000000ull, {"first"}));
    table.Add(Report("PC-2", 20000101000000ull, {"same time, read later"}));
    EXPECT_EQ(2u, table.machineCount());
    // The two older reports of PC-1 are its history; PC-2's first is replaced.
    EXPECT_EQ(2, table.superseded());
    // Two reports of PC-2 at one time are kept apart from history: they add one to SameTimes and
    // nothing to superseded, which stays at the two older reports of PC-1.
    EXPECT_EQ(1u, table.changes().SameTimes().size());
    Rows rows = Machines(table);
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ("pc-1", Cell(rows, 1, "コンピュータ名"));
    EXPECT_EQ("pc-1-20000103000000.txt", Cell(rows, 1, "レポートファイル"));
    // Both reports of PC-2 get the same file name from Report, so this line can't tell which one
    // won. The program name checked at the end does: the one read later.
    EXPECT_EQ("PC-2-20000101000000.txt", Cell(rows, 2, "レポートファイル"));
    // The programs of superseded reports are gone.
    Rows programs = Programs(table);
    ASSERT_EQ(3u, programs.size());
    EXPECT_EQ((SummaryTable::Row{"new", "1"}), programs[1]);
    EXPECT_EQ((SummaryTable::Row{"same time, read later", "1"}), programs[2]);
}

TEST(SummaryTable, ACutOrDoubtfulReportNeverReplacesASoundOne)
{
    SummaryTable table;
    // The order matters: a newer cut report is read before the sound one and a newer doubtful one
    // after it. The sound report thus has to displace a later date and then withstand one.
    MachineReport cut = Report("PC-1", 20000105000000ull);
    cut.complete = false;
    MachineReport doubtful = Report("PC-1", 20000106000000ull);
    doubtful.doubtful = true;
    table.Add(std::move(cut));
    table.Add(Report("PC-1", 20000101000000ull, {"licensed"}));
    table.Add(std::move(doubtful));
    // A machine with cut reports only: the newest of them, marked.
    MachineReport onlyCut = Report("PC-2", 20000102000000ull, {"x"});
    onlyCut.complete = false;
    MachineReport olderCut = Report("PC-2", 20000101000000ull);
    olderCut.complete = false;
    // The newer cut report goes in first, so the older one that follows must not replace it. Among
    // cut reports the date decides.
    table.Add(std::move(onlyCut));
    table.Add(std::move(olderCut));
    Rows rows = Machines(table);
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ("PC-1-20000101000000.txt", Cell(rows, 1, "レポートファイル"));
    EXPECT_EQ("○", Cell(rows, 1, "完全"));
    EXPECT_EQ("1", Cell(rows, 1, "インストール済みプログラム数"));
    EXPECT_EQ("PC-2-20000102000000.txt", Cell(rows, 2, "レポートファイル"));
    EXPECT_EQ("×", Cell(rows, 2, "完全"));
    // A cut report that stands for its machine still gives its programs to this table. The date is
    // that of the chosen report, so PC-1 shows the 1st and not the 5th or 6th.
    EXPECT_EQ((Rows{{"コンピュータ", "プログラム名", "調査日時"},
                    {"PC-1", "licensed", "20000101000000"},
                    {"PC-2", "x", "20000102000000"}}),
              Installed(table));
}

TEST(SummaryTable, AMachineWithoutItsComputerNameIsItsHostAdapterOrFile)
{
    SummaryTable table;
    // Two machines, one of them surveyed twice, none with its computer name.
    MachineReport host = Report(nullptr, 1);
    host.hostName = "pc-a";  // of the WinSock section, as a report gives it
    host.hasWinsock = true;
    MachineReport again = Report(nullptr, 2);
    again.hostName = "PC-A";
    again.hasWinsock = true;
    // This report has a host name and an adapter address. It still joins the machine pc-a, which
    // shows that the host name is preferred to the address and that host names ignore case.
    again.adapters = "00-00-00-00-00-01";
    MachineReport adapter = Report(nullptr, 1);
    adapter.adapters = "00-40-05-1A-2B-FF 00-00-4C-4F-4F-50";
    // Shares only the first of the two addresses above, and that is enough to be the same machine:
    // the first address in the list identifies it.
    MachineReport sameAdapter = Report(nullptr, 3);
    sameAdapter.adapters = "00-40-05-1A-2B-FF";
    MachineReport file = Report(nullptr, 1);
    // The folder and the extension, here in capitals, are dropped, which leaves PC-Z as the name.
    IdentifyByFile(file, "C:\\share\\PC-Z.TXT");
    for (MachineReport* r : {&host, &again, &adapter, &sameAdapter, &file})
        table.Add(std::move(*r));
    table.Add(Report(nullptr, 1));
    // Five reports make three identified machines: two by host name, two by adapter and one by
    // file. The sixth names nothing and still counts as a machine of its own, hence the added one.
    EXPECT_EQ(3u + 1u, table.machineCount());
    EXPECT_EQ(1, table.unidentified());
    Rows rows = Machines(table);
    ASSERT_EQ(5u, rows.size());
    EXPECT_EQ("コンピュータ", rows[0][0]);
    // Rows are sorted by the text that stands for the machine, whatever kind of identifier it is,
    // and the unidentified one comes last. The date column proves the merging: 3 and 2 are the
    // newer keys of the two pairs.
    const struct {
        size_t row;
        const char* how;
        const char* computer;  // what stands for the machine in every table
        const char* date;
    } cases[] = {
        {1, "アダプタアドレス", "00-40-05-1A-2B-FF", "3"},
        {2, "ホスト名", "PC-A", "2"},
        {3, "ファイル名", "PC-Z", "1"},
        {4, "", "", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.how, Cell(rows, c.row, "識別")) << c.row;
        EXPECT_EQ(c.computer, Cell(rows, c.row, "コンピュータ")) << c.row;
        EXPECT_EQ(c.date, Cell(rows, c.row, "調査日時")) << c.row;
        EXPECT_EQ("", Cell(rows, c.row, "コンピュータ名")) << "as the report says it";
    }
    EXPECT_EQ("PC-A", Cell(rows, 2, "ホスト名"));
    // A computer name and a host name are one machine's names.
    table.Add(Report("pc-a", 5));
    // The count stays at 4 because pc-a joins the machine known so far by its host name PC-A. Its
    // row keeps its place, but is now identified by the computer name.
    EXPECT_EQ(4u, table.machineCount());
    EXPECT_EQ("コンピュータ名", Cell(Machines(table), 2, "識別"));
}

TEST(SummaryTable, TodaysNamesOfWindowsAndIe)
{
    // The reported kind alone is not enough: 4.90 under Windows98 is Me, and 5.1 under Windows2000
    // is XP. The version alone isn't either, since 4.0.950 with an unknown kind stays a bare
    // version. With major version 10 the build decides, 21999 being the last value tried for
    // Windows 10 and 22000 the first for Windows 11. A version with no known name is shown as it
    // is.
    const struct {
        const char* kind;
        const char* version;
        const char* windows;
    } windows[] = {
        {"Windows95", "4.0.950", "Windows 95"},
        {"Windows98", "4.10.2222", "Windows 98"},
        {"Windows98", "4.90.3000", "Windows Me"},
        {"WindowsNT", "3.51.1057", "Windows NT 3.51"},
        {"WindowsNT", "4.0.1381", "Windows NT 4.0"},
        {"Windows2000", "5.0.2195", "Windows 2000"},
        {"Windows2000", "5.1.2600", "Windows XP"},
        {"Windows2000", "5.2.3790", "Windows XP x64 / Server 2003"},
        {"Windows2000", "6.0.6002", "Windows Vista"},
        {"Windows2000", "6.1.7601", "Windows 7"},
        {"Windows2000", "6.2.9200", "Windows 8"},
        {"Windows2000", "6.3.9600", "Windows 8.1"},
        {"Windows2000", "10.0.18362", "Windows 10"},
        {"Windows2000", "10.0.21999", "Windows 10"},
        {"Windows2000", "10.0.22000", "Windows 11"},
        {"Windows2000", "10.0.26100", "Windows 11"},
        {"Windows2000", "12.0.30000", "12.0.30000"},
        {"不明", "4.0.950", "4.0.950"},
    };
    for (const auto& w : windows) {
        SummaryTable table;
        MachineReport r = Report("PC", 1);
        r.osKind = w.kind;
        r.version = w.version;
        // The blanks around the text must be trimmed in the table, while those between its words
        // stay.
        r.service = "  Service Pack 6a ";
        table.Add(std::move(r));
        Rows rows = Machines(table);
        EXPECT_EQ(w.windows, Cell(rows, 1, "Windows")) << w.version;
        EXPECT_EQ(w.kind, Cell(rows, 1, "OSの種類")) << "as the report says it";
        EXPECT_EQ("Service Pack 6a", Cell(rows, 1, "サービス情報"));
    }
    // A release the report names is kept as it is. Only an unknown one is worked out from the
    // version: 9.11 gives 11 and 9.10 gives 10, because the real number is in the second part
    // there, while 9.0 gives 9 and 5.50 gives 5.5. An empty or unreadable version leaves it
    // unknown.
    const struct {
        const char* release;
        const char* version;
        const char* ie;
    } ies[] = {
        {"5a", "5.00.2314.1003", "5a"},
        {"不明", "9.11.9600.18376", "11 (9.11.9600.18376)"},
        {"不明", "9.10.9200.16384", "10 (9.10.9200.16384)"},
        {"不明", "9.0.8112.16421", "9 (9.0.8112.16421)"},
        {"不明", "6.0.2900.2180", "6 (6.0.2900.2180)"},
        {"不明", "5.50.4134.0100", "5.5 (5.50.4134.0100)"},
        {"不明", "", "不明"},
        {"不明", "x", "不明"},
    };
    for (const auto& ie : ies) {
        SummaryTable table;
        MachineReport r = Report("PC", 1);
        r.ieRelease = ie.release;
        r.ieVersion = ie.version;
        table.Add(std::move(r));
        EXPECT_EQ(ie.ie, Cell(Machines(table), 1, "IEバージョン")) << ie.version;
    }
}

TEST(SummaryTable, DaysSinceTheSurvey)
{
    SummaryTable table;
    // Today is set by hand so that the results don't depend on the clock of the machine running
    // the test.
    table.SetToday(2001, 3, 1);
    // Only one second lies between this report and today's midnight, yet the answer is 1: calendar
    // days are counted, not spans of 24 hours.
    table.Add(Report("A", 20010228235959ull));
    table.Add(Report("B", 20000301000000ull));  // a leap year's February lies between
    table.Add(Report("C", 0));                  // no readable date
    Rows rows = Machines(table);
    // From 1 March 2000 to 1 March 2001 is 365 days. The key 0 gives an empty cell, not a count
    // from some made-up date.
    EXPECT_EQ("1", Cell(rows, 1, "最終調査からの日数"));
    EXPECT_EQ("365", Cell(rows, 2, "最終調査からの日数"));
    EXPECT_EQ("", Cell(rows, 3, "最終調査からの日数"));
}

TEST(SummaryTable, ReportsOfNoKnownMachineEachGetARow)
{
    SummaryTable table;
    table.Add(Report(nullptr, 2, {"A"}));
    table.Add(Report("ZZ", 1, {"A"}));
    table.Add(Report(nullptr, 1, {"A"}));
    // Reports that name no machine are not merged with each other, since nothing shows they are of
    // one machine. They come after the named ones, here in the order they were read.
    EXPECT_EQ(2, table.unidentified());
    Rows rows = Machines(table);
    ASSERT_EQ(4u, rows.size());
    EXPECT_EQ("ZZ", Cell(rows, 1, "コンピュータ名"));
    EXPECT_EQ("none-2.txt", Cell(rows, 2, "レポートファイル"));
    EXPECT_EQ("none-1.txt", Cell(rows, 3, "レポートファイル"));
    // Each unidentified report counts as a computer of its own, so program A has three: ZZ and the
    // two without a name.
    EXPECT_EQ((SummaryTable::Row{"A", "3"}), Programs(table)[1]);
}

TEST(SummaryTable, DriveColumnsForEveryLetterOfAnyReport)
{
    SummaryTable table;
    MachineReport a = Report("A", 1);
    a.hasDrives = true;
    // Drive E has a size of zero, which must be shown as "0". A drive the machine doesn't have is
    // an empty cell, so the two can be told apart.
    a.drives = {{'C', "2047", "1047"}, {'E', "0", "0"}};
    MachineReport b = Report("B", 1);
    b.hasDrives = true;
    b.drives = {{'D', "9000", "10"}};
    table.Add(std::move(a));
    table.Add(std::move(b));
    table.Add(Report("C", 1));
    Rows rows = Machines(table);
    const SummaryTable::Row& header = rows[0];
    auto c = std::find(header.begin(), header.end(), "C:合計(MB)");
    // Must stop the test if the column is missing, because the lines below read before and after
    // this position.
    ASSERT_NE(header.end(), c);
    // The letters come from the reports together: C and E from A, D from B. They are sorted, with
    // total before free for each, which makes six columns between the memory and the default
    // printer.
    EXPECT_EQ((SummaryTable::Row{"C:合計(MB)", "C:空き(MB)", "D:合計(MB)", "D:空き(MB)", "E:合計(MB)",
                                 "E:空き(MB)"}),
              SummaryTable::Row(c, c + 6));
    EXPECT_EQ("メモリー(MB)", *(c - 1));
    EXPECT_EQ("通常使うプリンタ", *(c + 6));
    const struct {
        size_t row;
        const char* column;
        const char* value;
    } cells[] = {
        {1, "C:合計(MB)", "2047"}, {1, "C:空き(MB)", "1047"}, {1, "D:合計(MB)", ""}, {1, "E:空き(MB)", "0"},
        {2, "D:合計(MB)", "9000"}, {2, "C:合計(MB)", ""},     {3, "D:空き(MB)", ""},
    };
    for (const auto& cell : cells)
        EXPECT_EQ(cell.value, Cell(rows, cell.row, cell.column)) << cell.row << " " << cell.column;
}

TEST(SummaryTable, NotCollectedIsEmptyAndNothingFoundIsZero)
{
    SummaryTable table;
    MachineReport none = Report("NONE", 1);
    // Report marks the programs as collected, so this has to be undone to stand for a section that
    // was not collected.
    none.hasPrograms = false;
    MachineReport zero = Report("ZERO", 1);
    zero.hasPrinters = true;
    zero.hasAdapters = true;
    table.Add(std::move(none));
    table.Add(std::move(zero));
    Rows rows = Machines(table);
    for (const char* column : {"通常使うプリンタ", "プリンタ数", "IPアドレス", "アダプタアドレス",
                               "インストール済みプログラム数", "OSの種類", "メモリー(MB)"})
        EXPECT_EQ("", Cell(rows, 1, column)) << column;
    // Printers were collected and none found, so the count is "0"; the default printer stays empty
    // because it is a name and not a number.
    EXPECT_EQ("0", Cell(rows, 2, "プリンタ数"));
    EXPECT_EQ("0", Cell(rows, 2, "インストール済みプログラム数"));
    EXPECT_EQ("", Cell(rows, 2, "通常使うプリンタ"));
}

TEST(SummaryTable, ProgramsCountComputersNotListings)
{
    SummaryTable table;
    // Registered under both roots on NT: listed twice, one computer.
    table.Add(Report("PC-B", 1, {"Office", "Office", "一太郎"}));
    table.Add(Report("PC-A", 1, {"Office", "007 Agent"}));
    table.Add(Report("PC-C", 1, {"office"}));
    Rows machines = Machines(table);
    EXPECT_EQ("PC-A", Cell(machines, 1, "コンピュータ名"));
    EXPECT_EQ("2", Cell(machines, 1, "インストール済みプログラム数"));
    EXPECT_EQ("2", Cell(machines, 2, "インストール済みプログラム数"));
    Rows programs = Programs(table);
    // The header and four names. Office counts two computers, PC-A and PC-B, although it is listed
    // three times in their reports.
    ASSERT_EQ(5u, programs.size());
    EXPECT_EQ((SummaryTable::Row{"プログラム名", "コンピュータ数"}), programs[0]);
    // Names differing in case are different display names.
    std::map<std::string, SummaryTable::Row> byName;
    // Looked up by name, so that this part doesn't depend on how Office and office are ordered;
    // the list of pairs below does fix that order.
    for (size_t i = 1; i < programs.size(); ++i)
        byName[programs[i][0]] = programs[i];
    EXPECT_EQ((SummaryTable::Row{"Office", "2"}), byName["Office"]);
    EXPECT_EQ((SummaryTable::Row{"office", "1"}), byName["office"]);
    EXPECT_EQ((SummaryTable::Row{"007 Agent", "1"}), byName["007 Agent"]);
    EXPECT_EQ("007 Agent", programs[1][0]);
    EXPECT_EQ("一太郎", programs[4][0]);
    // One row per computer and program, in the order of both tables.
    Rows installed = Installed(table);
    std::vector<std::string> pairs;
    for (size_t i = 1; i < installed.size(); ++i)
        pairs.push_back(installed[i][0] + "/" + installed[i][1]);
    EXPECT_EQ((std::vector<std::string>{"PC-A/007 Agent", "PC-A/Office", "PC-B/Office", "PC-B/一太郎", "PC-C/office"}),
              pairs);
}

TEST(SummaryTable, OneIdentifierNamesTheMachineInEveryTable)
{
    SummaryTable table;
    table.SetToday(2000, 3, 1);
    // Each machine surveyed twice, its memory grown between, the newer
    // report read first: one row of changes.csv each.
    const struct {
        const char* computer;  // what every table calls it
        void (*name)(MachineReport&, bool newer);
    } machines[] = {
        {"pc-name", [](MachineReport& r, bool newer) { r.computerName = newer ? "pc-name" : "PC-NAME"; }},
        {"host-a", [](MachineReport& r, bool) { r.hostName = "host-a"; }},
        {"02-00-5E-10-00-05",
         [](MachineReport& r, bool) {
             r.hasAdapters = true;
             r.adapters = "02-00-5E-10-00-05 02-00-5E-10-00-06";
         }},
        {"SHIRYO-10",
         [](MachineReport& r, bool newer) { IdentifyByFile(r, newer ? "C:\\b\\SHIRYO-10.txt" : "C:\\a\\SHIRYO-10.TXT"); }},
    };
    std::set<std::string> all, changed;
    for (const auto& m : machines) {
        for (bool newer : {true, false}) {
            MachineReport r = Report(nullptr, newer ? 20000201090000ull : 20000101090000ull, {"Office"});
            r.date = newer ? "2000/02/01 09:00:00" : "2000/01/01 09:00:00";
            r.memoryMB = newer ? "128" : "64";
            m.name(r, newer);
            table.Add(std::move(r));
        }
        all.insert(m.computer);
        changed.insert(m.computer);
    }
    // Quiet: 62 days before the newest report, 91 before today.
    MachineReport quiet = Report(nullptr, 19991201090000ull, {"Office"});
    // A single report, so there is nothing to compare it with: this machine is in the set of all
    // machines but not in the set of changed ones.
    quiet.hostName = "quiet-host";
    table.Add(std::move(quiet));
    all.insert("quiet-host");

    Rows rows = Machines(table), changes = Changes(table);
    EXPECT_EQ(all, Column(rows, "コンピュータ"));
    EXPECT_EQ(all, Column(Installed(table), "コンピュータ"));
    EXPECT_EQ("コンピュータ", changes[0][0]);
    EXPECT_EQ(changed, Column(changes, "コンピュータ"));
    // The set above would hide repeated rows, so the count is checked as well: one memory change
    // from 64 to 128 for each of the four machines.
    EXPECT_EQ(4u, changes.size() - 1);

    // The quiet limit of 30 days is measured from the newest report, 1 February 2000, while the
    // days shown in the table run to today, 1 March.
    page::Page page = site::Site::Make(table, 30, page::Naming())->Overview("t");
    const page::Table& quietTable = PageTable(page, "最新のレポートより 30 日以上前からレポートのないコンピュータ");
    EXPECT_EQ((std::vector<std::string>{"コンピュータ", "最新の調査日時", "最終調査からの日数"}), quietTable.header);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"quiet-host", "1999/12/01 09:00:00", "91"}}), Texts(quietTable));
    EXPECT_EQ("コンピュータ", PageTable(page, "名前の重複の疑い").header.at(0));
    EXPECT_EQ("コンピュータ", PageTable(page, "最新のレポートまでの 30 日間の変更").header.at(0));
    // From 1 February to 1 March 2000 is 29 days, as that February has 29.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(Cell(rows, i, "コンピュータ") == "quiet-host" ? "91" : "29", Cell(rows, i, "最終調査からの日数"));
    // The days of the chart count to today too: the newest reports are 29 days old.
    const page::Chart* days = nullptr;
    for (const page::Section& s : page.sections)
        for (const page::Chart& chart : s.charts)
            if (chart.title == "最終調査から今日までの日数")
                days = &chart;
    // The pointer stays null if no chart has the title, so this must stop the test before the bars
    // are read.
    ASSERT_NE(nullptr, days);
    ASSERT_EQ(3u, days->bars.size());
    // The four machines at 29 days fall in the second bar and the quiet one at 91 days in the
    // third.
    EXPECT_EQ((std::vector<std::uint64_t>{0, 4, 1}),
              (std::vector<std::uint64_t>{days->bars[0].count, days->bars[1].count, days->bars[2].count}));
}

TEST(SummaryTable, ReportsOfOneMachineAtOneTime)
{
    const struct {
        const char* order;  // a and b differ, a's copy equals a
        const char* row;    // the file of the row: the one read last
        std::vector<std::string> installed;
        const char* earlier;  // the pair the history names: file:line
        const char* later;
    } cases[] = {
        {"a copy b", "b.txt", {"b"}, "copy.txt:1", "b.txt:40"},
        {"b a copy", "copy.txt", {"a"}, "b.txt:40", "a.txt:1"},
    };
    for (const auto& c : cases) {
        SummaryTable table;
        MachineReport a = Report("PC", 20000101000000ull, {"a"}), b = Report("PC", 20000101000000ull, {"b"});
        a.source = "a.txt";
        a.line = 1;
        b.source = "b.txt";
        b.line = 40;
        MachineReport copy = a;
        copy.source = "copy.txt";
        std::map<std::string, MachineReport> reports = {{"a", a}, {"b", b}, {"copy", copy}};
        table.Add(Report("PC", 19991201000000ull, {"a"}));  // older: in the history only
        std::string order = c.order;
        for (size_t at = 0; at < order.size();) {
            // find gives npos after the last word, and min turns that into the length of the text,
            // so the last word is cut correctly and the next position ends the loop.
            size_t end = std::min(order.find(' ', at), order.size());
            // Adds a copy, so the map keeps its reports intact.
            table.Add(MachineReport(reports.at(order.substr(at, end - at))));
            at = end + 1;
        }
        Rows rows = Machines(table);
        ASSERT_EQ(2u, rows.size()) << c.order;
        EXPECT_EQ(c.row, Cell(rows, 1, "レポートファイル")) << c.order;
        // Three reports at one time count as one survey; the older report of December 1999 is the
        // second. That older one is also the only superseded report.
        EXPECT_EQ("2", Cell(rows, 1, "調査回数")) << c.order;
        Rows installed = Installed(table);
        ASSERT_EQ(2u, installed.size()) << c.order;
        EXPECT_EQ(c.installed[0], installed[1][1]) << c.order;
        EXPECT_EQ(1, table.copies()) << c.order;
        EXPECT_EQ(1, table.superseded()) << c.order;
        const auto& same = table.changes().SameTimes();
        ASSERT_EQ(1u, same.size()) << c.order;
        EXPECT_EQ(c.earlier, same[0].earlier + ":" + std::to_string(same[0].earlierLine)) << c.order;
        EXPECT_EQ(c.later, same[0].later + ":" + std::to_string(same[0].laterLine)) << c.order;
        EXPECT_EQ(20000101000000ull, same[0].dateKey) << c.order;
        for (const SummaryTable::Row& change : Changes(table))
            EXPECT_NE(change[1], change[2]) << c.order << ": no pair at one time";
    }
}

TEST(SummaryTable, AReportDatedAheadIsNoMachinesNewestOverOneOfNow)
{
    // Today is 3 January 2027. A date up to the last second of the next day is still accepted, and
    // the first second of the day after is ahead.
    const struct {
        std::uint64_t dateKey;
        bool ahead;
    } cases[] = {
        {20380119031408ull, true},
        {29990615120000ull, true},
        {99991231235959ull, true},
        {20270104235959ull, false},  // tomorrow
        {20270105000000ull, true},   // the day after tomorrow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dateKey);
        SummaryTable table;
        table.SetToday(2027, 1, 3);
        EXPECT_EQ(c.ahead, table.DatedAhead(c.dateKey));
        // PC-1: a sound report of now, and one at the date read after it.
        table.Add(Report("PC-1", 20270102090000ull, {"now"}));
        table.Add(Report("PC-1", c.dateKey, {"at the date"}));
        // PC-2: at the date read first, then a cut report of now.
        table.Add(Report("PC-2", c.dateKey, {"at the date"}));
        MachineReport cut = Report("PC-2", 20270102090000ull, {"cut"});
        cut.complete = false;
        table.Add(std::move(cut));
        // CLOCK: at the date only, and OLD long quiet.
        table.Add(Report("CLOCK", c.dateKey, {"clock"}));
        table.Add(Report("OLD", 20261101090000ull, {"old"}));

        Rows rows = Machines(table);
        ASSERT_EQ(5u, rows.size());
        const std::string at = std::to_string(c.dateKey);
        EXPECT_EQ(at, Cell(rows, 1, "調査日時")) << "CLOCK keeps its row";
        // A date ahead loses to the report of the 2nd even though its key is larger; tomorrow's
        // date wins as an ordinary newer report.
        EXPECT_EQ(c.ahead ? "20270102090000" : at, Cell(rows, 3, "調査日時")) << "PC-1";
        EXPECT_EQ(at, Cell(rows, 4, "調査日時")) << "PC-2: a sound report beats a cut one, whatever its date";
        // A report dated ahead is not thrown away: both of PC-1's still count as surveys and are
        // compared with each other.
        EXPECT_EQ("2", Cell(rows, 3, "調査回数"));
        Rows changes = Changes(table);  // PC-1's pair, whatever its date
        // The header and two rows: PC-1's two reports have no program in common, each holding one
        // the other lacks. The cut report of PC-2 adds no row.
        ASSERT_EQ(3u, changes.size());
        EXPECT_EQ(history::DateText(c.dateKey), Cell(changes, 1, "調査日時"));
        // The overview: the newest report of now, and only OLD quiet.
        page::Page page = site::Site::Make(table, 30, page::Naming())->Overview("t");
        ASSERT_FALSE(page.figures.empty());
        // If a date ahead were taken as the newest, the 30 days would be counted back from it, and
        // PC-1 would look quiet as well.
        EXPECT_EQ(c.ahead ? "2027/01/02 09:00:00" : history::DateText(c.dateKey), page.figures.back().value);
        // From 1 November 2026 to 3 January 2027 is 63 days: 30 to December, 31 to January and 2
        // more.
        EXPECT_EQ((std::vector<std::vector<std::string>>{{"OLD", "2026/11/01 09:00:00", "63"}}),
                  Texts(PageTable(page, "最新のレポートより 30 日以上前からレポートのないコンピュータ")));
        std::vector<history::QuietMachine> quiet = table.Quiet(30);
        ASSERT_EQ(1u, quiet.size());
        EXPECT_EQ("OLD", quiet[0].computer);
    }
}

TEST(SummaryTable, AFragmentThatNothingIdentifiesMakesNoRow)
{
    SummaryTable table;
    MachineReport fragment = Report(nullptr, 20000101000000ull, {"half"});
    // Both conditions are needed to make a fragment: the report is cut and nothing identifies it.
    // The cases below lift the second, and the whole report at the end lifts the first.
    fragment.complete = false;
    EXPECT_TRUE(SummaryTable::IsFragment(fragment));
    // Added as a copy because the cases below start from the same fragment.
    table.Add(MachineReport(fragment));
    // Cut, but named by what it holds or by its file: a row, as before.
    const struct {
        const char* what;
        void (*name)(MachineReport&);
    } named[] = {
        {"host",
         [](MachineReport& r) {
             r.hostName = "host-a";
             // IsFragment is asked before the report is added, so the identity has to be worked
             // out here first.
             Identify(r);
         }},
        {"adapter",
         [](MachineReport& r) {
             r.adapters = "02-00-5E-10-00-05";
             Identify(r);
         }},
        {"file", [](MachineReport& r) { IdentifyByFile(r, "C:\\share\\PC-F.txt"); }},
    };
    for (const auto& n : named) {
        MachineReport r = fragment;
        n.name(r);
        EXPECT_FALSE(SummaryTable::IsFragment(r)) << n.what;
        table.Add(std::move(r));
    }
    // Whole, and naming nothing: a row of its own.
    table.Add(Report(nullptr, 20000101000000ull, {"whole"}));
    // The fragment is counted apart from the unidentified reports; only the whole one is counted
    // there.
    EXPECT_EQ(1, table.fragments());
    EXPECT_EQ(1, table.unidentified());
    Rows rows = Machines(table);
    ASSERT_EQ(5u, rows.size());
    EXPECT_EQ((std::set<std::string>{"", "02-00-5E-10-00-05", "PC-F", "host-a"}), Column(rows, "コンピュータ"));
    // The program "half" counts three computers, the named ones. With the fragment it would be
    // four, so a fragment leaves no trace in the program counts either.
    EXPECT_EQ((Rows{{"プログラム名", "コンピュータ数"}, {"half", "3"}, {"whole", "1"}}), Programs(table));
    EXPECT_EQ(4u, Installed(table).size() - 1);
}
