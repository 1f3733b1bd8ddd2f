#include "site/Page.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "core/Text.h"
#include "files/Encoding.h"
#include "site/PageTexts.h"

namespace zkrsum {

namespace page {

namespace {

const unsigned kBarTrack = 300;  // px of the longest bar
// A chart with a label longer than this (Shift-JIS bytes: half-width
// columns) takes a whole line of the page, so that its labels need not wrap.
const size_t kNarrowLabel = 24;
const char* const kColours[] = {"#3b6ea5", "#4f8f5b", "#c07a2f", "#7d5aa6", "#b04a5f", "#2f8f96"};


}  // namespace

namespace {

// Whether a cell is a figure, to be set flush right.
bool IsFigure(const std::string& s)
{
    size_t from = !s.empty() && s[0] == '-' ? 1 : 0;
    return s.size() > from &&
           std::all_of(s.begin() + from, s.end(), [](char c) { return (c >= '0' && c <= '9') || c == ','; });
}

// The text as UTF-8 with & < > " ' escaped, after what out holds.
void AppendText(std::string* out, const std::string& sjis)
{
    for (char c : encoding::Utf8FromShiftJis(sjis)) {
        switch (c) {
        case '&': *out += "&amp;"; break;
        case '<': *out += "&lt;"; break;
        case '>': *out += "&gt;"; break;
        case '"': *out += "&quot;"; break;
        case '\'': *out += "&#39;"; break;
        default: *out += c;
        }
    }
}

std::string Bar(std::uint64_t count, std::uint64_t most, const char* colour)
{
    unsigned width = most ? static_cast<unsigned>(count * kBarTrack / most) : 0;
    if (count > 0 && width < 2)
        width = 2;
    char svg[320];
    std::snprintf(svg, sizeof svg,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%u\" height=\"16\" aria-hidden=\"true\">"
                  "<rect width=\"%u\" height=\"16\" fill=\"#eef1f5\"/>"
                  "<rect y=\"1\" width=\"%u\" height=\"14\" rx=\"2\" fill=\"%s\"/></svg>",
                  kBarTrack, kBarTrack, width, colour);
    return svg;
}

// Part of whole as a short bar: the part dark, the rest light.
std::string Meter(std::uint64_t part, std::uint64_t whole)
{
    const unsigned track = 120;
    unsigned width = whole ? static_cast<unsigned>(std::min(part, whole) * track / whole) : 0;
    char svg[320];
    std::snprintf(svg, sizeof svg,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%u\" height=\"12\" aria-hidden=\"true\">"
                  "<rect width=\"%u\" height=\"12\" fill=\"#d9efd9\"/>"
                  "<rect width=\"%u\" height=\"12\" fill=\"#c0504d\"/></svg>",
                  track, track, width);
    return svg;
}

// A table's caption; none for an empty one (see AppendSection).
std::string Caption(const std::string& text)
{
    return text.empty() ? std::string() : "<caption>" + HtmlText(text) + "</caption>\n";
}

std::string ChartHtml(const Chart& chart, const char* colour)
{
    bool wide = std::any_of(chart.bars.begin(), chart.bars.end(),
                            [](const page::Bar& bar) { return bar.label.size() > kNarrowLabel; });
    std::string html = std::string("<div class=\"chart") + (wide ? " wide" : "") + "\"><table>\n" +
                       Caption(chart.title);
    std::uint64_t most = 0;
    for (const page::Bar& bar : chart.bars)
        most = std::max(most, bar.count);
    for (const page::Bar& bar : chart.bars)
        html += "<tr><td class=\"label\">" + HtmlText(bar.label) + "</td><td>" + Bar(bar.count, most, colour) +
                "</td><td class=\"num\">" + text::Grouped(bar.count) + "</td></tr>\n";
    if (chart.bars.empty())
        html += "<tr><td class=\"none\">" + HtmlText(site::txt::kNoData) + "</td></tr>\n";
    return html + "</table></div>\n";
}

// Per column, whether every cell it fills is a figure: such a column is
// set flush right, a column of mixed values (a change's before and after)
// flush left.
// Each row of the table, those given and those made, to f.
template <typename F>
void EachRow(const Table& table, F f)
{
    for (const auto& row : table.rows)
        f(row);
    std::vector<Cell> made;
    for (size_t i = 0; table.rowAt && table.rowAt(i, &made); ++i) {
        f(made);
        made.clear();
    }
}

std::vector<bool> FigureColumns(const Table& table)
{
    std::vector<bool> figures(table.header.size(), true), filled(table.header.size(), false);
    EachRow(table, [&](const std::vector<Cell>& row) {
        if (row.size() > figures.size()) {
            figures.resize(row.size(), true);
            filled.resize(row.size(), false);
        }
        for (size_t i = 0; i < row.size(); ++i)
            if (!row[i].text.empty()) {
                filled[i] = true;
                figures[i] = figures[i] && IsFigure(row[i].text) && !row[i].meter;
            }
    });
    for (size_t i = 0; i < figures.size(); ++i)
        figures[i] = figures[i] && filled[i];
    return figures;
}

// A link only to a page of the site: a relative name of letters, digits
// and "-_./", never a scheme or a root.
bool IsSiteLink(const std::string& link)
{
    return !link.empty() && link[0] != '/' &&
           std::all_of(link.begin(), link.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.' || c == '/';
           });
}

void AppendCell(std::string* html, const Cell& cell)
{
    if (cell.meter)
        *html += Meter(cell.part, cell.whole);
    if (cell.strong)
        *html += "<strong>";
    bool linked = IsSiteLink(cell.link);
    if (linked) {
        *html += "<a href=\"";
        *html += cell.link;  // letters, digits and -_./ only: nothing to escape
        *html += "\">";
    }
    AppendText(html, cell.text);
    if (linked)
        *html += "</a>";
    if (cell.strong)
        *html += "</strong>";
}

void AppendCells(std::string* html, const std::vector<Cell>& cells, const char* tag, const std::vector<bool>& figures,
                 bool rowHeading)
{
    *html += "<tr>";
    for (size_t i = 0; i < cells.size(); ++i) {
        const char* cellTag = rowHeading && i == 0 ? "th" : tag;
        *html += '<';
        *html += cellTag;
        if (rowHeading && i == 0)
            *html += " scope=\"row\"";
        *html += i < figures.size() && figures[i] ? " class=\"num\">" : ">";
        AppendCell(html, cells[i]);
        *html += "</";
        *html += cellTag;
        *html += '>';
    }
    *html += "</tr>\n";
}

// Appended in place: a table of a whole fleet is megabytes, and no second
// copy of it is made.
// A piece of the page is handed on once large; *ok turns false when the
// flush refuses one (no more is handed on then).
struct Pieces {
    const Flush* flush = nullptr;
    bool ok = true;
    void Check(std::string* html)
    {
        if (flush && ok && html->size() >= kPiece) {
            ok = (*flush)(*html);
            html->clear();
        }
    }
};

void AppendTable(std::string* out, const Table& table, Pieces* pieces)
{
    std::string& html = *out;
    // border="1" draws the cells' lines in a browser without style sheets.
    html += "<table class=\"data\" border=\"1\">\n" + Caption(table.caption);
    std::vector<bool> figures = FigureColumns(table);
    bool headed = !table.header.empty();
    if (headed) {
        std::vector<Cell> header(table.header.begin(), table.header.end());
        html += "<thead>";
        AppendCells(&html, header, "th", figures, false);
        html += "</thead>\n";
    }
    html += "<tbody>\n";
    bool any = false;
    EachRow(table, [&](const std::vector<Cell>& row) {
        AppendCells(&html, row, "td", figures, !headed);
        pieces->Check(&html);
        any = true;
    });
    if (!any)
        html += "<tr><td class=\"none\" colspan=\"" + std::to_string(std::max<size_t>(1, table.header.size())) +
                "\">" + HtmlText(site::txt::kNoneListed) + "</td></tr>\n";
    html += "</tbody></table>\n";
}

std::string FigureHtml(const Figure& figure)
{
    return "<span>" + HtmlText(figure.label) + "<strong>" + HtmlText(figure.value) + "</strong>" +
           HtmlText(figure.unit) + "</span>";
}

void AppendSection(std::string* out, const Section& section, size_t* chartsBefore, Pieces* pieces)
{
    std::string& html = *out;
    // A section, table or chart without a title has no heading element:
    // an empty one is a bare rule in a browser, and no heading to a reader.
    if (!section.heading.empty())
        html += "<h2>" + HtmlText(section.heading) + "</h2>\n";
    for (const std::string& paragraph : section.paragraphs)
        html += "<p>" + HtmlText(paragraph) + "</p>\n";
    if (!section.charts.empty()) {
        html += "<div class=\"charts\">\n";
        for (const Chart& chart : section.charts)
            html += ChartHtml(chart, kColours[(*chartsBefore)++ % (sizeof kColours / sizeof kColours[0])]);
        html += "</div>\n";
    }
    for (const Table& table : section.tables)
        AppendTable(&html, table, pieces);
}

}  // namespace

std::string Utf8(const std::string& sjis)
{
    return encoding::Utf8FromShiftJis(sjis);
}

std::string HtmlText(const std::string& sjis)
{
    std::string html;
    AppendText(&html, sjis);
    return html;
}

std::string Html(const Page& page)
{
    std::string html;
    Html(page, &html, nullptr);
    return html;
}

bool Html(const Page& page, std::string* out, const Flush& flush)
{
    Pieces pieces;
    pieces.flush = flush ? &flush : nullptr;
    std::string& html = *out;
    std::string title = HtmlText(page.title);
    html += "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
                       title + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
    if (IsSiteLink(page.home))
        html += "<p class=\"home\"><a href=\"" + HtmlText(page.home) + "\">" + HtmlText(site::txt::kBackHome) + "</a></p>\n";
    if (!title.empty())
        html += "<h1>" + title + "</h1>\n";
    if (!page.figures.empty()) {
        html += "<p class=\"figures\">";
        for (size_t i = 0; i < page.figures.size(); ++i)
            html += (i ? "\n" : "") + FigureHtml(page.figures[i]);
        html += "</p>\n";
    }
    size_t charts = 0;
    for (const Section& section : page.sections)
        AppendSection(&html, section, &charts, &pieces);
    html += "</body>\n</html>\n";
    return pieces.ok;
}

// The page's look.  Old browsers that know no flex or SVG lay the charts
// one below the other, as tables of label and count.
extern const char kStyle[];
const char kStyle[] =
    "body{font-family:\"Meiryo\",\"Yu Gothic\",\"Noto Sans CJK JP\",\"IPAPGothic\",sans-serif;"
    "margin:1.5em auto;max-width:1120px;padding:0 1em;color:#222;background:#fff}"
    "h1{font-size:1.5em;margin:0 0 .4em}"
    "h2{font-size:1.2em;margin:1.6em 0 .6em;border-bottom:2px solid #ccd6e0}"
    ".figures{font-size:1.1em;margin:0 0 1em}"
    ".figures span{margin-right:2em;white-space:nowrap}"
    ".figures strong{font-size:1.4em;margin:0 .2em 0 .4em}"
    ".charts{display:flex;flex-wrap:wrap;gap:1em}"
    ".chart{border:1px solid #d5dde6;border-radius:4px;padding:.5em .8em;margin:0 0 1em;flex:1 1 480px}"
    "table{border-collapse:collapse}"
    "caption{text-align:left;font-weight:bold;padding:.3em 0;white-space:nowrap}"
    ".chart.wide{flex-basis:100%}"
    ".chart td{padding:2px 6px;vertical-align:middle}"
    ".chart td.label{max-width:22em;overflow-wrap:anywhere}"
    ".chart.wide td.label{max-width:none}"
    ".chart svg{display:block}"
    ".num{text-align:right;white-space:nowrap}"
    ".none{color:#777}"
    ".data{margin:0 0 1.5em;font-size:.95em;border:1px solid #c8d0d8}"
    ".data th,.data td{border:1px solid #c8d0d8;padding:3px 8px;text-align:left;max-width:32em;"
    "overflow-wrap:break-word}"
    ".data th{background:#eef2f6}"
    ".data th.num,.data td.num{text-align:right}"
    ".data th[scope=row]{font-weight:normal;white-space:nowrap}"
    ".data svg{vertical-align:middle;margin-right:.5em}"
    ".home{margin:0 0 .8em}"
    "a{color:#1f4f8a}";

}  // namespace page

}  // namespace zkrsum
