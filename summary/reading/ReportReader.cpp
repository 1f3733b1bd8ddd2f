#include "reading/ReportReader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/Messages.h"
#include "core/Text.h"
#include "report/ReportValues.h"

namespace zkrsum {

using text::StartsWith;
using values::Id;
using values::Read;
using values::RowOf;
using Section = values::Section;

namespace {

const std::string_view kWinsockTooOld = "  WinSock Version is lower";

// A text with a zero after it, for sscanf: a short one (a date line's
// parts) in place, without an allocation; a longer one in a string.
class CString {
public:
    explicit CString(std::string_view text)
    {
        if (text.size() < sizeof shortText) {
            std::memcpy(shortText, text.data(), text.size());
            shortText[text.size()] = '\0';
        } else {
            longText.assign(text.data(), text.size());
        }
        isShort = text.size() < sizeof shortText;
    }
    const char* c_str() const { return isShort ? shortText : longText.c_str(); }

private:
    char shortText[64];
    std::string longText;
    bool isShort;
};

// "2000/01/15(土) 09:05:03 調査結果" → "2000/01/15 09:05:03" and its number;
// false for a line that holds no real date and time.
bool ParseDate(std::string_view line, std::string* date, std::uint64_t* key)
{
    size_t open = line.find('(');
    size_t close = line.find(") ");
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return false;
    unsigned y, mo, d, h, mi, s;
    char tail[2];
    if (std::sscanf(CString(line.substr(0, open)).c_str(), "%4u/%2u/%2u%1s", &y, &mo, &d, tail) != 3)
        return false;
    if (std::sscanf(CString(line.substr(close + 2)).c_str(), "%2u:%2u:%2u", &h, &mi, &s) != 3)
        return false;
    static const unsigned kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > kMonthDays[mo - 1] || (mo == 2 && d == 29 && !leap) ||
        h > 23 || mi > 59 || s > 59)
        return false;
    char formatted[32];
    std::snprintf(formatted, sizeof formatted, "%u/%02u/%02u %02u:%02u:%02u", y, mo, d, h, mi, s);
    date->assign(formatted);
    *key = ((((std::uint64_t(y) * 100 + mo) * 100 + d) * 100 + h) * 100 + mi) * 100 + s;
    return true;
}

// "  <call> Error Code =<number>", the collector's line for a failed call.
// Looked at from its end: most lines end in no digit, and those that do
// (dates of listings) fail at the text before the number.
bool IsErrorLine(std::string_view line)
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
    return digits >= codeLength + 3 && text::SameBytes(line.data() + digits - codeLength, kCode, codeLength) &&
           line[0] == ' ' && line[1] == ' ';
}

// "00-40-05-1A-2B-FF"
bool IsAdapterAddress(std::string_view s)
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
std::string FigureAfter(std::string_view line, std::string_view label)
{
    size_t at = line.find(label);
    if (at == std::string_view::npos)
        return std::string();
    at += label.size();
    size_t end = line.find("MB", at);
    std::string figure(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    return text::AllDigits(figure) ? figure : std::string();
}

std::string After(std::string_view line, size_t n)
{
    return std::string(line.substr(n));
}

// What the console calls a value cut for its length: "  ホスト名：" → "ホスト名".
std::string_view CutName(const values::Row& row)
{
    if (row.cut)
        return row.cut;
    return row.read == Read::Line ? values::Named(row.label) : std::string_view(row.name);
}

// The rows read from a line of their own (Line, Joined) of each section;
// the top-level ones under Section::None.
const std::vector<const values::Row*>& LineRowsOf(Section section)
{
    static const auto rows = [] {
        std::vector<std::vector<const values::Row*>> all(static_cast<size_t>(Section::Count));
        for (const values::Row& r : values::kRows)
            if (r.read == Read::Line || r.read == Read::Joined)
                all[static_cast<size_t>(r.section)].push_back(&r);
        return all;
    }();
    return rows[static_cast<size_t>(section)];
}

// The value's beginning and the mark of its whole, together kCellLimit
// characters; characters is the whole value's count.
std::string Shortened(const std::string& value, size_t characters)
{
    std::uint64_t hash = text::Hash64(value);  // of the whole value
    char mark[96];
    std::snprintf(mark, sizeof mark, msg::kCutValueMark, static_cast<unsigned long>(characters),
                  static_cast<unsigned long>(hash >> 32), static_cast<unsigned long>(hash & 0xFFFFFFFFu));
    size_t keep = kCellLimit - text::CharacterCount(mark);
    return value.substr(0, text::CharactersBytes(value, keep)) + mark;
}

// The date line as the console shows it: its beginning only.
std::string Excerpt(std::string_view line)
{
    const size_t kCharacters = 48;
    std::string text(line);
    size_t bytes = text::CharactersBytes(text, kCharacters);
    return bytes < text.size() ? text.substr(0, bytes) + "…" : text;
}

// Whether line is the one the collector writes after a header's
// (held lines before it): its home page, then the survey's date.
bool FollowsHeader(std::string_view line, size_t held)
{
    return held == 1 ? StartsWith(line, values::kReportHomeLineStart) : text::EndsWithText(line, values::kReportDateEnd);
}

// The headings of the listings and dumps, which close whatever section a
// report left open.
bool IsListingHeading(std::string_view line)
{
    static const std::string_view endings[] = {" のディレクトリ一覧", " のディレクトリ・ファイル一覧", " の情報",
                                               " の内容"};
    for (std::string_view ending : endings)
        if (line.size() > ending.size() && text::EndsWithText(line, ending))
            return true;
    return false;
}

}  // namespace

ReportReader::ReportReader(std::string source, Sink sink) : source(std::move(source)), sink(std::move(sink))
{
}

size_t ReportReader::FindHeader(std::string_view line)
{
    // The collector ends the line at the closing quote of its title and
    // version, which holds no other quote: most lines fail at their last
    // byte, and the opening quote is the one before.
    const size_t length = sizeof values::kReportHeaderStart - 1;
    const size_t quote = sizeof "This report is made by software " - 1;
    if (line.size() <= length + 1 || line.back() != '"')
        return std::string::npos;
    size_t open = line.rfind('"', line.size() - 2);
    if (open == std::string_view::npos || open < quote || line.size() - (open - quote) <= length + 1)
        return std::string::npos;
    size_t at = open - quote;
    return text::SameBytes(line.data() + at, values::kReportHeaderStart, length) ? at : std::string::npos;
}

void ReportReader::ResumeAt(const Resume& state)
{
    linesRead = state.lines;
    reportCount = state.reports;
    headerlessCount = state.headerless;
    opening = state.opening;
}

void ReportReader::Line(std::string_view line, bool terminated)
{
    ++linesRead;
    // Most lines are indented text of a section no column is made of (a
    // listing, a dump) where neither mark of an opening or an end is set:
    // such a line, unless it could be a header's or the Winsock line that
    // sets a mark, changes nothing but the line's number.
    if (section == Section::None && !opening && !ended && terminated && held.empty() && !line.empty() &&
        line[0] == ' ' && line.back() != '"' && (headerLine >= 4 || !inReport) && line != kWinsockTooOld) {
        lineNumber = linesRead;
        return;
    }
    Take(line, terminated, linesRead);
}

void ReportReader::Take(std::string_view line, bool terminated, int number)
{
    if (!held.empty()) {
        Await(line, terminated, number);
        return;
    }
    // Most lines fail at their last byte, without a call.
    size_t header = terminated && !line.empty() && line.back() == '"' ? FindHeader(line) : std::string::npos;
    if (header != std::string::npos)
        Hold(line, number, header);
    else
        Process(line, terminated, number);
}

void ReportReader::Await(std::string_view line, bool terminated, int number)
{
    if (!terminated) {
        SettleAsTheyLook();
        Process(line, terminated, number);
        return;
    }
    bool follows = FollowsHeader(line, held.size());
    Hold(line, number, std::string::npos);
    if (!follows || held.size() == 3)
        Settle(follows);
}

void ReportReader::Hold(std::string_view line, int number, size_t header)
{
    std::string text;
    if (!heldRoom.texts.empty()) {
        text.swap(heldRoom.texts.back());
        heldRoom.texts.pop_back();
    }
    text.assign(line.data(), line.size());
    held.push_back({std::move(text), number, header});
}

// Ends the wait: the held lines begin a report, or they are text of the
// report they stand in (where a later one may still be a header).  A line
// taken again may be held anew meanwhile: the held list goes on in the
// room of an earlier one, and these lines' room is kept when they are done.
void ReportReader::Settle(bool isHeader)
{
    std::vector<Held> lines;
    lines.swap(held);
    held.swap(heldRoom.list);
    if (isHeader)
        StartAt(lines[0]);
    else
        Process(lines[0].text, true, lines[0].number);
    for (size_t i = 1; i < lines.size(); ++i) {
        if (isHeader)
            Process(lines[i].text, true, lines[i].number);
        else
            Take(lines[i].text, true, lines[i].number);
    }
    for (Held& h : lines)
        heldRoom.texts.push_back(std::move(h.text));
    lines.clear();
    if (heldRoom.list.capacity() < lines.capacity())
        heldRoom.list.swap(lines);
}

// The input ends before the header's lines could tell: a header at a
// line's start is a report cut in its header, as it looks; one after text
// is text.
void ReportReader::SettleAsTheyLook()
{
    while (!held.empty())
        Settle(held[0].header == 0);
}

void ReportReader::StartAt(const Held& header)
{
    lineNumber = header.number;
    // Text before the header is the line the report before was cut in, not
    // used: a double-byte character cut there (its lead byte just before
    // the header) is in nothing kept.
    if (header.header > 0 && inReport)
        cut = true;
    Begin(header.header > 0 || !opening);
    opening = false;
}

void ReportReader::Begin(bool doubtful)
{
    Finish();  // which leaves the report fresh
    inReport = true;
    headerLine = 1;
    report.source.assign(source);
    report.doubtful = report.misplaced = doubtful;
    report.line = lineNumber;
    section = Section::None;
    major.clear();
    minor.clear();
    build.clear();
    osLine = 0;
    driveLetter = 0;
    programBytes = 0;
    entryList = nullptr;
    std::fill(std::begin(entryCounts), std::end(entryCounts), 0ul);
    std::fill(std::begin(full), std::end(full), false);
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
        Recycle();
        return;
    }
    if (!major.empty() || !minor.empty() || !build.empty()) {
        std::string version = major;
        for (const std::string* part : {&minor, &build})
            if (!part->empty())
                version += (version.empty() ? "" : ".") + *part;
        report.version = Keep(std::move(version), RowOf(Id::Version).name, osLine);
    }
    report.complete = ended && !cut;
    report.doubtful = report.misplaced || !report.unrealDate.empty() || report.programsPassedOver > 0;
    sink(std::move(report));
    Recycle();
}

void ReportReader::Recycle()
{
    // What the sink left of the report (it may have moved it away) keeps
    // its room: the program names for the next report's, the lists, the
    // file's name and the date.
    std::vector<std::string> names, room;
    names.swap(report.programs);
    room.swap(spare);
    spare.swap(names);
    spareUsed = 0;
    room.clear();
    std::vector<DriveSpace> drives;
    std::vector<std::string> printers, dialUps;
    std::string file, date;
    drives.swap(report.drives);
    printers.swap(report.printers);
    dialUps.swap(report.dialUps);
    file.swap(report.source);
    date.swap(report.date);
    report = MachineReport();
    drives.clear();
    printers.clear();
    dialUps.clear();
    date.clear();
    report.programs.swap(room);
    report.drives.swap(drives);
    report.printers.swap(printers);
    report.dialUps.swap(dialUps);
    report.source.swap(file);
    report.date.swap(date);
}

void ReportReader::End()
{
    SettleAsTheyLook();
    Finish();
}

std::string ReportReader::Keep(std::string value, std::string_view what)
{
    return Keep(std::move(value), what, lineNumber);
}

std::string ReportReader::Keep(std::string value, std::string_view what, int line)
{
    if (value.size() <= kCellLimit)
        return value;  // never more characters than bytes
    size_t characters = text::CharacterCount(value);
    if (characters <= kCellLimit)
        return value;
    NoteCut(line, what, characters);
    return Shortened(value, characters);
}

void ReportReader::NoteCut(int line, std::string_view what, size_t characters, size_t limit)
{
    const size_t kNamed = 20;  // the console names so many of one report's
    if (report.cutValues.size() < kNamed)
        report.cutValues.push_back({line, std::string(what), static_cast<unsigned long>(characters),
                                    static_cast<unsigned long>(limit)});
    ++report.cutValueCount;
}

// Adds value to a list joined with blanks, while the list stays short
// enough to keep; the first value that does not fit is told (a list's
// whole length is not known then: 0).
void ReportReader::Join(std::string* list, bool* full, std::string_view value, std::string_view what)
{
    if (*full)
        return;
    if (list->size() + 1 + value.size() > kCellLimit) {
        *full = true;
        NoteCut(lineNumber, what, 0);
        return;
    }
    if (!list->empty())
        *list += ' ';
    *list += value;
}

void ReportReader::Process(std::string_view line, bool terminated, int number)
{
    lineNumber = number;
    // An error line leaves the marks of an opening and an end as they are,
    // and other lines set or clear them: asked only while one is set.
    bool error = (opening || ended) && IsErrorLine(line);
    NoteOpening(line, error);
    if (!inReport)
        return;
    if (!terminated) {
        // A line the input ends in: cut, so not to be trusted.
        cut = true;
        return;
    }
    if (headerLine < 4) {
        if (++headerLine == 3 && !ParseDate(line, &report.date, &report.dateKey)) {
            report.date.clear();
            report.unrealDate = Excerpt(line);
        }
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

void ReportReader::NoteOpening(std::string_view line, bool error)
{
    if (line.empty() || line == kWinsockTooOld)
        opening = true;
    else if (!error)
        opening = false;
}

void ReportReader::NoteTail(std::string_view line, bool error)
{
    if (line.empty() || line == kWinsockTooOld)
        ended = true;
    else if (!error)
        ended = false;
}

void ReportReader::TopLevel(std::string_view line)
{
    for (const values::Row* row : LineRowsOf(Section::None)) {
        if (line.size() >= row->label.size() && text::SameBytes(line.data(), row->label.data(), row->label.size())) {
            TakeValue(*row, line);
            if (row->id == Id::OsKind)
                osLine = lineNumber;
            section = row->opens;
            return;
        }
    }
    for (size_t s = 0; s < static_cast<size_t>(Section::Count); ++s) {
        const char* heading = values::Heading(static_cast<Section>(s));
        if (heading && line == heading) {
            for (const values::Row& row : values::kRows)
                if (row.read == Read::Heading && row.section == static_cast<Section>(s))
                    report.*row.flag = true;
            // A list of parts counts from its heading: none listed is 0.
            for (size_t e = 0; e < std::size(values::kEntryLists); ++e) {
                const values::Row& count = RowOf(values::kEntryLists[e].count);
                if (count.section == static_cast<Section>(s)) {
                    entryCounts[e] = 0;
                    report.*count.optional = "0";
                    (report.*RowOf(values::kEntryLists[e].list).texts).clear();
                }
            }
            entryList = nullptr;
            driveLetter = 0;
            section = static_cast<Section>(s);
            return;
        }
    }
    if (IsListingHeading(line))
        section = Section::None;
    // Any other line (an error line of the section, a heading of a
    // section no column is made of) leaves the section as it is.
}

// A value of a line of its own: the text after its label, its unit taken off.
void ReportReader::TakeValue(const values::Row& row, std::string_view line)
{
    std::string value = After(line, row.label.size());
    if (!row.unit.empty() && text::EndsWithText(value, row.unit))
        value.resize(value.size() - row.unit.size());
    if (row.read == Read::Joined) {
        Join(&(report.*row.text), &full[static_cast<size_t>(row.id)], value, CutName(row));
        return;
    }
    value = Keep(std::move(value), CutName(row));
    if (row.optional)
        report.*row.optional = std::move(value);
    else
        report.*row.text = std::move(value);
}

void ReportReader::Indented(std::string_view line)
{
    if (section == Section::None)
        return;
    for (const values::Row* row : LineRowsOf(section))
        if (StartsWith(line, row->label)) {
            TakeValue(*row, line);
            return;
        }
    // Only the machine's sections hold lists of parts: the program lines
    // of a long listing are not looked at for them.
    static const auto hasLists = [] {
        std::array<bool, static_cast<size_t>(Section::Count)> of{};
        for (const values::EntryList& list : values::kEntryLists)
            of[static_cast<size_t>(RowOf(list.list).section)] = true;
        return of;
    }();
    if (hasLists[static_cast<size_t>(section)] && EntryLine(line))
        return;
    switch (section) {
    case Section::OS: {
        std::string* const parts[] = {&major, &minor, &build};
        for (size_t i = 0; i < std::size(parts); ++i)
            if (StartsWith(line, values::kVersionParts[i]))
                *parts[i] = After(line, values::kVersionParts[i].size());
        return;
    }
    case Section::Drives: {
        const values::DrivePart& total = values::kDriveParts[0];
        if (line.size() > 3 && line[1] == ' ' && line[2] >= 'A' && line[2] <= 'Z' &&
            StartsWith(line.substr(3), values::kDriveLine)) {
            driveLetter = line[2];
        } else if (driveLetter && StartsWith(line, total.label)) {
            // The first figures of each letter, as the tables show them.
            if (std::none_of(report.drives.begin(), report.drives.end(),
                             [&](const DriveSpace& d) { return d.letter == driveLetter; })) {
                DriveSpace space;
                space.letter = driveLetter;
                for (const values::DrivePart& part : values::kDriveParts)
                    space.*part.value = FigureAfter(line, part.label);
                report.drives.push_back(space);
            }
            driveLetter = 0;
        }
        return;
    }
    case Section::Printers: {
        // The mark stands at the end of the whole line, however long: the
        // name is cut only after it is taken off.
        const values::Row& marked = RowOf(Id::DefaultPrinter);
        std::string name = After(line, 2);
        bool isDefault = text::EndsWithText(name, marked.label);
        if (isDefault)
            name.resize(name.size() - marked.label.size());
        name = Keep(std::move(name), CutName(isDefault ? marked : RowOf(Id::Printers)));
        if (report.printers.size() < RowOf(Id::Printers).limit)
            report.printers.push_back(name);
        if (isDefault && report.defaultPrinter.empty())
            report.defaultPrinter = std::move(name);
        ++report.printerCount;
        return;
    }
    case Section::DialUp:
        if (report.dialUps.size() < RowOf(Id::DialUps).limit)
            report.dialUps.push_back(Keep(After(line, 2), CutName(RowOf(Id::DialUps))));
        return;
    case Section::Netbios: {
        std::string_view address = line.substr(2);
        if (IsAdapterAddress(address))
            Join(&report.adapters, &full[static_cast<size_t>(Id::Adapters)], address, CutName(RowOf(Id::Adapters)));
        return;
    }
    case Section::Programs:
        Program(line);
        return;
    default:
        return;
    }
}

// An entry's line or a part's of the lists of the section (kEntryLists):
// true when it was one.
bool ReportReader::EntryLine(std::string_view line)
{
    for (size_t e = 0; e < std::size(values::kEntryLists); ++e) {
        const values::EntryList& list = values::kEntryLists[e];
        const values::Row& row = RowOf(list.list);
        if (row.section != section || !StartsWith(line, list.entry))
            continue;
        entryList = &list;
        std::vector<std::string>& entries = report.*row.texts;
        report.*RowOf(list.count).optional = std::to_string(++entryCounts[e]);
        entryKept = entries.size() < row.limit;
        if (entryKept) {
            entryParts.assign(list.partCount + 1, std::string());
            partsFull.assign(list.partCount, false);
            entryParts[0] = PartValue(line.substr(list.entry.size()), row.name);
            entries.push_back(entryParts[0]);  // its parts follow as they are read
        }
        return true;
    }
    if (!entryList || RowOf(entryList->list).section != section)
        return false;
    for (size_t p = 0; p < entryList->partCount; ++p) {
        std::string_view label = entryList->parts[p];
        if (!StartsWith(line, label))
            continue;
        if (!entryKept)
            return true;
        // A part written again (each address, each server) is joined to
        // those before, while it stays short enough to keep.
        std::string& part = entryParts[p + 1];
        std::string value = PartValue(line.substr(label.size()), values::Named(label));
        if (part.empty()) {
            part = std::move(value);
        } else if (text::CharacterCount(part) + text::CharacterCount(value) + 1 <= kPartLimit) {
            part.append(values::kRepeatSeparator).append(value);
        } else {
            if (!partsFull[p])  // told once for the entry's part: its whole length is not known then
                NoteCut(lineNumber, values::Named(label), 0, kPartLimit);
            partsFull[p] = true;
            return true;
        }
        std::string& entry = (report.*RowOf(entryList->list).texts).back();
        entry.clear();
        for (size_t i = 0; i < entryParts.size(); ++i)
            entry.append(i ? 1 : 0, values::kPartSeparator).append(entryParts[i]);
        return true;
    }
    return false;
}

// A part as an entry keeps it: no separator in it, at most kPartLimit
// characters (a longer one cut and told).
std::string ReportReader::PartValue(std::string_view value, std::string_view what)
{
    std::string part(value);
    std::replace(part.begin(), part.end(), values::kPartSeparator, ' ');
    if (part.size() > kPartLimit) {
        size_t characters = text::CharacterCount(part);
        if (characters > kPartLimit) {
            NoteCut(lineNumber, what, characters, kPartLimit);
            part.resize(text::CharactersBytes(part, kPartLimit - 1));
            part += "…";
        }
    }
    return part;
}

void ReportReader::Program(std::string_view line)
{
    // The failure to open one program's key stands among the names.
    if (StartsWith(line, "  RegOpenKeyEx Error Code =") && IsErrorLine(line))
        return;
    // Beyond its bounds the list is passed over: one report's listing
    // cannot fill the memory of the whole run.
    if (report.programs.size() >= kProgramLimit || programBytes + line.size() > kProgramBytes) {
        ++report.programsPassedOver;
        return;
    }
    std::string name;
    if (spareUsed < spare.size())
        name.swap(spare[spareUsed++]);
    std::string_view text = line.substr(2);
    name.assign(text.data(), text.size());
    report.programs.push_back(Keep(std::move(name), CutName(RowOf(Id::Programs))));
    programBytes += report.programs.back().size();
}

}  // namespace zkrsum
