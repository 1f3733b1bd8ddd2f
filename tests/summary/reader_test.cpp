// The report reader on the collector's sections, cut reports and files of
// many appended reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/Text.h"
#include "files/Csv.h"
#include "reading/ReportReader.h"
#include "report_text.h"

using namespace zkrsum;

namespace {

// Feeds text as the file reader would: split at LF, CR dropped, a last
// line without its LF handed over as unterminated.
std::vector<MachineReport> Read(const std::string& text, int* headerless = nullptr)
{
    // Reports come through the callback as each one is finished, so they stand here in the order
    // of the text.
    std::vector<MachineReport> reports;
    ReportReader reader("r.txt", [&](MachineReport&& r) { reports.push_back(std::move(r)); });
    size_t at = 0;
    while (at < text.size()) {
        size_t lf = text.find('\n', at);
        std::string line = text.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
        // A CR is dropped only ahead of an LF. A text that stops between the two keeps the CR in
        // its last, unterminated line.
        if (!line.empty() && line.back() == '\r' && lf != std::string::npos)
            line.pop_back();
        reader.Line(line, lf != std::string::npos);
        // After a final LF this is the size of the text, so the loop stops without handing over an
        // extra empty line. Such a line would close an open section and make a cut report look
        // complete.
        at = lf == std::string::npos ? text.size() : lf + 1;
    }
    // The last report has no header after it to finish it, so End must hand it over. Header text
    // still waiting for its next lines is settled here too, which is why headerless is read only
    // afterwards.
    reader.End();
    if (headerless)
        *headerless = reader.headerless();
    return reports;
}

std::string Or(const std::optional<std::string>& value, const char* none = "<none>")
{
    // An absent value turns into the text of none, so a comparison with "" still tells a value
    // that is empty from one that was not collected.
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
    // The key is the date's digits as one number, year first: 2000/01/15 09:05:03 gives
    // 20000115090503. Keys therefore compare in the order of time.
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
    // Both sides are strings, the printer count too, so one table serves for optional and plain
    // fields. The service value is compared with its spaces, as it must not be trimmed.
    for (const auto& c : cases)
        EXPECT_EQ(c.want, c.got) << c.column;
    // Only drives with space figures; the failed network drive's zeros are its figures.
    ASSERT_EQ(2u, r.drives.size());
    EXPECT_EQ('C', r.drives[0].letter);
    // Drive figures stay text, as the report has them, and are not turned into numbers.
    EXPECT_EQ("2047", r.drives[0].totalMB);
    EXPECT_EQ("1047", r.drives[0].freeMB);
    EXPECT_EQ('E', r.drives[1].letter);
    EXPECT_EQ("0", r.drives[1].totalMB);
    // Error lines among the names are no programs; the listing is as written.
    EXPECT_EQ((std::vector<std::string>{"Microsoft Office", "Microsoft Office", "一太郎"}), r.programs);
    // Every printer by name, the default's mark taken off; the dial-up entries.
    EXPECT_EQ((std::vector<std::string>{"EPSON LP-1400", "事務所のプリンタ"}), r.printers);
    EXPECT_TRUE(r.hasDialUp);
    EXPECT_EQ((std::vector<std::string>{"会社"}), r.dialUps);
}

TEST(ReportReader, KeepsTheFirstFewPrintersAndEntriesByName)
{
    // The default printer has the index kEntryLimit + 2, while the last name kept has kEntryLimit
    // - 1. Its mark must therefore be looked for even on lines whose names are no longer stored.
    std::vector<std::string> lines = {"プリンタ情報"};
    for (size_t i = 0; i < ReportReader::kEntryLimit + 8; ++i)
        lines.push_back("  P" + std::to_string(i) + (i == ReportReader::kEntryLimit + 2 ? "：通常使うプリンタ" : ""));
    // The empty line closes the printer section before the next heading opens the dial-up one.
    lines.insert(lines.end(), {"", "ダイアルアップネットワーク情報"});
    for (size_t i = 0; i < ReportReader::kEntryLimit + 1; ++i)
        lines.push_back("  D" + std::to_string(i));
    lines.push_back("");
    auto reports = Read(fixture::Header() + fixture::Lines(lines));
    ASSERT_EQ(1u, reports.size());
    const MachineReport& r = reports[0];
    EXPECT_EQ(ReportReader::kEntryLimit, r.printers.size());
    // Counting goes on after the list of names is full, so the count and the size of the list
    // differ by 8 here.
    EXPECT_EQ(ReportReader::kEntryLimit + 8, r.printerCount);
    EXPECT_EQ("P" + std::to_string(ReportReader::kEntryLimit + 2), r.defaultPrinter) << "counted beyond the names kept";
    // One entry more than the limit was written, and it is the last one that is dropped.
    EXPECT_EQ(ReportReader::kEntryLimit, r.dialUps.size());
    EXPECT_EQ("D0", r.dialUps.front());
}

TEST(ReportReader, SectionsNotCollectedStayEmpty)
{
    auto reports = Read(fixture::Header() + fixture::Lines({"コンピュータ名：PC-002", "", "プリンタ情報", "",
                                                            "アプリケーションの追加と削除情報", ""}));
    ASSERT_EQ(1u, reports.size());
    const MachineReport& r = reports[0];
    // A report is complete when its sections are closed, not when it has all of them. The two
    // headings here are each closed at once by an empty line.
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
    // The line of B is indented by two spaces just like a program's name. Only the listing heading
    // ahead of it, which is not indented, keeps it out of the list.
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
    // The second header follows an error line and not an empty one, yet this raises no doubt, as
    // the first report's last section was already closed.
    EXPECT_TRUE(reports[1].sound());
    EXPECT_EQ("PC-B", Or(reports[1].computerName));
    EXPECT_EQ("2001/02/03 10:00:00", reports[1].date);
    // Three and not six: the second report starts with an empty list.
    EXPECT_EQ(3u, reports[1].programs.size());
}

TEST(ReportReader, CutReportsAreUsedAsFarAsTheyGo)
{
    std::string full = fixture::FullReport();
    // Both find and size count bytes, so the double-byte label needs no care here. The text ends
    // after PC-0, in the middle of PC-001.
    size_t inName = full.find("コンピュータ名：PC-001") + std::string("コンピュータ名：PC-0").size();
    // This cut falls at the start of a line. All lines ahead of it are whole and may be used, but
    // the section they belong to is still open.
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
    // The OS is expected in each row, because it was read ahead of every cut. A cut costs only the
    // broken line and what would have followed it.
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
    // The cut takes the rest of the drive line with its line end, so the next report's first
    // header line carries on in the same line.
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
    // The program section is still open when the header comes, so the first report ends as cut.
    // The reader cannot tell this from a report really cut there, so it keeps the second one and
    // marks it doubtful instead of dropping it.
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
    // The text stops right before the date, so the header is never confirmed. No report is made of
    // it, and headerless counts it instead, so that the lost machine can still be noticed.
    auto reports = Read(header.substr(0, header.find("2000")), &headerless);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(1, headerless);
}

TEST(ReportReader, TextWithoutAHeaderIsNoReport)
{
    // The callback itself fails the test, so a report handed over at any moment is caught, be it
    // from Line or from End.
    ReportReader reader("x.txt", [](MachineReport&&) { ADD_FAILURE() << "no report expected"; });
    // The last of these lines does hold the header's text, but neither the "in" line nor the date
    // line comes after it.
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
    // This section counts as closed though no empty line came before the end. A program list that
    // stops in the same way counts as cut.
    EXPECT_TRUE(reports[0].complete);
    EXPECT_TRUE(reports[0].hasWinsock);
    // The version line shows that the section was collected, but it gives no address.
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
    // The look-alike name still counts as a printer, and so does the one with a comma and quotes
    // in it.
    EXPECT_EQ(3u, reports[0].printerCount);
    // The look-alike has to be read alone as well. In the report above another printer is already
    // the default, which could hide a wrong match.
    auto second = Read(fixture::Header() + fixture::Lines({"プリンタ情報", "  刀F通常使うプリンタ", ""}));
    ASSERT_EQ(1u, second.size());
    EXPECT_EQ("", second[0].defaultPrinter);
}

TEST(ReportReader, SurveyDatesThatAreNoRealDatesMakeTheReportDoubtful)
{
    // Four rows turn on the leap year rule. 2024 divides by 4 and 2000 by 400, so their 29
    // February is real. 2023 does not divide by 4, and 1900 divides by 100 but not by 400, so
    // theirs is refused.
    const struct {
        const char* line;
        const char* date;  // empty: no real date
    } cases[] = {
        {"2000/01/15(土) 09:05:03 調査結果", "2000/01/15 09:05:03"},
        {"2023/12/31(日) 23:59:59 調査結果", "2023/12/31 23:59:59"},
        {"2024/02/29(木) 12:00:00 調査結果", "2024/02/29 12:00:00"},
        {"2000/02/29(火) 12:00:00 調査結果", "2000/02/29 12:00:00"},
        {"2000/13/15(土) 09:05:03 調査結果", ""},
        {"2026/02/30(月) 12:00:00 調査結果", ""},
        {"2026/04/31(金) 12:00:00 調査結果", ""},
        {"2023/02/29(水) 12:00:00 調査結果", ""},
        {"1900/02/29(木) 12:00:00 調査結果", ""},
        {"0/01/01(土) 00:00:00 調査結果", ""},
        {"2000/01/15(土) 24:00:00 調査結果", ""},
        {"調査結果", ""},
        {"2000/01/15x(土) 09:05:03 調査結果", ""},
    };
    for (const auto& c : cases) {
        auto reports = Read(fixture::Header(c.line) + fixture::Lines({"コンピュータ名：PC", ""}));
        ASSERT_EQ(1u, reports.size()) << c.line;
        const MachineReport& r = reports[0];
        // An empty date in the table stands for a refused one, and the checks below turn on this
        // flag.
        bool real = *c.date != '\0';
        EXPECT_EQ(c.date, r.date) << c.line;
        EXPECT_EQ(!real, r.doubtful) << c.line;
        // A refused date leaves date empty and keeps the whole line here, so the text that was
        // found can still be shown. For a real date this stays empty.
        EXPECT_EQ(real ? "" : c.line, r.unrealDate) << c.line;
        EXPECT_TRUE(r.complete) << c.line;
        // A report can be doubtful for several reasons. Here it is the date alone; misplaced is
        // kept for a header that stands where none is expected.
        EXPECT_FALSE(r.misplaced) << c.line;
    }
}

TEST(ReportReader, AReportCutInsideACharacterLosesNoMachine)
{
    // The write of PC-A broke off in its user name 「山田」, the next
    // machine's report appended at once: after the lead byte of 田 (which
    // with the header's T would make a character), after its second byte,
    // or after an ASCII byte.
    std::string a = fixture::FullReport("PC-A");
    // This is the offset of the first byte after the label. Each of the two characters takes two
    // bytes, so name + 3 keeps the first one and half of the second, and name + 4 keeps both.
    size_t name = a.find("ユーザ名：山田") + std::string("ユーザ名：").size();
    const struct {
        const char* name;
        size_t cutAt;
    } cases[] = {
        {"lead byte", name + 3},
        {"second byte", name + 4},
        {"ASCII byte", a.find("画面の解像度：1024") + std::string("画面の解像度：1").size()},
    };
    std::string b = fixture::FullReport("PC-B", "2001/02/03(土) 10:00:00 調査結果");
    // The second machine gets an adapter address of its own, with the same 17 characters in
    // length. An address carried over from the first report would show up in the check below.
    b.replace(b.find("00-40-05-1A-2B-FF"), 17, "00-40-05-00-00-0B");
    for (const auto& c : cases) {
        std::string text = a.substr(0, c.cutAt) + b;
        auto reports = Read(text);
        ASSERT_EQ(2u, reports.size()) << c.name;
        // The computer name stands on a line ahead of all three cuts, so it must survive each of
        // them.
        EXPECT_EQ("PC-A", Or(reports[0].computerName)) << c.name;
        EXPECT_EQ("2000/01/15 09:05:03", reports[0].date) << c.name;
        EXPECT_FALSE(reports[0].complete) << c.name;
        EXPECT_FALSE(reports[0].screen.has_value()) << c.name << ": the cut line is not used";
        const MachineReport& second = reports[1];
        EXPECT_EQ("PC-B", Or(second.computerName)) << c.name;
        EXPECT_EQ("2001/02/03 10:00:00", second.date) << c.name;
        EXPECT_EQ("00-40-05-00-00-0B 00-00-4C-4F-4F-50", second.adapters) << c.name;
        EXPECT_EQ(std::vector<std::string>({"Microsoft Office", "Microsoft Office", "一太郎"}), second.programs)
            << c.name;
        EXPECT_TRUE(second.complete) << c.name;
        // The header begins inside a line, which makes it misplaced, and a misplaced header makes
        // its report doubtful even if everything in it was read.
        EXPECT_TRUE(second.misplaced && second.doubtful) << c.name;
        EXPECT_EQ(std::count(text.begin(), text.begin() + c.cutAt, '\n') + 1, second.line) << c.name;
    }
}

TEST(ReportReader, HeaderTextNotFollowedByItsLinesIsTextOfTheReport)
{
    // A real header is this text, then the "in" line, then the date line. The reader holds the
    // text back until the next lines confirm or refute it, and refuted lines must return to the
    // section they came from.
    const std::string header = "This report is made by software \"Zu! Kestova Zuredezadu 1.00\"";
    const std::string inLine = "  in http://www.example.com/zkr/";
    const std::string date = "2027/01/01(金) 00:00:00 調査結果";
    // Lines put into a full report, in its program list or after its last
    // section, as a user could make them appear.
    const struct {
        const char* name;
        bool inPrograms;
        std::vector<std::string> lines;
        size_t programs;  // the report's programs then
    } cases[] = {
        // A program named with the header's lines, written as one line.
        {"program name holding all three lines", true, {"  Tool " + header + "   " + inLine + " " + date}, 4},
        {"program name ending in the header", true, {"  Tool " + header, "  Other"}, 5},
        {"program name that is the header", true, {"  " + header, inLine, "  Other"}, 6},
        {"program name before a listing", true, {"  " + header, "C:\\TEMP\\* のディレクトリ一覧"}, 3},
        // Dumped registry values.
        {"value holding all three lines", false,
         {"HKEY_LOCAL_MACHINE\\Software\\X の情報", "  V=\"" + header + "   " + inLine + " " + date + "\"", ""}, 3},
        {"value ending in the header", false, {"HKEY_LOCAL_MACHINE\\Software\\X の情報", "  V=\"" + header, ""}, 3},
        // At the start of a line, its "in" line after it but no date line.
        {"header and in line at a line start", false, {header, inLine, "ワークグループ：WG", ""}, 3},
        {"header at a line start", false, {header, ""}, 3},
    };
    for (const auto& c : cases) {
        std::string full = fixture::FullReport();
        // The lines go in after the two Microsoft Office entries and ahead of the last program, so
        // the first of them becomes programs[2]. The insert changes full itself and returns it.
        std::string text = c.inPrograms ? full.insert(full.find("  一太郎\r\n"), fixture::Lines(c.lines))
                                        : full + fixture::Lines(c.lines);
        // Starting at -1 proves that the 0 checked below was really set by Read.
        int headerless = -1;
        auto reports = Read(text, &headerless);
        ASSERT_EQ(1u, reports.size()) << c.name;
        EXPECT_EQ(0, headerless) << c.name;
        const MachineReport& r = reports[0];
        EXPECT_TRUE(r.sound()) << c.name;
        EXPECT_EQ("PC-001", Or(r.computerName)) << c.name;
        EXPECT_EQ("2000/01/15 09:05:03", r.date) << c.name;
        // Lines held back return as names in their order: the header, the "in" line and "Other"
        // make 3 + 3 = 6. Ahead of a listing the count is 2 + 1 = 3, because the listing's heading
        // closes the section before the last program is reached.
        EXPECT_EQ(c.programs, r.programs.size()) << c.name;
        if (c.inPrograms) {
            // The indent of two spaces is taken off; the rest of the name must come back
            // unchanged.
            EXPECT_EQ(c.lines[0].substr(2), r.programs[2]) << c.name;
        }
    }
}

TEST(ReportReader, HeaderTextHeldBackLetsARealHeaderAfterItCount)
{
    // A program name ending in the header's text, the report cut right
    // after it and the next machine's report appended.
    std::string text = fixture::Header() +
                       fixture::Lines({"コンピュータ名：PC-A", "", "アプリケーションの追加と削除情報",
                                       "  Tool This report is made by software \"Zu! Kestova Zuredezadu 1.00\""}) +
                       fixture::FullReport("PC-B");
    // Two header texts stand on lines that follow each other. The second one refutes the first,
    // whose line must go back to the program list before the first report is closed, or that name
    // would be lost.
    auto reports = Read(text);
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ(std::vector<std::string>{"Tool This report is made by software \"Zu! Kestova Zuredezadu 1.00\""},
              reports[0].programs);
    // No empty line closed the program section, so the report is cut although its last line is
    // whole.
    EXPECT_FALSE(reports[0].complete);
    EXPECT_EQ("PC-B", Or(reports[1].computerName));
    EXPECT_TRUE(reports[1].complete);
    EXPECT_TRUE(reports[1].misplaced);
}

TEST(ReportReader, TheInputEndingWhileHeaderTextWaits)
{
    const std::string header = "This report is made by software \"Zu! Kestova Zuredezadu 1.00\"";
    // The text ends right after the program heading, so each row decides what is in the section
    // and whether it gets closed.
    const std::string programs = fixture::Header() + fixture::Lines({"コンピュータ名：PC", "", "アプリケーションの追加と削除情報"});
    const struct {
        const char* name;
        std::string text;
        size_t programs;   // of the first report
        bool complete;     // the first report
        int headerless;
    } cases[] = {
        // At a line's start after a whole report: a report cut in its header.
        {"header at a line start, its in line cut", programs + "  A\r\n\r\n" + header + "\r\n  in ht", 1, true, 1},
        {"header at a line start, the last line", programs + "  A\r\n\r\n" + header + "\r\n", 1, true, 1},
        // After text: a program's name, in a report cut there.
        {"after text, the next line cut", programs + "  Tool " + header + "\r\n  Oth", 1, false, 0},
        {"after text, the last line", programs + "  Tool " + header + "\r\n", 1, false, 0},
        // Refuted by a header at a line start, which the end then settles.
        {"after text, then a header", programs + "  Tool " + header + "\r\n" + header + "\r\n  in ht", 1, false, 1},
    };
    for (const auto& c : cases) {
        int headerless = -1;
        auto reports = Read(c.text, &headerless);
        // Header text that still waits at the end never makes a report of its own, so one report
        // is left in every row.
        ASSERT_EQ(1u, reports.size()) << c.name;
        EXPECT_EQ(c.programs, reports[0].programs.size()) << c.name;
        EXPECT_EQ(c.complete, reports[0].complete) << c.name;
        // In the last row the first header text ends up as the one program and the second as the
        // one headerless report, so both figures are 1.
        EXPECT_EQ(c.headerless, headerless) << c.name;
    }
}

TEST(ReportReader, AReportKeepsABoundedProgramList)
{
    // The last row reaches the byte limit instead of the count: 300 names of 30000 bytes are
    // 9,000,000 bytes. Each name is still short enough not to be cut itself.
    const struct {
        const char* name;
        size_t programs;
        size_t length;  // of each name
    } cases[] = {
        {"at the limit", ReportReader::kProgramLimit, 8},
        {"beyond the count", ReportReader::kProgramLimit + 10, 8},
        {"beyond the bytes", 300, 30000},
    };
    for (const auto& c : cases) {
        std::vector<MachineReport> reports;
        ReportReader reader("r.txt", [&](MachineReport&& r) { reports.push_back(std::move(r)); });
        std::string head = fixture::Header() + "コンピュータ名：PC\r\n\r\nアプリケーションの追加と削除情報\r\n";
        // The condition sets lf, and the step skips both bytes of the line end. The text ends in
        // CR LF, so no rest is left when the search fails.
        for (size_t at = 0, lf; (lf = head.find("\r\n", at)) != std::string::npos; at = lf + 2)
            reader.Line(head.substr(at, lf - at));
        std::string line = "  " + std::string(c.length, 'p');
        for (size_t i = 0; i < c.programs; ++i)
            reader.Line(line);
        // This closes the program section; without it the report would count as cut and the check
        // of complete would fail.
        reader.Line("");
        reader.End();
        ASSERT_EQ(1u, reports.size()) << c.name;
        const MachineReport& r = reports[0];
        size_t kept = r.programs.size();
        EXPECT_LE(kept, ReportReader::kProgramLimit) << c.name;
        EXPECT_LE(kept * c.length, ReportReader::kProgramBytes) << c.name;
        // Each name is either kept or counted as passed over, so the two always add up to what was
        // fed in.
        EXPECT_EQ(c.programs, kept + r.programsPassedOver) << c.name;
        // Passing over even one name makes the report doubtful, while a list exactly at the limit
        // does not.
        EXPECT_EQ(c.programs > kept, r.doubtful) << c.name;
        EXPECT_TRUE(r.complete) << c.name;
        EXPECT_FALSE(r.misplaced) << c.name;
    }
}

TEST(ReportReader, LongValuesAreCutYetStayDistinct)
{
    const std::string mark = "：通常使うプリンタ";
    // Two names of 70000 characters that differ only in the last one. Once cut they begin alike,
    // so only the mark put at their end can keep them apart.
    std::string longA(69999, 'a'), longB = longA;
    longA += 'x';
    longB += 'y';
    // 40000 characters in 80000 bytes: the limit and the length told in the mark both count
    // characters, not bytes.
    std::string wide;
    for (int i = 0; i < 40000; ++i)
        wide += "名";
    // At 32767 characters a value still stays whole and gets no mark.
    std::string exact(32767, 'e');
    // Each report has one long value, on its line 5.
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::string MachineReport::*field;  // or the computer name
        std::string value;                  // the whole value
        const char* what;
        unsigned long characters;
    } cases[] = {
        {"computer name", {"コンピュータ名：" + longA}, nullptr, longA, "コンピュータ名", 70000},
        {"other computer name", {"コンピュータ名：" + longB}, nullptr, longB, "コンピュータ名", 70000},
        {"double-byte name", {"コンピュータ名：" + wide}, nullptr, wide, "コンピュータ名", 40000},
        {"printer line", {"プリンタ情報", "  " + longA + mark}, &MachineReport::defaultPrinter, longA,
         "通常使うプリンタ", 70000},
        {"host name", {"WinSock による情報取得", "  ホスト名：" + longA}, &MachineReport::hostName, longA, "ホスト名",
         70000},
        {"a name just short enough", {"コンピュータ名：" + exact}, nullptr, exact, "", 0},
    };
    std::vector<std::string> kept;
    for (const auto& c : cases) {
        // A copy is used because the closing empty line must not count in c.lines.size(), from
        // which the line number is worked out below.
        std::vector<std::string> lines = c.lines;
        lines.push_back("");
        auto reports = Read(fixture::Header() + fixture::Lines(lines));
        ASSERT_EQ(1u, reports.size()) << c.name;
        const MachineReport& r = reports[0];
        // The computer name is an optional and does not fit the type of the member pointer, so a
        // null pointer stands for it.
        std::string value = c.field ? r.*c.field : Or(r.computerName);
        kept.push_back(value);
        EXPECT_LE(text::CharacterCount(value), kCellLimit) << c.name;
        // The characters counted must account for every byte of the value, so that no half of a
        // double-byte character is left over from the cut.
        EXPECT_EQ(0u, text::CharactersBytes(value, text::CharacterCount(value)) - value.size()) << c.name;
        if (!c.characters) {
            EXPECT_EQ(c.value, value) << c.name;
            EXPECT_TRUE(r.cutValues.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(kCellLimit, text::CharacterCount(value)) << c.name;
        size_t begins = value.find("…（全 " + std::to_string(c.characters) + " 文字 #");
        ASSERT_NE(std::string::npos, begins) << c.name;
        // Ahead of the mark stands the value's own beginning, unchanged. The mark counts towards
        // the limit, so this beginning is shorter than kCellLimit.
        EXPECT_EQ(c.value.substr(0, begins), value.substr(0, begins)) << c.name;
        // The closing bracket is one character of two bytes.
        EXPECT_EQ("）", value.substr(value.size() - 2)) << c.name;
        ASSERT_EQ(1u, r.cutValues.size()) << c.name;
        // The value is the last of the row's lines after four header lines: a computer name is on
        // 4 + 1 = 5, a printer or host name under its heading on 4 + 2 = 6.
        EXPECT_EQ(4 + static_cast<int>(c.lines.size()), r.cutValues[0].line) << c.name;
        EXPECT_EQ(c.what, r.cutValues[0].what) << c.name;
        EXPECT_EQ(c.characters, r.cutValues[0].characters) << c.name;
        EXPECT_EQ(1u, r.cutValueCount) << c.name;
    }
    // Both have the same length and the same beginning, so what follows the # has to differ. The
    // indexes rely on these two rows staying first in the table.
    EXPECT_NE(kept[0], kept[1]) << "names that differ only at their end stay two";
}

TEST(ReportReader, JoinedListsKeepTheValuesThatFit)
{
    std::vector<std::string> lines = {"WinSock による情報取得"};
    for (int i = 0; i < 3000; ++i)
        lines.push_back("  ＩＰアドレス：192.168." + std::to_string(i / 250) + "." + std::to_string(i % 250));
    lines.push_back("");
    auto reports = Read(fixture::Header() + fixture::Lines(lines));
    ASSERT_EQ(1u, reports.size());
    const std::string& list = reports[0].hostAddresses;
    EXPECT_LE(list.size(), kCellLimit);
    // An address here has at most 14 characters, 15 with its space. A list 16 short of the limit
    // would still have had room for one more, so the filling must not stop that early.
    EXPECT_GT(list.size(), kCellLimit - 16);
    EXPECT_EQ(0u, list.find("192.168.0.0 192.168.0.1 "));
    // A space stands only between two addresses, so the list ends with a whole one.
    EXPECT_NE(' ', list.back());
    ASSERT_EQ(1u, reports[0].cutValues.size());
    // One entry stands for the whole list, however many addresses did not fit. It names them with
    // narrow letters, where the report's own label has wide ones.
    EXPECT_EQ("IPアドレス", reports[0].cutValues[0].what);
    EXPECT_EQ(0u, reports[0].cutValues[0].characters) << "a list's whole length is not told";
}

TEST(ReportReader, TheConsoleNamesOnlySoManyCutValuesOfOneReport)
{
    // Each of the 30 names is over the limit by itself, so each one is cut and would be worth a
    // message.
    std::vector<std::string> lines = {"アプリケーションの追加と削除情報"};
    for (int i = 0; i < 30; ++i)
        lines.push_back("  " + std::string(40000, 'p'));
    lines.push_back("");
    auto reports = Read(fixture::Header() + fixture::Lines(lines));
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(30u, reports[0].programs.size());
    // The count goes on after the list of cut values is full, so the total of 30 stays known
    // although fewer are named.
    EXPECT_EQ(30u, reports[0].cutValueCount);
    EXPECT_GT(30u, reports[0].cutValues.size());
    EXPECT_EQ("プログラム名", reports[0].cutValues[0].what);
}

namespace {

// What the tables take of a report, as one text to compare.
std::string Describe(const MachineReport& r)
{
    std::ostringstream out;
    out << r.source << '|' << r.date << '|' << r.dateKey << '|' << r.unrealDate << '|' << r.complete << r.doubtful
        << r.misplaced << '|' << r.line << '|' << Or(r.computerName) << '|' << Or(r.osKind) << '|' << Or(r.version)
        << '|' << r.hasDrives << r.hasPrinters << r.hasDialUp << r.hasWinsock << r.hasAdapters << r.hasPrograms << '|'
        << r.defaultPrinter << '|' << r.printerCount << '|' << r.hostName << '|' << r.hostAddresses << '|' << r.adapters
        << '|' << r.programsPassedOver << '|' << r.cutValueCount << '|';
    for (const DriveSpace& d : r.drives)
        out << d.letter << d.totalMB << '/' << d.freeMB << ',';
    for (const auto* list : {&r.printers, &r.dialUps, &r.programs}) {
        out << '[';
        for (const std::string& s : *list)
            out << s << ',';
        out << ']';
    }
    return out.str();
}

}  // namespace

// Each report is written into the buffers of the one before: nothing of a
// longer report before it (programs, printers, drives, its date) shows in
// a shorter one, whether the sink copied the report before or moved it away.
TEST(ReportReader, AReportHoldsNothingOfTheOneBefore)
{
    const std::string longName = "  " + std::string(40, 'L') + " 長いプログラム名";
    const std::string reports[] = {
        fixture::FullReport("PC-A", "2000/01/15(土) 09:05:03 調査結果"),
        fixture::Header("2001/02/03(土) 10:00:00 調査結果") +
            fixture::Lines({"コンピュータ名：PC-B", "", "アプリケーションの追加と削除情報", longName, longName,
                            "  Short", longName, ""}),
        // A date that is none, no printers or drives, one short program.
        fixture::Header("2001/13/03(土) 10:00:00 調査結果") +
            fixture::Lines({"コンピュータ名：PC-C", "", "プリンタ情報", "", "アプリケーションの追加と削除情報",
                            "  X", ""}),
        // One cut in its header (counted, nothing handed over), then one
        // that follows no empty line.
        "This report is made by software \"Zu! Kestova Zuredezadu 1.00\"\r\n  in http://www.example.com/zkr/\r\n"
        "2001/02/03(土) 10:00:00 調査結果\r\n" +
            fixture::Header("2002/02/03(日) 10:00:00 調査結果") + fixture::Lines({"コンピュータ名：PC-D", ""}),
        fixture::FullReport("PC-E", "2003/01/15(水) 09:05:03 調査結果"),
    };
    std::string all;
    std::vector<std::string> alone;
    int line = 1;
    for (const std::string& text : reports) {
        for (const MachineReport& r : Read(text)) {
            MachineReport at = r;
            at.line = r.line + line - 1;  // where it stands in the file of them all
            alone.push_back(Describe(at));
        }
        all += text;
        line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    ASSERT_EQ(5u, alone.size());
    for (bool moves : {false, true}) {
        std::vector<std::string> got;
        std::vector<MachineReport> moved;
        ReportReader reader("r.txt", [&](MachineReport&& r) {
            got.push_back(Describe(r));
            if (moves)
                moved.push_back(std::move(r));
        });
        for (size_t at = 0; at < all.size();) {
            size_t lf = all.find('\n', at);
            reader.Line(std::string_view(all).substr(at, lf - 1 - at), true);
            at = lf + 1;
        }
        reader.End();
        ASSERT_EQ(alone.size(), got.size());
        for (size_t i = 0; i < alone.size(); ++i) {
            EXPECT_EQ(alone[i], got[i]) << (moves ? "moved away: " : "copied: ") << i;
            if (moves) {
                EXPECT_EQ(alone[i], Describe(moved[i])) << i;
            }
        }
    }
}

// The collector's line for a WinSock too old ends a report as an empty line
// does, wherever it stands: after a listing too, the report before it is
// whole and the header after it in its place.
TEST(ReportReader, TheOldWinsockLineEndsAReportAfterAnyLine)
{
    for (const char* before : {"ワークグループ：WORKGROUP", "  FILE.TXT サイズ：1 Bytes"}) {
        std::string text = fixture::Header() +
                           fixture::Lines({"コンピュータ名：PC-A", "", "C:\\* のディレクトリ一覧", before,
                                           "  WinSock Version is lower"}) +
                           fixture::Header("2001/02/03(土) 10:00:00 調査結果") +
                           fixture::Lines({"コンピュータ名：PC-B", ""});
        auto reports = Read(text);
        ASSERT_EQ(2u, reports.size()) << before;
        EXPECT_TRUE(reports[0].sound()) << before;
        EXPECT_TRUE(reports[1].sound()) << before;
        EXPECT_FALSE(reports[1].misplaced) << before;
    }
}

// The lists of the machine's parts: each entry's parts its own, whatever
// stands between; bounded; told apart from the lines around them.
TEST(ReportReader, ReadsTheListsOfTheMachinesPartsEntryByEntry)
{
    using values::kPartSeparator;
    const std::string sep(1, kPartSeparator);
    std::vector<std::string> lines = {"ネットワークアダプタの情報",
                                      "    アダプタアドレス：00-00-00-00-00-99",  // no entry yet: no one's
                                      "  アダプタ：LAN\tcard",                     // a tab is no separator
                                      "    ＩＰアドレス：10.0.0.5 255.0.0.0",
                                      "    ＤＮＳサーバ：10.0.0.1",
                                      "    ＩＰアドレス：10.0.0.6 255.0.0.0",  // a part again: joined
                                      "  アダプタ：WLAN",
                                      "    ＤＨＣＰ：有効",
                                      "",
                                      "    アダプタアドレス：00-00-00-00-00-98",  // after the section: no one's
                                      "モニタとビデオアダプタの情報",
                                      "  ビデオアダプタ：VGA",
                                      "    モデル：not a video adapter's part",
                                      "    ビデオメモリ：4MB",
                                      "",
                                      "メモリモジュールの情報"};
    for (int i = 0; i < 20; ++i) {
        lines.push_back("  スロット：S" + std::to_string(i));
        lines.push_back("    シリアル番号：" + std::to_string(i));
    }
    lines.push_back("");
    auto reports = Read(fixture::Header() + fixture::Lines(lines));
    ASSERT_EQ(1u, reports.size());
    const MachineReport& r = reports[0];
    EXPECT_EQ((std::vector<std::string>{"LAN card" + sep + sep + "10.0.0.5 255.0.0.0、10.0.0.6 255.0.0.0" + sep +
                                            sep + sep + sep + "10.0.0.1",
                                        "WLAN" + sep + sep + sep + sep + "有効" + sep + sep}),
              r.netAdapters);
    EXPECT_EQ("2", Or(r.netAdapterCount));
    EXPECT_EQ((std::vector<std::string>{"VGA" + sep + "4MB"}), r.videoAdapters);
    // The section stood without a monitor: none, counted.
    EXPECT_TRUE(r.monitors.empty());
    EXPECT_EQ("0", Or(r.monitorCount));
    // The first so many modules, each with its own serial number; all counted.
    ASSERT_EQ(values::kPartEntryLimit, r.modules.size());
    EXPECT_EQ("S15" + std::string(6, kPartSeparator) + "15", r.modules.back());
    EXPECT_EQ("20", Or(r.moduleCount));
    // Sections the report lacks: nothing, not even a count.
    EXPECT_EQ("<none>", Or(r.diskCount));
    EXPECT_EQ("<none>", Or(r.systemMaker));
}
