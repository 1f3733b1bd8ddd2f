#include "ReportReader.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "Text.h"

namespace zkrsum {

using text::StartsWith;

namespace {

const char kDefaultMark[] = "：通常使うプリンタ";
const std::string_view kWinsockTooOld = "  WinSock Version is lower";

// "2000/01/15(土) 09:05:03 調査結果" → "2000/01/15 09:05:03" and its number.
bool ParseDate(const std::string& line, std::string* date, std::uint64_t* key)
{
    size_t open = line.find('(');
    size_t close = line.find(") ");
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    unsigned y, mo, d, h, mi, s;
    char tail[2];
    if (std::sscanf(line.substr(0, open).c_str(), "%4u/%2u/%2u%1s", &y, &mo, &d, tail) != 3)
        return false;
    if (std::sscanf(line.c_str() + close + 2, "%2u:%2u:%2u", &h, &mi, &s) != 3)
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        return false;
    char formatted[32];
    std::snprintf(formatted, sizeof formatted, "%u/%02u/%02u %02u:%02u:%02u", y, mo, d, h, mi, s);
    *date = formatted;
    *key = ((((std::uint64_t(y) * 100 + mo) * 100 + d) * 100 + h) * 100 + mi) * 100 + s;
    return true;
}

// "  <call> Error Code =<number>", the collector's line for a failed call.
// Looked at from its end: most lines end in no digit, and those that do
// (dates of listings) fail at the text before the number.
bool IsErrorLine(const std::string& line)
{
    static const char kCode[] = " Error Code =";
    const size_t codeLength = sizeof kCode - 1;
    size_t digits = line.size();
    while (digits > 0 && line[digits - 1] >= '0' && line[digits - 1] <= '9')
        --digits;
    if (digits == line.size())
        return false;
    if (digits > 0 && line[digits - 1] == '-')
        --digits;
    return digits >= codeLength + 3 && line.compare(digits - codeLength, codeLength, kCode) == 0 &&
           line[0] == ' ' && line[1] == ' ';
}

// "00-40-05-1A-2B-FF"
bool IsAdapterAddress(const std::string& s)
{
    if (s.size() != 17)
        return false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        if (i % 3 == 2 ? c != '-' : !hex)
            return false;
    }
    return true;
}

// The digits between label and "MB" in the space line, from position at.
std::string FigureAfter(const std::string& line, const char* label)
{
    size_t at = line.find(label);
    if (at == std::string::npos)
        return std::string();
    at += std::strlen(label);
    size_t end = line.find("MB", at);
    std::string figure = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    return text::AllDigits(figure) ? figure : std::string();
}

std::string After(const std::string& line, size_t n)
{
    return line.substr(n);
}

// The headings of the listings and dumps, which close whatever section a
// report left open.
bool IsListingHeading(const std::string& line)
{
    static const std::string_view endings[] = {" のディレクトリ一覧", " のディレクトリ・ファイル一覧", " の情報",
                                               " の内容"};
    std::string_view text(line);
    for (std::string_view ending : endings)
        if (text.size() > ending.size() && text.substr(text.size() - ending.size()) == ending &&
            text::EndsWithText(line, std::string(ending)))
            return true;
    return false;
}

}  // namespace

ReportReader::ReportReader(std::string source, Sink sink) : source(std::move(source)), sink(std::move(sink))
{
}

bool ReportReader::IsFirstHeaderLine(const std::string& line)
{
    return StartsWith(line, kReportHeaderStart);
}

size_t ReportReader::FindHeader(const std::string& line)
{
    // Found by its first double quote, which few lines hold: a search for
    // the whole text would cost more than the rest of a line's reading.
    const size_t quote = sizeof "This report is made by software " - 1;
    const size_t length = sizeof kReportHeaderStart - 1;
    size_t at = std::string::npos;
    for (size_t q = line.find('"'); q != std::string::npos; q = line.find('"', q + 1)) {
        if (q >= quote && line.size() - (q - quote) >= length &&
            line.compare(q - quote, length, kReportHeaderStart, length) == 0) {
            at = q - quote;
            break;
        }
    }
    if (at == 0 || at == std::string::npos)
        return at;
    if (line.find_first_not_of(' ') == at)
        return std::string::npos;
    // On a character boundary, not inside a double-byte character.
    size_t i = 0;
    while (i < at)
        i += text::IsLeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
    return i == at ? at : std::string::npos;
}

void ReportReader::Begin(bool doubtful)
{
    Finish();
    inReport = true;
    headerLine = 1;
    report = MachineReport();
    report.source = source;
    report.doubtful = doubtful;
    report.line = lineNumber;
    section = Section::None;
    major.clear();
    minor.clear();
    build.clear();
    driveLetter = 0;
    ended = false;
    cut = false;
    ++reportCount;
}

void ReportReader::Finish()
{
    if (!inReport)
        return;
    inReport = false;
    if (headerLine < 4) {
        ++headerlessCount;
        return;
    }
    if (!major.empty() || !minor.empty() || !build.empty()) {
        std::string version = major;
        for (const std::string* part : {&minor, &build})
            if (!part->empty())
                version += (version.empty() ? "" : ".") + *part;
        report.version = version;
    }
    report.complete = ended && !cut;
    sink(std::move(report));
    report = MachineReport();
}

void ReportReader::End()
{
    Finish();
}

void ReportReader::Line(const std::string& line, bool terminated)
{
    ++lineNumber;
    size_t header = terminated && line.size() >= sizeof kReportHeaderStart - 1 ? FindHeader(line) : std::string::npos;
    if (header != std::string::npos) {
        // Text before the header is a line the report before was cut in.
        if (header > 0 && inReport)
            cut = true;
        Begin(header > 0 || !opening);
        opening = false;
        return;
    }
    bool error = IsErrorLine(line);
    NoteOpening(line, error);
    if (!inReport)
        return;
    if (!terminated) {
        // A line the input ends in: cut, so not to be trusted.
        cut = true;
        return;
    }
    if (headerLine < 4) {
        if (++headerLine == 3 && !ParseDate(line, &report.date, &report.dateKey))
            report.date.clear();
        return;
    }
    NoteTail(line, error);
    if (line.empty()) {
        section = Section::None;
        return;
    }
    if (line[0] == ' ')
        Indented(line);
    else
        TopLevel(line);
}

void ReportReader::NoteOpening(const std::string& line, bool error)
{
    if (line.empty() || line == kWinsockTooOld)
        opening = true;
    else if (!error)
        opening = false;
}

void ReportReader::NoteTail(const std::string& line, bool error)
{
    if (line.empty() || line == kWinsockTooOld)
        ended = true;
    else if (!error)
        ended = false;
}

void ReportReader::TopLevel(const std::string& line)
{
    static const struct {
        std::string_view label;
        std::optional<std::string> MachineReport::*field;
        Section opens;  // the section of the indented lines that follow
    } kSingleLines[] = {
        {"ＯＳ：", &MachineReport::osKind, Section::OS},
        {"ＩＥバージョン：", &MachineReport::ieRelease, Section::IE},
        {"コンピュータ名：", &MachineReport::computerName, Section::None},
        {"ユーザ名：", &MachineReport::userName, Section::None},
        {"画面の解像度：", &MachineReport::screen, Section::None},
        {"メモリー：", &MachineReport::memoryMB, Section::None},
    };
    static const struct {
        std::string_view heading;
        bool MachineReport::*collected;  // the section was collected, or nullptr
        Section opens;
    } kHeadings[] = {
        {"ＯＥＭ情報", nullptr, Section::OEM},
        {"ドライブ情報", &MachineReport::hasDrives, Section::Drives},
        {"プリンタ情報", &MachineReport::hasPrinters, Section::Printers},
        {"WinSock による情報取得", &MachineReport::hasWinsock, Section::Winsock},
        {"Netbios によるＭａｃアドレスの列挙", &MachineReport::hasAdapters, Section::Netbios},
        {"アプリケーションの追加と削除情報", &MachineReport::hasPrograms, Section::Programs},
    };
    std::string_view text(line);
    for (const auto& single : kSingleLines) {
        if (text.substr(0, single.label.size()) == single.label) {
            report.*single.field = After(line, single.label.size());
            if (single.field == &MachineReport::memoryMB && text::EndsWithText(*report.memoryMB, "MB"))
                report.memoryMB->resize(report.memoryMB->size() - 2);
            section = single.opens;
            return;
        }
    }
    for (const auto& h : kHeadings) {
        if (text == h.heading) {
            if (h.collected)
                report.*h.collected = true;
            driveLetter = 0;
            section = h.opens;
            return;
        }
    }
    if (IsListingHeading(line))
        section = Section::None;
    // Any other line (an error line of the section, a heading of a
    // section no column is made of) leaves the section as it is.
}

void ReportReader::Indented(const std::string& line)
{
    switch (section) {
    case Section::None:
        return;
    case Section::IE:
        if (StartsWith(line, "  レジストリ Version："))
            report.ieVersion = After(line, std::strlen("  レジストリ Version："));
        return;
    case Section::OEM:
        if (StartsWith(line, "  Manufacturer："))
            report.manufacturer = After(line, std::strlen("  Manufacturer："));
        else if (StartsWith(line, "  Model："))
            report.model = After(line, std::strlen("  Model："));
        return;
    case Section::OS: {
        static const struct {
            const char* label;
            std::string ReportReader::*part;
        } kParts[] = {{"  MajorVersion：", &ReportReader::major},
                      {"  MinorVersion：", &ReportReader::minor},
                      {"  BuildNumber：", &ReportReader::build}};
        for (const auto& p : kParts)
            if (StartsWith(line, p.label))
                this->*p.part = After(line, std::strlen(p.label));
        if (StartsWith(line, "  CSDVersion："))
            report.service = After(line, std::strlen("  CSDVersion："));
        return;
    }
    case Section::Drives:
        if (line.size() > 3 && line[1] == ' ' && line[2] >= 'A' && line[2] <= 'Z' &&
            line.compare(3, std::strlen("ドライブ："), "ドライブ：") == 0) {
            driveLetter = line[2];
        } else if (driveLetter && StartsWith(line, "    合計：")) {
            DriveSpace space;
            space.letter = driveLetter;
            space.totalMB = FigureAfter(line, "    合計：");
            space.freeMB = FigureAfter(line, "MB 空き：");
            report.drives.push_back(space);
            driveLetter = 0;
        }
        return;
    case Section::Printers: {
        std::string name = After(line, 2);
        if (text::EndsWithText(name, kDefaultMark)) {
            name.resize(name.size() - std::strlen(kDefaultMark));
            if (report.defaultPrinter.empty())
                report.defaultPrinter = name;
        }
        ++report.printerCount;
        return;
    }
    case Section::Winsock:
        if (StartsWith(line, "  ＩＰアドレス：")) {
            std::string address = After(line, std::strlen("  ＩＰアドレス："));
            report.hostAddresses += (report.hostAddresses.empty() ? "" : " ") + address;
        } else if (StartsWith(line, "  ホスト名：")) {
            report.hostName = After(line, std::strlen("  ホスト名："));
        }
        return;
    case Section::Netbios: {
        std::string address = After(line, 2);
        if (IsAdapterAddress(address))
            report.adapters += (report.adapters.empty() ? "" : " ") + address;
        return;
    }
    case Section::Programs:
        // The failure to open one program's key stands among the names.
        if (!(StartsWith(line, "  RegOpenKeyEx Error Code =") && IsErrorLine(line)))
            report.programs.push_back(After(line, 2));
        return;
    }
}

}  // namespace zkrsum
