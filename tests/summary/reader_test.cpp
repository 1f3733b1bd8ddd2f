// The report reader on the collector's sections, cut reports and files of
// many appended reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ReportReader.h"
#include "report_text.h"

using namespace zkrsum;

namespace {

// Feeds text as the file reader would: split at LF, CR dropped, a last
// line without its LF handed over as unterminated.
std::vector<MachineReport> Read(const std::string& text, int* headerless = nullptr)
{
    std::vector<MachineReport> reports;
    ReportReader reader("r.txt", [&](MachineReport&& r) { reports.push_back(std::move(r)); });
    size_t at = 0;
    while (at < text.size()) {
        size_t lf = text.find('\n', at);
        std::string line = text.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
        if (!line.empty() && line.back() == '\r' && lf != std::string::npos)
            line.pop_back();
        reader.Line(line, lf != std::string::npos);
        at = lf == std::string::npos ? text.size() : lf + 1;
    }
    reader.End();
    if (headerless)
        *headerless = reader.headerless();
    return reports;
}

std::string Or(const std::optional<std::string>& value, const char* none = "<none>")
{
    return value ? *value : none;
}

}  // namespace

TEST(ReportReader, ReadsEveryColumnOfAFullReport)
{
    auto reports = Read(fixture::FullReport());
    ASSERT_EQ(1u, reports.size());
    const MachineReport& r = reports[0];
    EXPECT_TRUE(r.complete);
    EXPECT_EQ("r.txt", r.source);
    EXPECT_EQ("2000/01/15 09:05:03", r.date);
    EXPECT_EQ(20000115090503ull, r.dateKey);
    const struct {
        const char* column;
        std::string got, want;
    } cases[] = {
        {"computer", Or(r.computerName), "PC-001"},
        {"user", Or(r.userName), "山田"},
        {"os", Or(r.osKind), "Windows98"},
        {"version", Or(r.version), "4.10.2222"},
        {"service", Or(r.service), " A "},
        {"ie", Or(r.ieRelease), "5a"},
        {"screen", Or(r.screen), "1024 X 768"},
        {"memory", Or(r.memoryMB), "63"},
        {"default printer", r.defaultPrinter, "事務所のプリンタ"},
        {"printer count", std::to_string(r.printerCount), "2"},
        {"addresses", r.hostAddresses, "192.168.0.10"},
        {"host", r.hostName, "pc-001"},
        {"manufacturer", Or(r.manufacturer), "取得不能"},
        {"model", Or(r.model), "取得不能"},
        {"ie version", Or(r.ieVersion), "5.00.2314.1003"},
        {"adapters", r.adapters, "00-40-05-1A-2B-FF 00-00-4C-4F-4F-50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, c.got) << c.column;
    // Only drives with space figures; the failed network drive's zeros are its figures.
    ASSERT_EQ(2u, r.drives.size());
    EXPECT_EQ('C', r.drives[0].letter);
    EXPECT_EQ("2047", r.drives[0].totalMB);
    EXPECT_EQ("1047", r.drives[0].freeMB);
    EXPECT_EQ('E', r.drives[1].letter);
    EXPECT_EQ("0", r.drives[1].totalMB);
    // Error lines among the names are no programs; the listing is as written.
    EXPECT_EQ((std::vector<std::string>{"Microsoft Office", "Microsoft Office", "一太郎"}), r.programs);
}

TEST(ReportReader, SectionsNotCollectedStayEmpty)
{
    auto reports = Read(fixture::Header() + fixture::Lines({"コンピュータ名：PC-002", "", "プリンタ情報", "",
                                                            "アプリケーションの追加と削除情報", ""}));
    ASSERT_EQ(1u, reports.size());
    const MachineReport& r = reports[0];
    EXPECT_TRUE(r.complete);
    EXPECT_FALSE(r.osKind || r.version || r.service || r.ieRelease || r.userName || r.memoryMB || r.manufacturer);
    EXPECT_FALSE(r.hasWinsock);
    EXPECT_FALSE(r.hasDrives);
    EXPECT_FALSE(r.hasAdapters);
    // Collected with nothing found is not the same as not collected.
    EXPECT_TRUE(r.hasPrinters);
    EXPECT_EQ(0u, r.printerCount);
    EXPECT_TRUE(r.hasPrograms);
    EXPECT_TRUE(r.programs.empty());
}

TEST(ReportReader, IndentedTextOfEmbeddedFilesIsNotTakenForSections)
{
    auto reports = Read(fixture::FullReport());
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("PC-001", Or(reports[0].computerName));
    EXPECT_EQ("Windows98", Or(reports[0].osKind));
    // A listing heading after the programs closes their section.
    auto more = Read(fixture::Header() + fixture::Lines({"アプリケーションの追加と削除情報", "  A",
                                                         "C:\\TEMP\\* のディレクトリ一覧", "  B サイズ：0 Bytes", ""}));
    ASSERT_EQ(1u, more.size());
    EXPECT_EQ(std::vector<std::string>{"A"}, more[0].programs);
}

TEST(ReportReader, AppendedReportsAreSeparate)
{
    // Start-up error lines of the second run stand ahead of its header:
    // they do not make the first report look cut.
    std::string text = fixture::FullReport("PC-A", "2000/01/15(土) 09:05:03 調査結果") +
                       "  GetUserName Error Code =122\r\n" +
                       fixture::FullReport("PC-B", "2001/02/03(土) 10:00:00 調査結果");
    auto reports = Read(text);
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ("PC-A", Or(reports[0].computerName));
    EXPECT_TRUE(reports[0].sound());
    EXPECT_TRUE(reports[1].sound());
    EXPECT_EQ("PC-B", Or(reports[1].computerName));
    EXPECT_EQ("2001/02/03 10:00:00", reports[1].date);
    EXPECT_EQ(3u, reports[1].programs.size());
}

TEST(ReportReader, CutReportsAreUsedAsFarAsTheyGo)
{
    std::string full = fixture::FullReport();
    size_t inName = full.find("コンピュータ名：PC-001") + std::string("コンピュータ名：PC-0").size();
    size_t inDrives = full.find("  Cドライブ");
    const struct {
        const char* name;
        std::string text;
        bool hasName;
        size_t drives;
    } cases[] = {
        // Cut in the middle of a line: that line is not trusted.
        {"in the name line", full.substr(0, inName), false, 0},
        // Cut at a line end, inside a section.
        {"in the drives", full.substr(0, inDrives), true, 0},
        // Cut before the next report's header: the first one is cut, the second whole.
        {"followed by another", full.substr(0, inDrives) + fixture::FullReport("PC-002"), true, 0},
    };
    for (const auto& c : cases) {
        auto reports = Read(c.text);
        ASSERT_FALSE(reports.empty()) << c.name;
        EXPECT_FALSE(reports[0].complete) << c.name;
        EXPECT_EQ(c.hasName, reports[0].computerName.has_value()) << c.name;
        EXPECT_EQ(c.drives, reports[0].drives.size()) << c.name;
        EXPECT_EQ("Windows98", Or(reports[0].osKind)) << c.name;
    }
    auto two = Read(cases[2].text);
    ASSERT_EQ(2u, two.size());
    EXPECT_TRUE(two[1].complete);
    // Its header follows no empty line: it might be forged, so it is doubtful.
    EXPECT_TRUE(two[1].doubtful);
}

TEST(ReportReader, AHeaderInsideALineEndsTheReportCutThere)
{
    // An appended file: the first report was cut inside its drive line, the
    // next machine's report follows at once in the same line.
    std::string first = fixture::FullReport("PC-A");
    std::string cut = first.substr(0, first.find("MB 使用：1000MB"));
    auto reports = Read(cut + fixture::FullReport("PC-B", "2001/02/03(土) 10:00:00 調査結果"));
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ("PC-A", Or(reports[0].computerName));
    EXPECT_FALSE(reports[0].complete);
    EXPECT_TRUE(reports[0].drives.empty()) << "the cut line is not used";
    EXPECT_EQ("2000/01/15 09:05:03", reports[0].date);
    const MachineReport& b = reports[1];
    EXPECT_EQ("PC-B", Or(b.computerName));
    EXPECT_EQ("2001/02/03 10:00:00", b.date);
    EXPECT_EQ("00-40-05-1A-2B-FF 00-00-4C-4F-4F-50", b.adapters) << "nothing of the first report";
    EXPECT_TRUE(b.complete);
    EXPECT_TRUE(b.doubtful);
    EXPECT_EQ(std::count(cut.begin(), cut.end(), '\n') + 1, b.line) << "the line of the cut";
}

TEST(ReportReader, AForgedHeaderInAProgramListIsDoubtful)
{
    // A program whose name holds line feeds puts a header of its own at the
    // start of a line inside the program list.
    std::string text = fixture::Header() + fixture::Lines({"コンピュータ名：REAL", "", "アプリケーションの追加と削除情報",
                                                           "  Harmless tool"}) +
                       fixture::Header("2027/01/01(金) 00:00:00 調査結果") +
                       fixture::Lines({"コンピュータ名：VICTIM", ""});
    auto reports = Read(text);
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ("REAL", Or(reports[0].computerName));
    EXPECT_FALSE(reports[0].complete);
    EXPECT_EQ("VICTIM", Or(reports[1].computerName));
    EXPECT_TRUE(reports[1].doubtful);
    EXPECT_EQ(9, reports[1].line);
    EXPECT_FALSE(reports[1].sound());
}

TEST(ReportReader, AReportCutInItsHeaderHoldsNothing)
{
    int headerless = 0;
    std::string header = fixture::Header();
    auto reports = Read(header.substr(0, header.find("2000")), &headerless);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(1, headerless);
}

TEST(ReportReader, TextWithoutAHeaderIsNoReport)
{
    ReportReader reader("x.txt", [](MachineReport&&) { ADD_FAILURE() << "no report expected"; });
    for (const char* line : {"ＯＳ：Windows98", "コンピュータ名：PC", "",
                             " This report is made by software \"Zu! Kestova Zuredezadu 1.00\""})
        reader.Line(line);
    reader.End();
    EXPECT_EQ(0, reader.reports());
}

TEST(ReportReader, TheLastSectionMayEndWithoutItsEmptyLine)
{
    // The Winsock section of a too old Winsock ends with one line end only.
    auto reports = Read(fixture::Header() + fixture::Lines({"コンピュータ名：PC", "", "WinSock による情報取得",
                                                            "  WinSock Version is lower"}));
    ASSERT_EQ(1u, reports.size());
    EXPECT_TRUE(reports[0].complete);
    EXPECT_TRUE(reports[0].hasWinsock);
    EXPECT_EQ("", reports[0].hostAddresses);
}

TEST(ReportReader, PrinterMarkOnlyAsAWholeSuffix)
{
    // "刀" is 0x93 0x81 and "F" 0x46: "刀F通常使うプリンタ" ends in the bytes
    // of "：通常使うプリンタ", but its colon's first byte is the second of "刀".
    auto reports = Read(fixture::Header() + fixture::Lines({"プリンタ情報", "  営業部：通常使うプリンタ",
                                                            "  刀F通常使うプリンタ", "  経理,\"課\"", ""}));
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("営業部", reports[0].defaultPrinter);
    EXPECT_EQ(3u, reports[0].printerCount);
    auto second = Read(fixture::Header() + fixture::Lines({"プリンタ情報", "  刀F通常使うプリンタ", ""}));
    ASSERT_EQ(1u, second.size());
    EXPECT_EQ("", second[0].defaultPrinter);
}

TEST(ReportReader, DatesThatAreNoDatesAreEmpty)
{
    const struct {
        const char* line;
        const char* date;
    } cases[] = {
        {"2000/01/15(土) 09:05:03 調査結果", "2000/01/15 09:05:03"},
        {"2023/12/31(日) 23:59:59 調査結果", "2023/12/31 23:59:59"},
        {"2000/13/15(土) 09:05:03 調査結果", ""},
        {"調査結果", ""},
        {"2000/01/15x(土) 09:05:03 調査結果", ""},
    };
    for (const auto& c : cases) {
        auto reports = Read(fixture::Header(c.line) + fixture::Lines({"コンピュータ名：PC", ""}));
        ASSERT_EQ(1u, reports.size()) << c.line;
        EXPECT_EQ(c.date, reports[0].date) << c.line;
    }
}
