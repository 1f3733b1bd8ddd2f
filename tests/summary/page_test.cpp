// The pages: Shift-JIS texts as UTF-8, escaped, and a page's figures,
// sections, charts, tables and links.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "core/Text.h"
#include "site/Page.h"

using namespace zkrsum;

namespace {

// Whether the bytes are valid UTF-8, by the system's strict decoder.
bool ValidUtf8(const std::string& s)
{
    return s.empty() ||
           MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), nullptr, 0) > 0;
}

size_t Count(const std::string& s, const std::string& part)
{
    size_t n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1))
        ++n;
    return n;
}

// The text between the first `from` at or after `start` and the next `to`.
std::string Between(const std::string& s, const std::string& from, const std::string& to, size_t start = 0)
{
    size_t a = s.find(from, start);
    if (a == std::string::npos)
        return std::string();
    a += from.size();
    return s.substr(a, s.find(to, a) - a);
}

}  // namespace

TEST(Overview, ShiftJisBecomesUtf8ByCodePage932)
{
    const struct {
        const char* sjis;  // this file's literals are Shift-JIS in the program
        const char* utf8;
    } cases[] = {
        {"", ""},
        {"PC-001 a/b", "PC-001 a/b"},
        {"日本語のプログラム", u8"日本語のプログラム"},
        {"ｶﾀｶﾅ", u8"ｶﾀｶﾅ"},        // single-byte katakana
        {"①Ⅲ㈱～∥－", u8"①Ⅲ㈱～∥－"},  // the rows code page 932 adds to JIS X 0208, and its own mappings
        {"\\", "\\"},             // a yen sign on the screen, a backslash in the bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.utf8, page::Utf8(c.sjis)) << c.utf8;
    // A name cut inside a character still gives valid UTF-8.
    std::string cut = page::Utf8(std::string("AB") + "表"[0]);
    EXPECT_TRUE(ValidUtf8(cut));
    EXPECT_EQ("AB", cut.substr(0, 2));
}

TEST(Overview, EveryTextIsEscaped)
{
    EXPECT_EQ(u8"&lt;b&gt;Tom &amp; Jerry&#39;s &quot;表&quot;&lt;/b&gt;",
              page::HtmlText("<b>Tom & Jerry's \"表\"</b>"));
    page::Page page;
    const std::string evil = "<script>alert('x')</script>";
    page.title = evil;
    page.figures = {{evil, evil, evil}};
    page.sections = {{evil, {evil}, {{evil, {{evil, 1}}}}, {{evil, {evil}, {{evil, page::Cell(evil, "p-x.html")}}}}}};
    std::string html = page::Html(page);
    EXPECT_EQ(std::string::npos, html.find("<script"));
    EXPECT_EQ(13u, Count(html, "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"));
}

TEST(Overview, ThePageStandsAloneInUtf8WithItsFigures)
{
    page::Page page;
    page.title = "ZKRSum 集計";
    page.figures = {{"コンピュータ", text::Grouped(12345), "台"},
                    {"レポート", text::Grouped(1234567), "件"},
                    {"最新のレポート", "2001/03/15 17:42:09", ""}};
    std::string html = page::Html(page);
    EXPECT_EQ(0u, html.find("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">"));
    EXPECT_TRUE(ValidUtf8(html));
    EXPECT_EQ(u8"ZKRSum 集計", Between(html, "<title>", "</title>"));
    EXPECT_EQ(u8"ZKRSum 集計", Between(html, "<h1>", "</h1>"));
    EXPECT_NE(std::string::npos, html.find(u8"コンピュータ<strong>12,345</strong>台"));
    EXPECT_NE(std::string::npos, html.find(u8"レポート<strong>1,234,567</strong>件"));
    EXPECT_NE(std::string::npos, html.find(u8"最新のレポート<strong>2001/03/15 17:42:09</strong>"));
    // Nothing to fetch, nothing to run.
    for (const char* outside : {"src=", "href=", "url(", "@import", "<script", "<link"})
        EXPECT_EQ(std::string::npos, html.find(outside)) << outside;
    // Without sections, no heading for them; on the overview, no way home.
    EXPECT_EQ(std::string::npos, html.find("<h2>"));
}

TEST(Overview, ABarChartIsATableOfLabelBarAndCount)
{
    page::Page page;
    page.sections = {{"グラフ", {}, {{"Windows", {{"Windows 98", 640}, {"Windows 2000", 320}, {"Windows 95", 1}, {"Windows Me", 0}}},
                   {"名前の重複の疑い", {}}}, {}}};
    std::string html = page::Html(page);
    EXPECT_EQ(2u, Count(html, "<div class=\"chart\">"));
    EXPECT_EQ("Windows", Between(html, "<caption>", "</caption>"));
    const struct {
        const char* label;
        const char* count;
        const char* width;  // of the bar, the longest being 300
    } rows[] = {{"Windows 98", "640", "300"}, {"Windows 2000", "320", "150"}, {"Windows 95", "1", "2"},
                {"Windows Me", "0", "0"}};
    size_t at = 0;
    for (const auto& r : rows) {
        at = html.find(std::string("<tr><td class=\"label\">") + r.label + "</td>", at);
        ASSERT_NE(std::string::npos, at) << r.label;
        std::string row = Between(html, "", "</tr>", at);
        EXPECT_EQ(r.count, Between(row, "<td class=\"num\">", "</td>")) << r.label;
        EXPECT_EQ(r.width, Between(row, "<rect y=\"1\" width=\"", "\"")) << r.label;
        // The bar has no text of its own: a browser without SVG shows label and count only.
        EXPECT_EQ(std::string::npos, Between(row, "<svg", "</svg>").find("<text")) << r.label;
        ++at;
    }
    std::string empty = Between(html, u8"<caption>名前の重複の疑い</caption>", "</table>");
    EXPECT_NE(std::string::npos, empty.find(u8"データがありません")) << empty;
    // Two charts, two colours.
    EXPECT_EQ(4u, Count(html, "fill=\"#3b6ea5\""));
    EXPECT_EQ(0u, Count(html, "fill=\"#4f8f5b\""));
}

TEST(Overview, TablesHaveTheirCaptionHeaderAndRows)
{
    page::Page page;
    page.sections = {{"表", {}, {}, {{"変更",
                    {"コンピュータ名", "日数", "変更前"},
                    {{"PC-014", "64", "Windows 98"}, {"経理-03", "", "64"}, {"PC-2", "1,031", ""}}},
                   {"名前の重複の疑い", {"コンピュータ名", "アダプタアドレス", "調査回数"}, {}}}}};
    std::string html = page::Html(page);
    std::string first = Between(html, u8"<caption>変更</caption>", "</table>");
    // A column of figures only is flush right, its heading too; a column of
    // mixed values is not.
    EXPECT_NE(std::string::npos,
              first.find(u8"<thead><tr><th>コンピュータ名</th><th class=\"num\">日数</th><th>変更前</th></tr>"));
    EXPECT_NE(std::string::npos, first.find("<tr><td>PC-014</td><td class=\"num\">64</td><td>Windows 98</td></tr>"));
    EXPECT_NE(std::string::npos, first.find(u8"<tr><td>経理-03</td><td class=\"num\"></td><td>64</td></tr>"));
    EXPECT_NE(std::string::npos, first.find("<tr><td>PC-2</td><td class=\"num\">1,031</td><td></td></tr>"));
    std::string empty = Between(html, u8"<caption>名前の重複の疑い</caption>", "</table>");
    EXPECT_NE(std::string::npos, empty.find(u8"<th>調査回数</th>")) << empty;
    EXPECT_NE(std::string::npos, empty.find(u8"<td class=\"none\" colspan=\"3\">該当なし</td>")) << empty;
}

TEST(Page, LinksLeadOnlyToPagesOfTheSite)
{
    page::Page page;
    page.title = "PC-001";
    page.home = "../summary.html";
    const struct {
        const char* link;
        bool kept;
    } cases[] = {
        {"p-Office_L7C.html", true},      {"../summary.html", true}, {"pages/m-PC_2D001.html", true},
        {"javascript:alert(1)", false},   {"http://example.com/", false}, {"/etc/passwd", false},
        {"a\\b.html", false},            {"m-x.html\" onclick=\"x", false}, {"", false},
    };
    page::Table table{"links", {"name"}, {}};
    for (const auto& c : cases)
        table.rows.push_back({page::Cell("text", c.link)});
    page.sections = {{"s", {}, {}, {table}}};
    std::string html = page::Html(page);
    EXPECT_NE(std::string::npos, html.find(u8"<p class=\"home\"><a href=\"../summary.html\">← 集計に戻る</a></p>"));
    for (const auto& c : cases)
        if (*c.link) {
            EXPECT_EQ(c.kept, html.find(std::string("<a href=\"") + c.link + "\">text</a>") != std::string::npos)
                << c.link;
        }
    EXPECT_EQ(std::string::npos, html.find("javascript"));
    EXPECT_EQ(std::string::npos, html.find("http://example"));
    EXPECT_EQ(std::string::npos, html.find("onclick"));
    EXPECT_EQ(4u, Count(html, "<a href="));  // home and the three kept
}

TEST(Page, MetersMarksAndTablesWithoutHeading)
{
    page::Cell used("使用 75%");
    used.meter = true;
    used.part = 3072;
    used.whole = 4096;
    page::Cell printer("経理部 LP-9000");
    printer.strong = true;
    page::Page page;
    page.sections = {{"最新のレポート", {"調査日時 2001/04/30"}, {}, {
        {"ドライブ情報", {"ドライブ", "使用"}, {{"C:", used}}},
        {"識別", {}, {{"コンピュータ名", "PC-001"}, {"ユーザ名", "suzuki"}}},
        {"プリンタ情報", {"プリンタ"}, {{printer}, {"Canon 2F"}}},
    }}};
    std::string html = page::Html(page);
    EXPECT_NE(std::string::npos, html.find(u8"<h2>最新のレポート</h2>\n<p>調査日時 2001/04/30</p>"));
    // The used part of 120 px: 3072 of 4096 is 90.
    std::string drive = Between(html, u8"<caption>ドライブ情報</caption>", "</table>");
    EXPECT_NE(std::string::npos, drive.find("<rect width=\"90\" height=\"12\"")) << drive;
    EXPECT_NE(std::string::npos, drive.find(u8"</svg>使用 75%</td>")) << drive;
    // Without a header, each row's first cell heads it.
    std::string facts = Between(html, u8"<caption>識別</caption>", "</table>");
    EXPECT_EQ(std::string::npos, facts.find("<thead>"));
    EXPECT_NE(std::string::npos, facts.find(u8"<tr><th scope=\"row\">コンピュータ名</th><td>PC-001</td></tr>")) << facts;
    std::string printers = Between(html, u8"<caption>プリンタ情報</caption>", "</table>");
    EXPECT_NE(std::string::npos, printers.find(u8"<td><strong>経理部 LP-9000</strong></td>")) << printers;
    EXPECT_NE(std::string::npos, printers.find(u8"<td>Canon 2F</td>")) << printers;
}

TEST(Page, NoEmptyHeadingOrCaption)
{
    // A section, a table or a chart without a title: no element that would
    // be empty (tidy warns of each; a browser draws an empty h2 as a rule).
    page::Page page;
    page.title = "p";
    page.sections = {{"", {"段落"}, {{"", {{"a", 1}}}}, {{"", {"製品"}, {{"一太郎"}}}}},
                     {"見出し", {}, {}, {{"表", {"列"}, {}}}}};
    std::string html = page::Html(page);
    EXPECT_EQ(1u, Count(html, "<h2>"));
    EXPECT_EQ(0u, Count(html, "<h2></h2>"));
    EXPECT_EQ(1u, Count(html, "<caption>"));
    EXPECT_EQ(0u, Count(html, "<caption></caption>"));
    EXPECT_NE(std::string::npos, html.find(u8"</h1>\n<p>段落</p>"));
    EXPECT_NE(std::string::npos, html.find(u8"<h2>見出し</h2>\n<table class=\"data\" border=\"1\">\n<caption>表</caption>"));
    EXPECT_EQ(3u, Count(html, "<table"));
}

TEST(Page, ALargePageIsHandedOverInPiecesThatMakeTheWholePage)
{
    // A list of a whole fleet, made row by row as the page is written.
    page::Table list{"一覧", {"プログラム名", "コンピュータ数"}, {}};
    const size_t kRows = 20000;
    list.rowAt = [](size_t i, std::vector<page::Cell>* row) {
        if (i >= kRows)
            return false;
        *row = {page::Cell("プログラム " + std::to_string(i), "p-" + std::to_string(i) + ".html"),
                page::Cell(std::to_string(i % 7))};
        return true;
    };
    page::Page page{"大きなページ", "../summary.html", {}, {{"表", {}, {}, {list}}}};
    std::string whole = page::Html(page);
    ASSERT_GT(whole.size(), 3 * page::kPiece);

    std::string pieces, rest;
    size_t count = 0, largest = 0;
    EXPECT_TRUE(page::Html(page, &rest, [&](const std::string& piece) {
        ++count;
        largest = std::max(largest, piece.size());
        pieces += piece;
        return true;
    }));
    EXPECT_GE(count, 3u);
    EXPECT_LT(largest, 2 * page::kPiece) << "no piece holds the page";
    EXPECT_LT(rest.size(), page::kPiece);
    EXPECT_EQ(whole, pieces + rest);

    // A piece refused (a full disk): no further piece is handed over.
    size_t offered = 0;
    rest.clear();
    EXPECT_FALSE(page::Html(page, &rest, [&](const std::string&) { return ++offered > 1 ? true : false; }));
    EXPECT_EQ(1u, offered);
}
