// The table of machines and programs: the newest report of each computer,
// its columns, and the program counts.
#include <gtest/gtest.h>

#include "SummaryTable.h"

namespace {

using Rows = std::vector<SummaryTable::Row>;

MachineReport Report(const char* name, std::uint64_t dateKey, std::vector<std::string> programs = {})
{
    MachineReport r;
    if (name)
        r.computerName = name;
    r.dateKey = dateKey;
    r.date = std::to_string(dateKey);
    r.source = std::string(name ? name : "none") + "-" + std::to_string(dateKey) + ".txt";
    r.hasPrograms = true;
    r.programs = std::move(programs);
    return r;
}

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

// The cell of a row under the header's column name.
std::string Cell(const Rows& rows, size_t row, const std::string& column)
{
    for (size_t i = 0; i < rows[0].size(); ++i)
        if (rows[0][i] == column)
            return rows.at(row).at(i);
    ADD_FAILURE() << "no column " << column;
    return std::string();
}

}  // namespace

TEST(SummaryTable, NewestReportOfEachComputer)
{
    SummaryTable table;
    // Read in this order; names compare without regard to ASCII case.
    table.Add(Report("PC-1", 20000102000000ull, {"old"}));
    table.Add(Report("pc-1", 20000103000000ull, {"new"}));
    table.Add(Report("PC-1", 20000101000000ull, {"older"}));
    table.Add(Report("PC-2", 20000101000000ull, {"first"}));
    table.Add(Report("PC-2", 20000101000000ull, {"same time, read later"}));
    EXPECT_EQ(2u, table.machineCount());
    EXPECT_EQ(3, table.superseded());
    Rows rows = Machines(table);
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ("pc-1", Cell(rows, 1, "コンピュータ名"));
    EXPECT_EQ("pc-1-20000103000000.txt", Cell(rows, 1, "レポートファイル"));
    EXPECT_EQ("PC-2-20000101000000.txt", Cell(rows, 2, "レポートファイル"));
    // The programs of superseded reports are gone.
    Rows programs = Programs(table);
    ASSERT_EQ(3u, programs.size());
    EXPECT_EQ((SummaryTable::Row{"new", "1", "pc-1"}), programs[1]);
    EXPECT_EQ((SummaryTable::Row{"same time, read later", "1", "PC-2"}), programs[2]);
}

TEST(SummaryTable, ReportsWithoutAComputerNameEachGetARow)
{
    SummaryTable table;
    table.Add(Report(nullptr, 2, {"A"}));
    table.Add(Report("ZZ", 1, {"A"}));
    table.Add(Report(nullptr, 1, {"A"}));
    EXPECT_EQ(2, table.unnamed());
    Rows rows = Machines(table);
    ASSERT_EQ(4u, rows.size());
    EXPECT_EQ("ZZ", Cell(rows, 1, "コンピュータ名"));
    EXPECT_EQ("none-2.txt", Cell(rows, 2, "レポートファイル"));
    EXPECT_EQ("none-1.txt", Cell(rows, 3, "レポートファイル"));
    EXPECT_EQ((SummaryTable::Row{"A", "3", "ZZ"}), Programs(table)[1]);
}

TEST(SummaryTable, DriveColumnsForEveryLetterOfAnyReport)
{
    SummaryTable table;
    MachineReport a = Report("A", 1);
    a.hasDrives = true;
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
    ASSERT_NE(header.end(), c);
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
    ASSERT_EQ(5u, programs.size());
    EXPECT_EQ((SummaryTable::Row{"プログラム名", "コンピュータ数", "コンピュータ名"}), programs[0]);
    // Names differing in case are different display names.
    std::map<std::string, SummaryTable::Row> byName;
    for (size_t i = 1; i < programs.size(); ++i)
        byName[programs[i][0]] = programs[i];
    EXPECT_EQ((SummaryTable::Row{"Office", "2", "PC-A PC-B"}), byName["Office"]);
    EXPECT_EQ((SummaryTable::Row{"office", "1", "PC-C"}), byName["office"]);
    EXPECT_EQ((SummaryTable::Row{"007 Agent", "1", "PC-A"}), byName["007 Agent"]);
    EXPECT_EQ("007 Agent", programs[1][0]);
    EXPECT_EQ("一太郎", programs[4][0]);
}
