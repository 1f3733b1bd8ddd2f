// The site's pages: their file names, and what the pages of a machine and
// of a program say of a small fleet.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <vector>

#include "core/Text.h"
#include "files/Handle.h"
#include "site/PageNames.h"
#include "site/Site.h"
#include "store/SummaryTable.h"

using namespace zkrsum;

namespace {

// Sets the identity directly, so a test can choose how the machine is known without going through
// SummaryTable. Source and line are the same for every call, so differing ids can come only from
// the two arguments.
MachineReport Named(IdentitySource source, const std::string& identity)
{
    MachineReport r;
    r.identitySource = source;
    r.identity = identity;
    r.source = "Z:\\reports\\x.txt";
    r.line = 7;
    return r;
}

// The naming under an output folder of ordinary length.
const page::Naming kOrdinary;

std::string Machine(const std::string& name, const page::Naming& naming = kOrdinary)
{
    return page::MachineId(Named(IdentitySource::ComputerName, name), naming);
}

// What an id must keep to be a file name on Windows: ASCII letters, digits and underscores only,
// not empty, no longer than kIdLimit and no reserved device name such as CON.
bool SafeId(const std::string& id)
{
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'))
            return false;
    return !id.empty() && id.size() <= page::kIdLimit && !IsDeviceName(id);
}

}  // namespace

TEST(PageNames, IdsAreSafeStableAndDistinct)
{
    std::string wide, wide2;
    for (int i = 0; i < 100; ++i)
        wide += "漢";
    wide2 = wide.substr(0, wide.size() - 2) + "字";
    const struct {
        const char* what;
        std::string id;
        const char* expected;  // or nullptr: only safe
    } cases[] = {
        {"device name", Machine("CON"), "CON_D"},
        {"device name in any case", Machine("com1"), "COM1_D"},
        {"a device's name as a program", page::ProgramId("nul", kOrdinary), "nul_LE"},
        {"slash and colon", Machine("a/b:c"), "A_2FB_3AC"},
        {"slash and colon, a program", page::ProgramId("a/b:c", kOrdinary), "a_2Fb_3Ac_LE"},
        {"a hyphen", page::ProgramId("-", kOrdinary), "_2D"},
        {"the hyphen's hex as a name", page::ProgramId("2D", kOrdinary), "2D"},
        {"an underscore", page::ProgramId("_", kOrdinary), "_5F"},
        {"no name", page::ProgramId("", kOrdinary), "_E"},
        {"100 double-byte characters", Machine(wide), nullptr},
        {"100 double-byte characters, a program", page::ProgramId(wide, kOrdinary), nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(SafeId(c.id)) << c.what << ": " << c.id;
        if (c.expected) {
            EXPECT_EQ(c.expected, c.id) << c.what;
        }
    }
    // A long id is its beginning and a hash of the whole: never longer, the
    // same in every run, another for another name.
    std::string id = Machine(wide);
    EXPECT_LE(id.size(), page::kIdLimit);
    EXPECT_GE(id.size(), page::kIdLimit - 2);  // cut between two escapes
    EXPECT_EQ(0u, id.find("_8A_BF_8A_BF"));
    EXPECT_NE(std::string::npos, id.find("_H"));
    EXPECT_EQ(id, Machine(wide));
    EXPECT_NE(id, Machine(wide2));
    // In a folder of pages/ chosen by the id: two hex digits.
    std::string file = page::MachineFile(Named(IdentitySource::ComputerName, wide), kOrdinary);
    EXPECT_EQ("/m-" + id + ".html", file.substr(2));
    EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(file[0])) && std::isxdigit(static_cast<unsigned char>(file[1])))
        << file;
    EXPECT_EQ(file.substr(0, 3), page::MachineFile(Named(IdentitySource::HostName, wide), kOrdinary).substr(0, 3));
}

TEST(PageNames, CaseMakesTwoProgramsButOneMachine)
{
    // Windows finds files without regard to case: ids that differ only in
    // case would be one file.
    std::set<std::string> files;
    for (const char* name : {"Office", "OFFICE", "office", "oFFICE", "Office 2000", "OFFICE 2000"})
        EXPECT_TRUE(files.insert(text::NameKey(page::ProgramFile(name, kOrdinary))).second) << name;
    EXPECT_EQ(page::ProgramId("Office", kOrdinary), page::ProgramId("Office", kOrdinary));
    EXPECT_EQ(Machine("PC-01"), Machine("pc-01"));
    // One name, four ways of knowing a machine: four pages.
    std::set<std::string> machines;
    for (IdentitySource source : {IdentitySource::ComputerName, IdentitySource::AdapterAddress,
                                  IdentitySource::FileName, IdentitySource::None})
        EXPECT_TRUE(machines.insert(text::NameKey(page::MachineFile(Named(source, "PC-01"), kOrdinary))).second);
    EXPECT_EQ(page::MachineId(Named(IdentitySource::HostName, "pc-01"), kOrdinary), Machine("PC-01"));
}

namespace {

// Names long enough to be cut under any output folder, of every kind of id:
// a machine known each way, programs in two cases, double-byte characters,
// a name all escapes.
std::vector<std::pair<std::string, std::string>> LongFiles(const page::Naming& naming)
{
    std::string wide;
    for (int i = 0; i < 65; ++i)
        wide += "漢";
    const std::string plain(130, 'A'), dashes(130, '-');
    std::vector<std::pair<std::string, std::string>> files;
    for (IdentitySource source : {IdentitySource::ComputerName, IdentitySource::AdapterAddress,
                                  IdentitySource::FileName, IdentitySource::None})
        for (const std::string& name : {plain, wide, dashes}) {
            MachineReport r = Named(source, name);
            r.source = "Z:\\" + name + ".txt";
            files.push_back({"machine " + name, page::MachineFile(r, naming)});
        }
    std::string lower = plain;
    lower.back() = 'a';
    for (const std::string& name : {plain, lower, wide, dashes})
        files.push_back({"program " + name, page::ProgramFile(name, naming)});
    return files;
}

// The id of a page's file "3F/m-<id>.html".
std::string IdOf(const std::string& file)
{
    return file.substr(5, file.size() - 5 - 5);
}

}  // namespace

// Under a long output folder an id is cut sooner, so that the page's whole
// path (the folder, the longest name of the pages' folder, the hex folder,
// the file) fits Windows' 259 characters; under a folder too long even for
// a hash mark, Fits tells which pages cannot be written: long names, and
// every page once the hex folder itself would not fit.
TEST(PageNames, IdsAreCutSoThatEveryPathFits)
{
    const struct {
        size_t folder;  // characters of the output folder's full path
        size_t idLimit;
        bool longFits;   // the pages of long names
        bool shortFits;  // the page of the machine "PC"
    } cases[] = {
        {0, 100, true, true},    {3, 100, true, true},    {136, 100, true, true}, {137, 99, true, true},
        {150, 86, true, true},   {201, 35, true, true},   {202, 34, true, true},  {203, 34, false, true},
        {232, 34, false, true},  {233, 34, false, false}, {300, 34, false, false},
    };
    for (const auto& c : cases) {
        page::Naming naming(c.folder);
        EXPECT_EQ(c.idLimit, naming.idLimit()) << c.folder;
        for (const auto& file : LongFiles(naming)) {
            EXPECT_LE(IdOf(file.second).size(), c.idLimit) << c.folder << ", " << file.first;
            EXPECT_EQ(c.longFits, naming.Fits(file.second)) << c.folder << ", " << file.first;
        }
        EXPECT_EQ(c.shortFits, naming.Fits(page::MachineFile(Named(IdentitySource::ComputerName, "PC"), naming)))
            << c.folder;
    }
    // Every folder up to the last that holds a hash mark: every page fits,
    // the longest path within the limit, and under a folder of ordinary
    // length every file is the one it always was (bookmarks keep working).
    const size_t room = 1 + output::kLongestPagesFolder + 1;  // "\pages.prev\"
    for (size_t folder = 0; folder <= 202; ++folder) {
        page::Naming naming(folder);
        std::vector<std::pair<std::string, std::string>> ordinary = LongFiles(kOrdinary);
        std::vector<std::pair<std::string, std::string>> files = LongFiles(naming);
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string& file = files[i].second;
            ASSERT_TRUE(naming.Fits(file)) << folder << ", " << files[i].first;
            ASSERT_LE(folder + room + file.size(), page::kPathLimit) << folder << ", " << files[i].first;
            if (folder <= page::kOrdinaryFolder) {
                ASSERT_EQ(ordinary[i].second, file) << folder;
            }
        }
    }
    EXPECT_EQ(136u, page::kOrdinaryFolder);
}

// Two long names that differ only past where their ids are cut are two
// pages: the ids end in a 128-bit hash of the whole, the same for the name
// whatever the folder cuts, and the files differ in more than case.
TEST(PageNames, LongNamesDifferingLateAreTwoPages)
{
    std::string a(130, 'A'), b = a, c = a;
    b.back() = 'B';
    c.back() = 'a';  // as a program: one letter's case
    std::string ws, wt;
    for (int i = 0; i < 65; ++i)
        ws += "漢";
    wt = ws.substr(0, ws.size() - 2) + "字";
    for (size_t folder : {size_t(0), size_t(150), size_t(202), size_t(240)}) {
        page::Naming naming(folder);
        std::set<std::string> files;
        for (const std::string& name : {a, b, ws, wt}) {
            MachineReport r = Named(IdentitySource::ComputerName, name);
            EXPECT_TRUE(files.insert(text::NameKey(page::MachineFile(r, naming))).second) << folder;
        }
        for (const std::string& name : {a, b, c, ws, wt})
            EXPECT_TRUE(files.insert(text::NameKey(page::ProgramFile(name, naming))).second) << folder;
        std::string id = Machine(a, naming);
        EXPECT_EQ(id.size() - 34, id.find("_H")) << id;
        EXPECT_EQ(id.substr(id.size() - 32), Machine(a).substr(Machine(a).size() - 32)) << "the whole name's hash";
        for (char h : id.substr(id.size() - 32))
            EXPECT_TRUE((h >= '0' && h <= '9') || (h >= 'A' && h <= 'F')) << id;
        EXPECT_EQ(id, Machine(a, naming)) << "the same in every run";
    }
}

namespace {

// Date keys are the decimal digits of year, month, day, hour, minute and second, here 2001/04/30
// 12:00:00. Fourteen digits need 64 bits.
const std::uint64_t kNewest = 20010430120000ull;

// An unremarkable machine that tests then alter. The identity fields stay unset, so a lookup
// through MachineFile succeeds only if the table derives the identity from computerName.
MachineReport Report(const std::string& name, std::uint64_t dateKey, std::vector<std::string> programs)
{
    MachineReport r;
    r.computerName = name;
    r.dateKey = dateKey;
    r.date = history::DateText(dateKey);
    r.source = "Z:\\reports\\" + name + ".txt";
    r.line = 1;
    r.osKind = "Windows2000";
    r.version = "5.0.2195";
    // Left unknown on purpose of the checks below: the IE 6 and IE 5 they expect can then come
    // only from ieVersion.
    r.ieRelease = "不明";
    r.ieVersion = "6.0.2800.1106";
    r.hasDrives = true;
    r.drives = {{'C', "4000", "2000"}};
    r.hasPrograms = true;
    r.programs = std::move(programs);
    return r;
}

// A table's rows, those given and those made as the page is written.
std::vector<std::vector<page::Cell>> AllRows(const page::Table& t)
{
    std::vector<std::vector<page::Cell>> rows = t.rows;
    std::vector<page::Cell> row;
    // An empty rowAt ends the loop at once; otherwise rows are asked for by rising index until it
    // returns false.
    for (size_t i = 0; t.rowAt && t.rowAt(i, &row); ++i)
        rows.push_back(row);
    return rows;
}

// The text of a page's rows of one table, with the links of its cells.
std::vector<std::string> Rows(const page::Page& p, const std::string& caption)
{
    // Takes the first table with this caption. Cells are joined by " | ", and a link is cut to its
    // file name because its folder is a hash-like pair of digits: "Rare -> p-Rare_L7.html". An
    // empty later cell still leaves its separator, as in "EPSON LP-1400 | ".
    for (const page::Section& s : p.sections)
        for (const page::Table& t : s.tables)
            if (t.caption == caption) {
                std::vector<std::string> rows;
                for (const auto& row : AllRows(t)) {
                    std::string text;
                    for (const page::Cell& c : row)
                        text += (text.empty() ? "" : " | ") + c.text +
                                (c.link.empty() ? "" : " -> " + c.link.substr(c.link.rfind('/') + 1));
                    rows.push_back(text);
                }
                return rows;
            }
    // Records a failure without stopping the test, so a missing table is not mistaken for an empty
    // one.
    ADD_FAILURE() << "no table " << caption;
    return {};
}

std::string MachineFile(const std::string& name)
{
    MachineReport r;
    r.identitySource = IdentitySource::ComputerName;
    r.identity = name;
    return page::MachineFile(r, kOrdinary);
}

// Collects links from table cells only, not page.home; repeated links count once.
std::set<std::string> Links(const page::Page& p)
{
    std::set<std::string> links;
    for (const page::Section& s : p.sections)
        for (const page::Table& t : s.tables)
            for (const auto& row : AllRows(t))
                for (const page::Cell& c : row)
                    if (!c.link.empty())
                        links.insert(c.link);
    return links;
}

}  // namespace

// Sixty machines of one Windows 2000, Office on all, Viewer on fifty;
// PC-00 is old, nearly full and quiet, has a program of its own, and lost
// one between its two reports.
TEST(SitePages, WhatTheMachinesAndProgramsPagesSay)
{
    SummaryTable table;
    table.SetToday(2001, 5, 1);
    const std::uint64_t before = 20010301090000ull, old = 20010320090000ull;
    for (int i = 1; i < 60; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "PC-%02d", i);
        std::vector<std::string> programs = {"Office"};
        if (i < 50)
            programs.push_back("Viewer");
        if (i == 1)
            programs.push_back("Old");
        table.Add(Report(name, kNewest, programs));
    }
    table.Add(Report("PC-00", before, {"Office", "Viewer", "Old"}));
    MachineReport pc00 = Report("PC-00", old, {"Office", "Viewer", "Rare"});
    pc00.osKind = "Windows98";
    pc00.version = "4.10.2222";
    pc00.ieVersion = "5.00.2314.1003";
    pc00.drives = {{'C', "4000", "300"}, {'D', "1000", ""}};
    pc00.hasPrinters = true;
    pc00.printers = {"EPSON LP-1400", "経理部 LP-9000"};
    pc00.defaultPrinter = "経理部 LP-9000";
    pc00.printerCount = 2;
    pc00.hasDialUp = true;
    pc00.dialUps = {"会社"};
    table.Add(std::move(pc00));

    std::map<std::string, SitePage> pages;
    ASSERT_TRUE(site::Site::Make(table, 30, kOrdinary)->WritePages([&](SitePage& p) { return pages.emplace(p.file, p).second; }));
    // A page per machine and per program held.
    EXPECT_EQ(60u + 4u, pages.size());
    for (const auto& p : pages) {
        EXPECT_EQ("../../summary.html", p.second.page.home) << p.first;
        // Every link of a page leads to a page of the set, from its folder.
        for (const std::string& link : Links(p.second.page))
            EXPECT_TRUE(link.compare(0, 3, "../") == 0 && pages.count(link.substr(3))) << p.first << " -> " << link;
    }

    const page::Page& machine = pages.at(MachineFile("PC-00")).page;
    EXPECT_EQ("コンピュータ: PC-00", machine.title);
    EXPECT_EQ((std::vector<std::string>{
                  "ほとんどのコンピュータにないプログラム | Rare（60 台中 1 台だけ） -> p-Rare_L7.html",
                  "Windows が古い | Windows 98（最も多いのは Windows 2000）",
                  "IE が古い | IE 5（最も多いのは IE 6）",
                  "C: の空きが 10% 未満 | 空き 300 MB / 4,000 MB（7%）",
                  "30 日以上レポートがない | 最新の調査 2001/03/20 09:00:00（最新のレポートより 41 日前）",
              }),
              Rows(machine, "ほかのコンピュータと比べて"));
    EXPECT_EQ((std::vector<std::string>{"EPSON LP-1400 | ", "経理部 LP-9000 | ○"}), Rows(machine, "プリンタ情報"));
    EXPECT_EQ((std::vector<std::string>{"会社"}), Rows(machine, "ダイアルアップネットワーク情報"));
    EXPECT_EQ((std::vector<std::string>{"C: | 4000 | 300 | 使用 92%", "D: | 1000 |  | 使用 100%"}),
              Rows(machine, "ドライブ情報"));
    EXPECT_EQ((std::vector<std::string>{"Office -> p-Office_L7C.html | 60", "Rare -> p-Rare_L7.html | 1",
                                        "Viewer -> p-Viewer_L7C.html | 50"}),
              Rows(machine, "アプリケーションの追加と削除情報"));
    EXPECT_EQ((std::vector<std::string>{"2001/03/01 09:00:00 | Z:\\reports\\PC-00.txt | 1",
                                        "2001/03/20 09:00:00 | Z:\\reports\\PC-00.txt | 1"}),
              Rows(machine, "レポート"));
    EXPECT_EQ((std::vector<std::string>{
                  "2001/03/01 09:00:00 | 2001/03/20 09:00:00 | Windows | Windows 2000 (5.0.2195) | Windows 98 (4.10.2222)",
                  "2001/03/01 09:00:00 | 2001/03/20 09:00:00 | IE | 6 (6.0.2800.1106) | 5 (5.00.2314.1003)",
                  "2001/03/01 09:00:00 | 2001/03/20 09:00:00 | プログラムの追加 |  | Rare -> p-Rare_L7.html",
                  "2001/03/01 09:00:00 | 2001/03/20 09:00:00 | プログラムの削除 | Old -> p-Old_L6.html | ",
              }),
              Rows(machine, "前回からの変更"));
    // Viewer is on 50 of 60: PC-50 lacks it, PC-30 lacks nothing.
    EXPECT_EQ((std::vector<std::string>{
                  "多くのコンピュータにあるプログラムがない | Viewer（60 台中 50 台にあります） -> p-Viewer_L7C.html"}),
              Rows(pages.at(MachineFile("PC-50")).page, "ほかのコンピュータと比べて"));
    EXPECT_TRUE(Rows(pages.at(MachineFile("PC-30")).page, "ほかのコンピュータと比べて").empty());

    const SitePage& rare = pages.at(page::ProgramFile("Rare", kOrdinary));
    EXPECT_EQ("Rare", rare.program);
    EXPECT_EQ((std::vector<std::string>{"PC-00 -> m-PC_2D00.html | Windows 98 | 2001/03/20 09:00:00"}),
              Rows(rare.page, "インストールされているコンピュータ"));
    std::vector<std::string> office = Rows(pages.at(page::ProgramFile("Office", kOrdinary)).page, "インストールされているコンピュータ");
    ASSERT_EQ(60u, office.size());
    EXPECT_EQ("PC-00 -> m-PC_2D00.html | Windows 98 | 最初のレポートから", office[0]);
    const page::Page& gone = pages.at(page::ProgramFile("Old", kOrdinary)).page;
    EXPECT_EQ((std::vector<std::string>{"PC-01 -> m-PC_2D01.html | Windows 2000 | 最初のレポートから"}),
              Rows(gone, "インストールされているコンピュータ"));
    EXPECT_EQ((std::vector<std::string>{"PC-00 -> m-PC_2D00.html | 2001/03/20 09:00:00"}), Rows(gone, "削除されたコンピュータ"));

    // The overview leads to every page.
    std::set<std::string> all;
    for (const auto& p : pages)
        all.insert("pages/" + p.first);
    EXPECT_EQ(all, Links(site::Site::Make(table, 30, kOrdinary)->Overview("t")));
}
