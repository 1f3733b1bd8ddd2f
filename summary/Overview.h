// summary.html: one page an administrator opens by double-click, with the
// headline figures, bar charts and tables.  It needs no other file, no
// network and no script; every chart is a table whose bars are inline SVG,
// so a browser without SVG still shows each label and count.  Texts come in
// Shift-JIS, as everywhere in the program, and the page is UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zkrsum {

namespace overview {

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
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

struct OverviewPage {
    std::string title;  // the page's heading and window title
    std::uint64_t machines = 0;
    std::uint64_t reports = 0;
    std::string newestDate;  // of the newest report of all
    std::vector<Chart> charts;
    std::vector<Table> tables;
};

// Shift-JIS (code page 932) text as UTF-8.  Windows 95 has no UTF-8 code
// page, so the UTF-16 the system gives is encoded here.
std::string Utf8(const std::string& sjis);
// The text as UTF-8 that HTML shows as it is: & < > " ' escaped.
std::string HtmlText(const std::string& sjis);
// 1234567 → "1,234,567"
std::string Grouped(std::uint64_t n);
// The overview's look, shared by the pages beside it.
extern const char kStyle[];
// The whole page, UTF-8.
std::string PageHtml(const OverviewPage& page);

}  // namespace overview

}  // namespace zkrsum
