#include "Compare.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_set>

#include "History.h"
#include "Messages.h"
#include "Page.h"
#include "PageNames.h"
#include "Paths.h"
#include "ReplacingFile.h"
#include "SummaryTable.h"
#include "Text.h"
#include "Versions.h"

namespace zkrsum {

namespace compare {

namespace {

using text::Format;
using Value = std::optional<std::string>;

// Keeps "not collected" apart from "collected but empty": false gives no value, true gives the
// string even when it is "". The two compare as different. The caller works out value before the
// test, so its expression must also hold for a report without the section, as the service row does
// with value_or("").
Value When(bool collected, const std::string& value)
{
    return collected ? Value(value) : std::nullopt;
}

// The items, section by section as a report gives them; the drives come
// between the two tables.  A field added to the reports is one row.
const struct ItemRow {
    // Rows of one section must stand next to each other, since ItemTables starts a new table
    // wherever the section changes.
    const char* section;
    const char* name;
    // A plain function pointer, so the lambdas in the tables can capture nothing; what they need
    // comes from the report.
    Value (*value)(const MachineReport&);
} kItemsBeforeDrives[] = {
    {"ＯＥＭ情報", "メーカー", [](const MachineReport& r) { return r.manufacturer; }},
    {"ＯＥＭ情報", "モデル", [](const MachineReport& r) { return r.model; }},
    {"ＯＳ", "OSの種類", [](const MachineReport& r) { return r.osKind; }},
    {"ＯＳ", "Windows",
     [](const MachineReport& r) { return When(r.osKind || r.version, WindowsName(r.osKind, r.version)); }},
    {"ＯＳ", "バージョン", [](const MachineReport& r) { return r.version; }},
    {"ＯＳ", "サービス情報", [](const MachineReport& r) { return When(r.service.has_value(), Trimmed(r.service.value_or(""))); }},
    {"ＩＥバージョン", "IEバージョン",
     [](const MachineReport& r) { return When(r.ieRelease || r.ieVersion, IeName(r.ieRelease, r.ieVersion)); }},
    {"コンピュータ名", "コンピュータ名", [](const MachineReport& r) { return r.computerName; }},
    {"ユーザ名", "ユーザ名", [](const MachineReport& r) { return r.userName; }},
    {"画面の解像度", "画面の解像度", [](const MachineReport& r) { return r.screen; }},
    {"メモリー", "メモリー(MB)", [](const MachineReport& r) { return r.memoryMB; }},
}, kItemsAfterDrives[] = {
    {"プリンタ情報", "通常使うプリンタ", [](const MachineReport& r) { return When(r.hasPrinters, r.defaultPrinter); }},
    {"プリンタ情報", "プリンタ数",
     [](const MachineReport& r) { return When(r.hasPrinters, std::to_string(r.printerCount)); }},
    {"WinSock による情報取得", "ホスト名", [](const MachineReport& r) { return When(r.hasWinsock, r.hostName); }},
    // Address lists compare as sets: another order is no difference.
    {"WinSock による情報取得", "IPアドレス",
     [](const MachineReport& r) { return When(r.hasWinsock, history::SortedAddresses(r.hostAddresses)); }},
    {"Netbios によるＭａｃアドレスの列挙", history::kAdaptersItem,
     [](const MachineReport& r) { return When(r.hasAdapters, history::SortedAddresses(r.adapters)); }},
    {"アプリケーションの追加と削除情報", "プログラム数",
     [](const MachineReport& r) { return When(r.hasPrograms, std::to_string(r.programs.size())); }},
};
const char kDrives[] = "ドライブ情報";

// N is deduced from the array, so a row added to a table is taken up without a count to keep in
// step.
template <size_t N>
void AddItems(const ItemRow (&rows)[N], const MachineReport& a, const MachineReport& b, std::vector<Item>* items)
{
    // Each row gives an item even when neither report has a value; both sides are then absent and
    // count as equal. The section is passed on as a pointer, which stays good because it points to
    // a literal.
    for (const ItemRow& row : rows)
        items->push_back({row.section, row.name, row.value(a), row.value(b)});
}

// Gives null when the report has no such drive, and the first one if a letter comes twice. The
// pointer goes into r.drives, so it holds only while the report stands unchanged.
const DriveSpace* DriveOf(const MachineReport& r, char letter)
{
    auto d = std::find_if(r.drives.begin(), r.drives.end(), [letter](const DriveSpace& x) { return x.letter == letter; });
    return d != r.drives.end() ? &*d : nullptr;
}

// Whether part stands in s from the start of a character, never from the
// second byte of a double-byte one (山田's 田 ends in "c").
bool Holds(const std::string& s, const std::string& part)
{
    // The sum stands on the left so that a part longer than s ends the loop at once; s.size() -
    // part.size() would wrap round. In 山田 (8E 52 93 63) at takes 0 and 2, so the 63 at offset 3 is
    // never compared with "c". An empty part is found in any string, which NearMisses has to rule
    // out itself.
    for (size_t at = 0; at + part.size() <= s.size(); at += text::IsLeadByte(s[at]) ? 2 : 1)
        if (s.compare(at, part.size(), part) == 0)
            return true;
    return false;
}

// The pointer may belong to v, so it must be used while v lives, as the Format calls in Tell do.
const char* Shown(const Value& v)
{
    return v ? v->c_str() : msg::kCompareAbsent;
}

// Looks an identifier up; names it and the near misses when it is not found.
bool FindSide(const SummaryTable& table, Side* side, const Console& console)
{
    // identity goes in as the user typed it and, when found, comes out as the table has it; the
    // messages and page headings after this use the latter.
    if (table.Find(side->identity, &side->report)) {
        side->identity = side->report.identity;  // as its row spells it
        return true;
    }
    console.err(Format(msg::kCompareNotFound, side->identity.c_str()));
    std::string similar;
    for (const std::string& id : NearMisses(side->identity, table.Identifiers()))
        similar += (similar.empty() ? "" : "、") + id;
    if (!similar.empty())
        console.err(Format(msg::kCompareNearMiss, similar.c_str()));
    return false;
}

// One direction only: what lacking does not have of having's programs. Tell calls it a second time
// with the sides swapped.
void TellPrograms(const Side& having, const Side& lacking, const Console& console)
{
    std::vector<std::string> lacks = Lacking(having.report.programs, lacking.report.programs);
    if (lacks.empty()) {
        console.out(Format(msg::kCompareLacksNone, lacking.identity.c_str(), having.identity.c_str()));
        return;
    }
    console.out(Format(msg::kCompareLacks, lacking.identity.c_str(), static_cast<unsigned>(lacks.size()),
                       having.identity.c_str()));
    for (const std::string& name : lacks)
        console.out(Format(msg::kCompareProgram, name.c_str()));
}

void Tell(const Side& a, const Side& b, const std::vector<Item>& items, const Console& console)
{
    console.out(Format(msg::kCompareHeading, a.identity.c_str(), a.report.date.c_str(), b.identity.c_str(),
                       b.report.date.c_str()));
    // Only the items count here, not the program names. Two machines alike in every item, with 40
    // programs each but one of them different, get the line for no difference and still have their
    // program lists told below.
    bool any = false;
    for (const Item& item : items) {
        if (!item.differs())
            continue;
        any = true;
        console.out(Format(msg::kCompareItem, item.name.c_str(), a.identity.c_str(), Shown(item.a),
                           b.identity.c_str(), Shown(item.b)));
    }
    if (!any)
        console.out(msg::kCompareSame);
    // Without a program list on one side, every program of the other would seem to be missing
    // there, so the lists are told only when both reports have one. The loop goes through both
    // sides before that, so each machine without a list is named.
    bool lists = true;
    for (const Side* side : {&a, &b})
        if (!side->report.hasPrograms) {
            console.out(Format(msg::kCompareNoPrograms, side->identity.c_str()));
            lists = false;
        }
    if (lists) {
        TellPrograms(a, b, console);
        TellPrograms(b, a, console);
    }
}

// The page: the overview's look, and marks for what differs.
const char kCompareStyle[] =
    ".back{margin:0 0 .8em}"
    ".compare{width:100%;table-layout:fixed}"
    ".compare th.item{width:13em}"
    ".compare th.mark,.compare td.mark{width:3.5em;text-align:center}"
    ".compare td,.compare th{overflow-wrap:anywhere;vertical-align:top}"
    ".compare.programs th.item{width:auto}"
    ".compare tbody th{font-weight:normal;background:#f6f8fa}"
    ".compare tr.diff td,.compare tr.diff th{background:#fdebc8}"
    ".compare tr.diff td.mark{color:#a0461a;font-weight:bold}";
const char kMark[] = "違い";
const char kFileLine[] = "%s の %d 行目から";  // the report's file and line

// Only the text is escaped; tag and cls go into the markup as they are and must be plain ASCII
// literals. A null cls leaves the attribute out.
std::string Cell(const char* tag, const char* cls, const std::string& sjis)
{
    return std::string("<") + tag + (cls ? std::string(" class=\"") + cls + "\"" : std::string()) + ">" +
           page::HtmlText(sjis) + "</" + tag + ">";
}

// An absent value gets the "none" class and the absent text, while a present but empty one gives
// an empty cell, so the reader can tell the two apart.
std::string ValueCell(const Value& v)
{
    return v ? Cell("td", nullptr, *v) : Cell("td", "none", msg::kCompareAbsent);
}

// A row of the two values; compared off for what always differs (the date, the file).
std::string Row(const std::string& name, const Value& a, const Value& b, bool compared = true)
{
    // Optionals are compared, so a value against none differs, and none against none does not.
    bool differs = compared && a != b;
    return std::string(differs ? "<tr class=\"diff\">" : "<tr>") + Cell("th", nullptr, name) + ValueCell(a) +
           ValueCell(b) + Cell("td", "mark", differs ? kMark : "") + "</tr>\n";
}

// Leaves the table and its body open; the caller adds its rows and then kTableEnd. The heading has
// four cells, name, a, b and mark, which Row and the colspan of the empty program table have to
// match.
std::string TableStart(const std::string& caption, const Side& a, const Side& b, const char* first,
                       const char* classes = "data compare")
{
    // border="1" draws the cells' lines in a browser without style sheets.
    return std::string("<table class=\"") + classes + "\" border=\"1\">\n<caption>" + page::HtmlText(caption) +
           "</caption>\n<thead><tr>" + Cell("th", "item", first) + Cell("th", nullptr, a.identity) +
           Cell("th", nullptr, b.identity) + Cell("th", "mark", kMark) + "</tr></thead>\n<tbody>\n";
}

const char kTableEnd[] = "</tbody></table>\n";

// Each program of either, in programs.csv's order, in the column of each
// machine that has it.
std::string ProgramTable(const Side& a, const Side& b)
{
    // The map both sorts and merges: a program of both machines fills the two halves of one row,
    // and one of a single machine leaves the other half absent.
    std::map<std::string, std::pair<Value, Value>> rows;  // by sort key: each machine's name, if it has it
    for (const std::string& name : a.report.programs)
        rows[text::SortKey(name)].first = name;
    for (const std::string& name : b.report.programs)
        rows[text::SortKey(name)].second = name;
    std::string html = TableStart("アプリケーションの追加と削除情報: プログラム", a, b, "プログラム名",
                                  "data compare programs");  // names take a third
    // A circle stands for the name in the machines' columns. Row then marks just the programs that
    // one side has: ○ against none differs, ○ against ○ does not.
    auto has = [](const Value& v) { return v ? Value("○") : std::nullopt; };
    for (const auto& row : rows)
        html += Row(row.second.first.value_or(*row.second.second), has(row.second.first), has(row.second.second));
    if (rows.empty())
        html += "<tr><td class=\"none\" colspan=\"4\">" + page::HtmlText("該当なし") + "</td></tr>\n";
    return html + kTableEnd;
}

std::string Figure(const char* label, size_t count, const char* unit)
{
    return "<span>" + page::HtmlText(label) + "<strong>" + page::Grouped(count) + "</strong>" +
           page::HtmlText(unit) + "</span>\n";
}

// The counts of what differs.
std::string Figures(const Side& a, const Side& b, const std::vector<Item>& items)
{
    // Uses the same comparison as Row, so this figure equals the number of marked rows in the item
    // tables. Programs are counted apart, below.
    size_t differing = std::count_if(items.begin(), items.end(), [](const Item& i) { return i.differs(); });
    std::string html = "<p class=\"figures\">" + Figure("違う項目", differing, "個");
    // What b lacks comes first, then what a lacks, the order in which Tell gives the lists.
    if (a.report.hasPrograms && b.report.hasPrograms)  // else the lists tell nothing
        for (const Side* lacking : {&b, &a}) {
            const Side* having = lacking == &a ? &b : &a;
            html += Figure((lacking->identity + " にないプログラム").c_str(),
                           Lacking(having->report.programs, lacking->report.programs).size(), "個");
        }
    return html + "</p>\n";
}

// Which reports are compared: dates, soundness, files.
std::string ReportTable(const Side& a, const Side& b)
{
    std::string html = TableStart("レポート", a, b, "");
    html += Row("調査日時", a.report.date, b.report.date, false);
    // A machine without a sound report is shown by its best one, cut or doubtful.
    html += Row("完全", a.report.sound() ? "○" : "×", b.report.sound() ? "○" : "×", false);
    html += Row("ファイル", Format(kFileLine, a.report.source.c_str(), a.report.line),
                Format(kFileLine, b.report.source.c_str(), b.report.line), false);
    return html + kTableEnd;
}

// A table per section of the items.
std::string ItemTables(const Side& a, const Side& b, const std::vector<Item>& items)
{
    std::string html;
    for (size_t i = 0; i < items.size(); ++i) {
        // Sections are compared as strings because equal literals need not share an address.
        // Sections X, X, Y give: start, row, row, end and start, row, and the last end after the
        // loop. With i at 0 the test stops before items[i - 1] is read.
        if (i == 0 || std::string(items[i].section) != items[i - 1].section)
            html += (i ? kTableEnd : "") + TableStart(items[i].section, a, b, "項目");
        html += Row(items[i].name, items[i].a, items[i].b);
    }
    // Without items no table was begun, so there is none to end.
    return items.empty() ? html : html + kTableEnd;
}

}  // namespace

// Both reports go through the same rows, so each item holds the same thing for a and b and the two
// can be compared directly.
std::vector<Item> Items(const MachineReport& a, const MachineReport& b)
{
    std::vector<Item> items;
    AddItems(kItemsBeforeDrives, a, b, &items);
    // Collects each letter of either machine once, then sorts. With drives C and E in a, C and D
    // in b, letters becomes "CED" and then "CDE", which gives six items; those of D have no value
    // for a, those of E none for b, and so they differ.
    std::string letters;
    for (const MachineReport* r : {&a, &b})
        for (const DriveSpace& d : r->drives)
            if (letters.find(d.letter) == std::string::npos)
                letters += d.letter;
    std::sort(letters.begin(), letters.end());
    for (char letter : letters) {
        const DriveSpace* da = DriveOf(a, letter);
        const DriveSpace* db = DriveOf(b, letter);
        std::string name(1, letter);
        items.push_back({kDrives, name + ":合計(MB)", da ? Value(da->totalMB) : std::nullopt,
                         db ? Value(db->totalMB) : std::nullopt});
        items.push_back({kDrives, name + ":空き(MB)", da ? Value(da->freeMB) : std::nullopt,
                         db ? Value(db->freeMB) : std::nullopt});
    }
    AddItems(kItemsAfterDrives, a, b, &items);
    return items;
}

// The set makes one pass over `of` enough, however long the other list is. A name that stands
// twice in `of` and not in other is given twice.
std::vector<std::string> Lacking(const std::vector<std::string>& of, const std::vector<std::string>& other)
{
    std::unordered_set<std::string> there(other.begin(), other.end());
    std::vector<std::string> lacks;
    for (const std::string& name : of)
        if (!there.count(name))
            lacks.push_back(name);
    return lacks;
}

// For "pc1" among PC10 and PC1 the result is PC1, then PC10: the first holds the key, the second
// equals it. Holding is tried both ways, so a name typed too long finds the shorter one too.
std::vector<std::string> NearMisses(const std::string& given, const std::vector<std::string>& identifiers,
                                    size_t most)
{
    std::string key = text::NameKey(given);
    // The same name in another case first, then names that hold one another.
    std::vector<std::string> same, holding;
    for (const std::string& id : identifiers) {
        std::string other = text::NameKey(id);
        // The empty keys are left out because an empty string is held by every name, and each
        // identifier would then come near.
        if (other == key)
            same.push_back(id);
        else if (!key.empty() && !other.empty() && (Holds(other, key) || Holds(key, other)))
            holding.push_back(id);
    }
    same.insert(same.end(), holding.begin(), holding.end());
    // Cut only after the two lists are joined, so names that merely hold one another are the first
    // to go.
    if (same.size() > most)
        same.resize(most);
    return same;
}

std::string PageHtml(const Side& a, const Side& b)
{
    std::vector<Item> items = Items(a.report, b.report);
    // Escaped once here, for the title and the heading alike; it must not go through HtmlText
    // again.
    std::string title = page::HtmlText(Format(msg::kCompareTitle, a.identity.c_str(), b.identity.c_str()));
    // kCompareStyle comes after page::kStyle so that its rules win where both set the same
    // property with equal weight.
    std::string html = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
                       title + "</title>\n<style>" + page::kStyle + kCompareStyle +
                       "</style>\n</head>\n<body>\n<p class=\"back\"><a href=\"summary.html\">" +
                       page::HtmlText("← 集計（summary.html）") + "</a></p>\n<h1>" + title + "</h1>\n";
    html += Figures(a, b, items) + ReportTable(a, b) + ItemTables(a, b, items) + ProgramTable(a, b);
    return html + "</body>\n</html>\n";
}

bool CompareMachines(const SummaryTable& table, const std::string& a, const std::string& b,
                     const std::string& outputFolder, const Console& console)
{
    Side sides[2];
    sides[0].identity = a;
    sides[1].identity = b;
    bool found = FindSide(table, &sides[0], console);
    found = FindSide(table, &sides[1], console) && found;
    if (!found) {
        console.err(msg::kCompareNone);
        return false;
    }
    Tell(sides[0], sides[1], Items(sides[0].report, sides[1].report), console);
    // The ids as the pages of an output folder of ordinary length have them.
    const page::Naming ordinary;
    std::string path = JoinPath(outputFolder, "compare-" + page::MachineId(sides[0].report, ordinary) + "-" +
                                                  page::MachineId(sides[1].report, ordinary) + ".html");
    ReplacingFile page;
    if (!page.Open(outputFolder, path) || !page.Write(PageHtml(sides[0], sides[1])) || !page.Commit()) {
        console.err(Format(msg::kCannotWrite, path.c_str(), page.error()));
        return false;
    }
    console.out(Format(msg::kWrote, path.c_str()));
    return true;
}

}  // namespace compare

}  // namespace zkrsum
