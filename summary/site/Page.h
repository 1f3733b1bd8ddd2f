// The pages ZKRSum writes beside its tables (summary.html and the pages of
// pages/): each opens by double-click from the share, needs no other file,
// no network and no script.  A page is a title, headline figures and
// sections, each of paragraphs, charts and tables; a chart is a table whose
// bars are inline SVG, so a browser without SVG still shows each label and
// count.  Texts come in Shift-JIS, as everywhere in the program, and the
// page is UTF-8; every text is escaped here, so no caller writes HTML.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zkrsum {

namespace page {

// A table's cell: its text, and where it leads.  A link is a page of the
// site, relative to the page that holds it ("pages/m-PC-001.html",
// "p-Office.html", "../summary.html"), made from a PageName, never from
// a report's text.  A cell with a meter shows a bar of part against whole
// (a drive's used space against its size) before its text.
struct Cell {
    Cell() = default;
    Cell(std::string text) : text(std::move(text)) {}
    Cell(const char* text) : text(text) {}
    Cell(std::string text, std::string link) : text(std::move(text)), link(std::move(link)) {}

    std::string text;
    std::string link;
    bool meter = false;
    std::uint64_t part = 0, whole = 0;
    bool strong = false;  // marked, as the default printer among the printers
};

struct Bar {
    std::string label;
    std::uint64_t count = 0;
};

struct Chart {
    std::string title;
    std::vector<Bar> bars;  // drawn in this order
};

struct Table {
    std::string caption;
    std::vector<std::string> header;  // none: a list of rows (label, value) without a heading
    std::vector<std::vector<Cell>> rows;
    // Rows made one at a time as the page is written, after rows (a whole
    // fleet's list, never held at once): fills the row of that index and
    // returns true, or returns false after the last.
    std::function<bool(size_t, std::vector<Cell>*)> rowAt = nullptr;
};

struct Section {
    std::string heading;
    std::vector<std::string> paragraphs;  // first
    std::vector<Chart> charts;            // then side by side
    std::vector<Table> tables;            // then one below the other
};

// A headline figure: "コンピュータ 12,345 台".
struct Figure {
    std::string label, value, unit;
};

struct Page {
    std::string title;  // the page's heading and window title
    // The overview, relative to this page, linked at its top; none on the
    // overview itself.
    std::string home;
    std::vector<Figure> figures;
    std::vector<Section> sections;
};

// Shift-JIS (code page 932) text as UTF-8.  Windows 95 has no UTF-8 code
// page, so the UTF-16 the system gives is encoded here.
std::string Utf8(const std::string& sjis);
// The text as UTF-8 that HTML shows as it is: & < > " ' escaped.
std::string HtmlText(const std::string& sjis);
// The whole page, UTF-8.
std::string Html(const Page& page);
// The same appended to *html, handed to flush in pieces (and *html
// cleared) whenever it holds kPiece bytes or more, so that a page of a
// whole fleet is never held whole; what is left at the end stays in
// *html.  False as soon as flush refuses a piece.
using Flush = std::function<bool(const std::string&)>;
const size_t kPiece = 256 * 1024;
bool Html(const Page& page, std::string* html, const Flush& flush);
// The pages' style sheet, for a page that writes its own body (the comparison).
extern const char kStyle[];

}  // namespace page

}  // namespace zkrsum
