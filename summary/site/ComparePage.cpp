// compare-A-B.html: two machines' newest reports side by side, item by
// item and program by program, the differences marked.
#include <algorithm>
#include <map>

#include "core/Messages.h"
#include "core/Text.h"
#include "report/ReportValues.h"
#include "site/ComparePage.h"
#include "site/Page.h"
#include "site/PageTexts.h"

namespace zkrsum {

namespace compare {

namespace {

using text::Format;
using Value = std::optional<std::string>;
namespace txt = site::txt;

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

std::string Cell(const char* tag, const char* cls, const std::string& sjis)
{
    return std::string("<") + tag + (cls ? std::string(" class=\"") + cls + "\"" : std::string()) + ">" +
           page::HtmlText(sjis) + "</" + tag + ">";
}

std::string ValueCell(const Value& v)
{
    return v ? Cell("td", nullptr, *v) : Cell("td", "none", msg::kCompareAbsent);
}

// A row of the two values; compared off for what always differs (the date, the file).
std::string Row(const std::string& name, const Value& a, const Value& b, bool compared = true)
{
    bool differs = compared && a != b;
    return std::string(differs ? "<tr class=\"diff\">" : "<tr>") + Cell("th", nullptr, name) + ValueCell(a) +
           ValueCell(b) + Cell("td", "mark", differs ? txt::kCompareMark : "") + "</tr>\n";
}

std::string TableStart(const std::string& caption, const Side& a, const Side& b, const char* first,
                       const char* classes = "data compare")
{
    // border="1" draws the cells' lines in a browser without style sheets.
    return std::string("<table class=\"") + classes + "\" border=\"1\">\n<caption>" + page::HtmlText(caption) +
           "</caption>\n<thead><tr>" + Cell("th", "item", first) + Cell("th", nullptr, a.identity) +
           Cell("th", nullptr, b.identity) + Cell("th", "mark", txt::kCompareMark) + "</tr></thead>\n<tbody>\n";
}

const char kTableEnd[] = "</tbody></table>\n";

// Each program of either, in programs.csv's order, in the column of each
// machine that has it.
std::string ProgramTable(const Side& a, const Side& b)
{
    std::map<std::string, std::pair<Value, Value>> rows;  // by sort key: each machine's name, if it has it
    for (const std::string& name : a.report.programs)
        rows[text::SortKey(name)].first = name;
    for (const std::string& name : b.report.programs)
        rows[text::SortKey(name)].second = name;
    std::string html = TableStart(std::string(values::Heading(values::Section::Programs)) + ": " + txt::kProgramsHeading, a, b,
                                  values::RowOf(values::Id::Programs).name,
                                  "data compare programs");  // names take a third
    auto has = [](const Value& v) { return v ? Value(txt::kHasMark) : std::nullopt; };
    for (const auto& row : rows)
        html += Row(row.second.first.value_or(*row.second.second), has(row.second.first), has(row.second.second));
    if (rows.empty())
        html += "<tr><td class=\"none\" colspan=\"4\">" + page::HtmlText(txt::kNoneListed) + "</td></tr>\n";
    return html + kTableEnd;
}

std::string Figure(const char* label, size_t count, const char* unit)
{
    return "<span>" + page::HtmlText(label) + "<strong>" + text::Grouped(count) + "</strong>" +
           page::HtmlText(unit) + "</span>\n";
}

// The counts of what differs.
std::string Figures(const Side& a, const Side& b, const std::vector<Item>& items)
{
    size_t differing = std::count_if(items.begin(), items.end(), [](const Item& i) { return i.differs(); });
    std::string html = "<p class=\"figures\">" + Figure(txt::kDifferingItems, differing, txt::kItemsUnit);
    if (a.report.hasPrograms && b.report.hasPrograms)  // else the lists tell nothing
        for (const Side* lacking : {&b, &a}) {
            const Side* having = lacking == &a ? &b : &a;
            html += Figure(Format(txt::kLackedPrograms, lacking->identity.c_str()).c_str(),
                           Lacking(having->report.programs, lacking->report.programs).size(), txt::kItemsUnit);
        }
    return html + "</p>\n";
}

// Which reports are compared: dates, soundness, files.
std::string ReportTable(const Side& a, const Side& b)
{
    std::string html = TableStart(txt::kReportsTable, a, b, "");
    html += Row(values::RowOf(values::Id::Date).name, a.report.date, b.report.date, false);
    // A machine without a sound report is shown by its best one, cut or doubtful.
    html += Row(values::RowOf(values::Id::Complete).name, a.report.sound() ? txt::kSound : txt::kUnsound, b.report.sound() ? txt::kSound : txt::kUnsound, false);
    html += Row(txt::kCompareFile, Format(txt::kCompareFileLine, a.report.source.c_str(), a.report.line),
                Format(txt::kCompareFileLine, b.report.source.c_str(), b.report.line), false);
    return html + kTableEnd;
}

// A table per section of the items; none for a section neither report
// holds (a survey item neither machine ran).
std::string ItemTables(const Side& a, const Side& b, const std::vector<Item>& items)
{
    std::string html;
    for (size_t first = 0, end; first < items.size(); first = end) {
        bool held = false;
        for (end = first; end < items.size() && items[end].section == items[first].section; ++end)
            held = held || items[end].a || items[end].b;
        if (!held)
            continue;
        html += TableStart(items[first].section, a, b, txt::kCompareItem);
        for (size_t i = first; i < end; ++i)
            html += Row(items[i].name, items[i].a, items[i].b);
        html += kTableEnd;
    }
    return html;
}

}  // namespace

std::string PageHtml(const Side& a, const Side& b)
{
    std::vector<Item> items = Items(a.report, b.report);
    std::string title = page::HtmlText(Format(msg::kCompareTitle, a.identity.c_str(), b.identity.c_str()));
    std::string html = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
                       title + "</title>\n<style>" + page::kStyle + kCompareStyle +
                       "</style>\n</head>\n<body>\n<p class=\"back\"><a href=\"summary.html\">" +
                       page::HtmlText(txt::kCompareBack) + "</a></p>\n<h1>" + title + "</h1>\n";
    html += Figures(a, b, items) + ReportTable(a, b) + ItemTables(a, b, items) + ProgramTable(a, b);
    return html + "</body>\n</html>\n";
}

}  // namespace compare

}  // namespace zkrsum
