// Licences: licenses.csv read as Excel writes it, its patterns matched
// against program names, the machines of each product counted, and the
// whole run writing license-check.csv and the overview's section with the
// other tables (or, without the file, nothing of either).
#include <gtest/gtest.h>
#include <windows.h>

#include "core/Messages.h"
#include "files/Encoding.h"
#include "report_text.h"
#include "site/Page.h"
#include "site/PageTexts.h"
#include "site/Site.h"
#include "store/Licences.h"
#include "summary_run.h"
#include "temp_dir.h"

using namespace zkrsum;

namespace {

const char kPath[] = "C:\\out\\licenses.csv";

std::string Skipped(long row, const std::string& why)
{
    return std::string(kPath) + " の " + std::to_string(row) + " 行目は使いませんでした: " + why;
}

std::string Products(const licences::Sheet& sheet)
{
    std::string text;
    for (const licences::Product& p : sheet.products)
        text += p.name + "|" + p.pattern + "|" + std::to_string(p.owned) + ";";
    return text;
}

std::vector<std::vector<std::string>> Rows(const licences::Check& check)
{
    std::vector<std::vector<std::string>> rows;
    licences::WriteCheck(check, [&](const std::vector<std::string>& row) { rows.push_back(row); return true; });
    return rows;
}

}  // namespace

TEST(Licences, PatternsMatchCharactersWithoutRegardToAsciiCase)
{
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"Microsoft Office*", "Microsoft Office 2000", true},
        {"Microsoft Office*", "Microsoft Office", true},
        {"Microsoft Office*", "Microsoft Outlook", false},
        {"microsoft OFFICE*", "Microsoft Office 2000", true},
        {"*Office*", "Microsoft Office 2000", true},
        {"*Office", "Microsoft Office 2000", false},
        {"Office 200?", "Office 2000", true},
        {"Office 200?", "Office 200", false},
        {"Office 200?", "Office 20000", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXcYYb", false},
        {"*", "", true},
        {"", "", true},
        {"", "x", false},
        {"**", "anything", true},
        {"一太郎 *", "一太郎 2000", true},
        {"一太郎 *", "一太郎", false},
        // A double-byte character is one character to ?.
        {"一?郎", "一太郎", true},
        {"??", "太", false},
        // "Ｂ" is 0x82 0x61: its second byte is an "a" only as a byte, never
        // upper-cased into another character.
        {"Ｂ", "Ｂ", true},
        {"Ｂ", "\x82" "A", false},
        {"ＡＢＣ*", "ａｂｃ", false},  // full-width letters are other characters
        // A character that Shift-JIS lacks reads as "?" in a name and in a pattern alike.
        {"?山田", "?山田", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.matches, licences::Matches(c.pattern, c.name)) << c.pattern << " / " << c.name;
}

TEST(Licences, StarsNeverMakeMatchingExponential)
{
    // Backtracking to every star would try about n^10 ways here; one star
    // point to go back to tries each character against the pattern once.
    std::string name(32767, 'a');
    std::string pattern;
    for (int i = 0; i < 40; ++i)
        pattern += "*a";
    DWORD start = GetTickCount();
    EXPECT_FALSE(licences::Matches(pattern + "*b", name));
    EXPECT_TRUE(licences::Matches(pattern + "*", name));
    EXPECT_LT(GetTickCount() - start, 2000u);
}

TEST(Licences, RowsAsExcelWritesThem)
{
    const struct {
        const char* what;
        std::string bytes;
        std::string products;
    } cases[] = {
        {"Shift-JIS, exact names and patterns",
         "製品,保有数,照合\r\nOffice,10,Microsoft Office*\r\n一太郎,5,\r\nZip,3\r\n",
         "Office|Microsoft Office*|10;一太郎||5;Zip||3;"},
        {"columns in any order, others ignored, LF line ends",
         "メモ,保有数,製品,照合\n年度末に更新,7,Acrobat,Adobe Acrobat ?.0\n", "Acrobat|Adobe Acrobat ?.0|7;"},
        {"no pattern column", "製品,保有数\r\nOffice,1\r\n", "Office||1;"},
        {"UTF-8 with its mark", std::string("\xEF\xBB\xBF") + u8"製品,保有数\r\n一太郎,2\r\n", "一太郎||2;"},
        {"UTF-8 without a mark, told by the header", u8"製品,保有数\r\n一太郎,2\r\n", "一太郎||2;"},
        {"quoted cells, a grouped count, a cell of two lines",
         "製品,保有数,メモ\r\n\"Setup, \"\"Pro\"\" Edition\",\"1,200\",\"二行の\r\nメモ\"\r\n\"\",\"\",\"\"\r\nZ,0,\r\n",
         "Setup, \"Pro\" Edition||1200;Z||0;"},
        {"spaces and full-width spaces trimmed, blank rows passed over",
         "製品 ,　保有数\r\n,,\r\n\r\n　Office　, 12 \r\n", "Office||12;"},
        {"a quote inside a cell is itself", "製品,保有数\r\n5\"FD,1\r\n", "5\"FD||1;"},
        {"a character Shift-JIS lacks becomes ?", std::string("\xEF\xBB\xBF") + u8"製品,保有数\r\n김Office,1\r\n",
         "?Office||1;"},
    };
    for (const auto& c : cases) {
        licences::Sheet sheet = licences::ParseSheet(c.bytes, kPath);
        EXPECT_TRUE(sheet.usable()) << c.what << ": " << sheet.fault;
        EXPECT_EQ(c.products, Products(sheet)) << c.what;
        EXPECT_EQ(std::vector<std::string>(), sheet.skipped) << c.what;
    }
}

TEST(Licences, AMalformedRowIsNamedAndPassedOver)
{
    const std::string head = "製品,保有数,照合\r\n";
    const struct {
        const char* what;
        std::string row;
        std::string why;
    } cases[] = {
        {"no product", ",5,\r\n", "製品が空です"},
        {"a count that is no number", "Office,many,\r\n", "保有数「many」が 0 以上の整数ではありません"},
        {"no count", "Office,,\r\n", "保有数「」が 0 以上の整数ではありません"},
        {"a negative count", "Office,-1,\r\n", "保有数「-1」が 0 以上の整数ではありません"},
        {"a fraction", "Office,1.5,\r\n", "保有数「1.5」が 0 以上の整数ではありません"},
        {"commas not in threes", "Office,\"1,20\",\r\n", "保有数「1,20」が 0 以上の整数ではありません"},
        {"a count too large", "Office,1234567890,\r\n", "保有数「1234567890」が 0 以上の整数ではありません"},
        {"a pattern of blanks", "Office,5,\"  　\"\r\n", "照合が空白だけです"},
        {"too few cells", "Office\r\n", "製品か保有数の欄がありません（欄が足りません）"},
        {"a lone lead byte", "Off\x81,5,\r\n", "文字として読めないバイトがあります"},
        {"a zero byte", std::string("Off\0ice,5,\r\n", 12), "文字として読めないバイトがあります"},
        {"a name too long", std::string(257, 'n') + ",5,\r\n", "製品または照合が長すぎます（256 文字まで）"},
    };
    for (const auto& c : cases) {
        // Between two sound rows, so that the row numbers show and the rows
        // after it are read.
        licences::Sheet sheet = licences::ParseSheet(head + "A,1,\r\n" + c.row + "B,2,\r\n", kPath);
        EXPECT_TRUE(sheet.usable()) << c.what;
        EXPECT_EQ("A||1;B||2;", Products(sheet)) << c.what;
        EXPECT_EQ(std::vector<std::string>{Skipped(3, c.why)}, sheet.skipped) << c.what;
    }
    // Bytes that are no UTF-8 in a file marked as UTF-8.
    licences::Sheet utf8 = licences::ParseSheet(std::string("\xEF\xBB\xBF") + u8"製品,保有数\r\nA\xC3\x28,1\r\n", kPath);
    EXPECT_EQ(std::vector<std::string>{Skipped(2, "文字として読めないバイトがあります")}, utf8.skipped);
    // A quote left open takes the rest of the file: that row is named.
    licences::Sheet open = licences::ParseSheet(head + "A,1,\r\n\"B,2,\r\nC,3,\r\n", kPath);
    EXPECT_EQ("A||1;", Products(open));
    EXPECT_EQ(std::vector<std::string>{Skipped(3, "\" で始まる欄が、ファイルの終わりまで閉じていません")}, open.skipped);
    // Rows are counted as Excel shows them: a cell of two lines is one row.
    licences::Sheet lines = licences::ParseSheet(head + "A,1,\"two\r\nlines\"\r\n,1,\r\n", kPath);
    EXPECT_EQ(std::vector<std::string>{Skipped(3, "製品が空です")}, lines.skipped);
}

TEST(Licences, AFileWithoutItsColumnsIsNotUsed)
{
    const struct {
        const char* what;
        std::string bytes;
        std::string fault;
    } cases[] = {
        {"no product column", "名前,保有数\r\nOffice,1\r\n",
         std::string(kPath) + " の 1 行目に「製品」の列がないので、ライセンスを数えませんでした（1 行目は 製品,保有数,照合 の見出しです）"},
        {"no count column", "製品,台数\r\nOffice,1\r\n",
         std::string(kPath) + " の 1 行目に「保有数」の列がないので、ライセンスを数えませんでした（1 行目は 製品,保有数,照合 の見出しです）"},
        {"empty", "",
         std::string(kPath) + " の 1 行目に「製品」の列がないので、ライセンスを数えませんでした（1 行目は 製品,保有数,照合 の見出しです）"},
        {"UTF-16", "\xFF\xFE\x7D\x88",
         std::string(kPath) + " は UTF-16 なので、ライセンスを数えませんでした（Excel の「CSV（コンマ区切り）」で保存してください）"},
    };
    for (const auto& c : cases) {
        licences::Sheet sheet = licences::ParseSheet(c.bytes, kPath);
        EXPECT_TRUE(sheet.present) << c.what;
        EXPECT_FALSE(sheet.usable()) << c.what;
        EXPECT_EQ(c.fault, sheet.fault) << c.what;
    }
}

TEST(Licences, AHugeFileIsBounded)
{
    // Rows beyond the bound are named once and not read.
    std::string bytes = "製品,保有数\r\n";
    for (size_t i = 0; i <= licences::kMaxProducts; ++i)
        bytes += "P" + std::to_string(i) + ",1\r\n";
    licences::Sheet sheet = licences::ParseSheet(bytes, kPath);
    EXPECT_EQ(licences::kMaxProducts, sheet.products.size());
    EXPECT_EQ(std::vector<std::string>{std::string(kPath) + " の 10002 行目から後は使いませんでした（製品は 10000 行まで）"},
              sheet.skipped);

    // A row keeps Excel's 16,384 columns at most: a heading beyond them is
    // not seen, one at the last is.
    std::string columns(16382, ',');
    EXPECT_EQ("A||1;", Products(licences::ParseSheet(columns + "製品,保有数\r\n" + columns + "A,1\r\n", kPath)));
    EXPECT_NE("", licences::ParseSheet(columns + ",製品,保有数\r\n", kPath).fault);

    TempDir dir;
    EXPECT_FALSE(licences::ReadSheet(dir.File("licenses.csv")).present);
    EXPECT_TRUE(licences::ReadSheet(dir.Write("licenses.csv", "製品,保有数\r\nA,1\r\n")).usable());
    std::string big = dir.Write("licenses.csv", "製品,保有数\r\n" + std::string(licences::kMaxSheetBytes, ','));
    licences::Sheet tooBig = licences::ReadSheet(big);
    EXPECT_TRUE(tooBig.present);
    EXPECT_EQ(big + " が 4 MB より大きいので、ライセンスを数えませんでした", tooBig.fault);
    // A folder of that name cannot be read.
    std::string folder = dir.File("folder.csv");
    CreateDirectoryA(folder.c_str(), nullptr);
    EXPECT_EQ(0u, licences::ReadSheet(folder).fault.find(folder + " が読めないので、ライセンスを数えませんでした (エラー "));
}

TEST(Licences, EachMachineCountsOncePerProduct)
{
    std::vector<std::string> names = {"Microsoft Office 2000", "MICROSOFT OFFICE XP", "一太郎 10", "Acrobat Reader",
                                      "Adobe Acrobat 5.0"};
    licences::Sheet sheet = licences::ParseSheet(
        "製品,保有数,照合\r\nOffice,2,microsoft office*\r\n一太郎 10,5,\r\nacrobat reader,1,\r\n"
        "Acrobat,3,*acrobat*\r\nNothing,4,\r\n",
        kPath);
    licences::Counter counter(sheet.products, names);
    counter.AddMachine({0, 1, 3});  // two programs of Office: one machine
    counter.AddMachine({0, 2, 4});
    counter.AddMachine({1, 3, 4});  // Acrobat twice again
    counter.AddMachine({});
    std::vector<std::vector<std::string>> rows = {
        {"製品", "保有数", "インストール台数", "過不足"},
        {"Office", "2", "3", "-1"},
        {"一太郎 10", "5", "1", "4"},
        {"acrobat reader", "1", "2", "-1"},  // exact, ASCII case ignored
        {"Acrobat", "3", "3", "0"},          // a program may be of two products
        {"Nothing", "4", "0", "4"},
    };
    EXPECT_EQ(rows, Rows(counter.check()));
    EXPECT_EQ(2u, licences::ShortCount(counter.check()));

    // A program's page: the rows whose product it is.
    EXPECT_EQ((std::vector<std::vector<std::string>>{rows[0], rows[3], rows[4]}),
              Rows(licences::ForProgram(counter.check(), "acrobat READER")));
    EXPECT_EQ((std::vector<std::vector<std::string>>{rows[0]}), Rows(licences::ForProgram(counter.check(), "Excel")));

    // The overview: the short products first, then the others in order;
    // the balance set flush right as a figure.
    page::Table table = site::OverviewLicences(counter.check());
    EXPECT_EQ(rows[0], table.header);
    std::vector<std::vector<std::string>> texts;
    for (const auto& row : table.rows) {
        texts.emplace_back();
        for (const page::Cell& cell : row)
            texts.back().push_back(cell.text);
    }
    EXPECT_EQ((std::vector<std::vector<std::string>>{rows[1], rows[3], rows[2], rows[4], rows[5]}), texts);
    page::Page page;
    page.sections = {{"", {}, {}, {table}}};
    EXPECT_NE(std::string::npos, page::Html(page).find("<td class=\"num\">-1</td>"));
}

TEST(Licences, TheCheckIsWrittenWithTheTablesOrNotAtAll)
{
    TempDir dir;
    std::string reports = dir.File("reports"), out = dir.File("out");
    CreateDirectoryA(reports.c_str(), nullptr);
    CreateDirectoryA(out.c_str(), nullptr);
    // Both machines have Microsoft Office and 一太郎.
    WriteFileBytes(reports + "\\a.txt", fixture::FullReport("PC-A"));
    WriteFileBytes(reports + "\\b.txt", fixture::FullReport("PC-B"));
    std::string check = out + "\\license-check.csv";

    // Without licenses.csv: nothing of it.
    Outcome none = Summarize({reports, "/o", out});
    EXPECT_EQ(0, none.code);
    EXPECT_FALSE(FileExists(check));
    EXPECT_EQ(std::string::npos, ReadFileBytes(out + "\\summary.html").find(page::HtmlText("ライセンス")));

    WriteFileBytes(out + "\\licenses.csv", "製品,保有数,照合\r\nOffice,1,microsoft*\r\n一太郎,5,\r\n,3,\r\n");
    Outcome run = Summarize({reports, "/o", out});
    EXPECT_EQ(0, run.code);
    EXPECT_TRUE(run.Said(out + "\\licenses.csv の 4 行目は使いませんでした: 製品が空です"));
    EXPECT_TRUE(run.Said("保有数より多くのコンピュータにインストールされている製品が 1 個あります（license-check.csv）。"));
    EXPECT_TRUE(run.Said("書きました: " + check));
    std::string written = "製品,保有数,インストール台数,過不足\r\nOffice,1,2,-1\r\n一太郎,5,2,3\r\n";
    EXPECT_EQ(written, ReadFileBytes(check));
    std::string page = ReadFileBytes(out + "\\summary.html");
    EXPECT_NE(std::string::npos, page.find(page::HtmlText(site::txt::kLicencesCaption)));

    // Again, in UTF-8: the last check is kept as the previous one.
    ASSERT_EQ(0, Summarize({"/utf8", reports, "/o", out}).code);
    EXPECT_EQ(written, ReadFileBytes(out + "\\license-check.prev.csv"));
    EXPECT_EQ("\xEF\xBB\xBF" + encoding::Utf8FromShiftJis(written), ReadFileBytes(check));

    // A check that cannot be put in place keeps every old table and page.
    std::string machines = ReadFileBytes(out + "\\machines.csv");
    DeleteFileA(check.c_str());
    CreateDirectoryA(check.c_str(), nullptr);
    Outcome blocked = Summarize({reports, "/o", out});
    EXPECT_EQ(1, blocked.code);
    EXPECT_TRUE(blocked.Said("表とページは書きませんでした（前の表とページはそのままです）。"));
    EXPECT_EQ(machines, ReadFileBytes(out + "\\machines.csv"));
    EXPECT_EQ(page, ReadFileBytes(out + "\\summary.prev.html"));
    RemoveDirectoryA(check.c_str());

    // A file without its columns: named, the other tables written, and no
    // check (nor a section) until it is mended.
    WriteFileBytes(out + "\\licenses.csv", "製品,数\r\nOffice,1\r\n");
    Outcome broken = Summarize({reports, "/o", out});
    EXPECT_EQ(0, broken.code);
    EXPECT_TRUE(broken.Said(out + "\\licenses.csv の 1 行目に「保有数」の列がないので、ライセンスを数えませんでした（1 行目は "
                                  "製品,保有数,照合 の見出しです）"));
    EXPECT_FALSE(FileExists(check));
    EXPECT_TRUE(broken.Said("書きました: " + out + "\\machines.csv"));
    EXPECT_EQ(std::string::npos, ReadFileBytes(out + "\\summary.html").find(page::HtmlText(site::txt::kLicencesCaption)));
}
