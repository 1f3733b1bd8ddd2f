/*
 * Boils machine reports down to packed rows and writes them out as tables of machines, programs,
 * installations and changes. Add gives a report an identity, turns its program names into ids,
 * offers a sound report to the history and then decides whether it makes, replaces or leaves a
 * row. Rows hold ids into shared pools of strings and lists, so reading goes back through the
 * pools, and Report undoes what Pack did. Row order, holder counts and program ranks are worked
 * out on demand from the rows and kept; Add drops the first two, while the ranks last until a new
 * program name comes in. Output goes row by row to a sink, and a false from it ends the writing.
 */
#include "SummaryTable.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "Text.h"
#include "Versions.h"

namespace zkrsum {

namespace {

const char* SourceName(IdentitySource source)
{
    switch (source) {
    case IdentitySource::ComputerName:
        return "コンピュータ名";
    case IdentitySource::HostName:
        return "ホスト名";
    case IdentitySource::AdapterAddress:
        return "アダプタアドレス";
    case IdentitySource::FileName:
        return "ファイル名";
    default:
        return "";
    }
}

}  // namespace

// A host is named after its computer: one name space for both.
std::string IdentityKey(const MachineReport& r)
{
    // The leading letter keeps the kinds apart, so a file named like a computer does not land on
    // that computer's row. The default also takes None, which is why callers sort out unidentified
    // reports before asking for a key.
    switch (r.identitySource) {
    case IdentitySource::ComputerName:
    case IdentitySource::HostName:
        return "N" + text::NameKey(r.identity);
    case IdentitySource::AdapterAddress:
        return "A" + r.identity;
    default:
        return "F" + text::NameKey(r.identity);
    }
}

// Takes the first that is present of computer name, host name and first adapter address. With none
// of them the report stays at None with an empty identity, and Add then gives it a row of its own.
void Identify(MachineReport& report)
{
    report.identitySource = IdentitySource::None;
    report.identity.clear();
    if (report.computerName && !report.computerName->empty()) {
        report.identitySource = IdentitySource::ComputerName;
        report.identity = *report.computerName;
    } else if (!report.hostName.empty()) {
        report.identitySource = IdentitySource::HostName;
        report.identity = report.hostName;
    } else if (!report.adapters.empty()) {
        report.identitySource = IdentitySource::AdapterAddress;
        // The addresses are parted by spaces: "A1 B2" gives "A1". With a single address find
        // returns npos, and substr then takes the whole text.
        report.identity = report.adapters.substr(0, report.adapters.find(' '));
    }
}

void IdentifyByFile(MachineReport& report, const std::string& path)
{
    size_t slash = path.find_last_of("\\/:");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // The length test leaves a name that is nothing but the extension as it is, rather than
    // cutting it down to nothing: "PC1.txt" becomes "PC1", but ".txt" stays.
    if (name.size() > 4 && text::HasTxtExtension(name))
        name.resize(name.size() - 4);
    // A path that ends in a separator has no file name; the report then keeps the identity it had.
    if (name.empty())
        return;
    report.identitySource = IdentitySource::FileName;
    report.identity = name;
}

namespace {

// Where each text of a row comes from in its report.
const struct {
    SummaryTable::Field field;
    std::optional<std::string> MachineReport::*value;
} kOptionalTexts[] = {
    {SummaryTable::kManufacturer, &MachineReport::manufacturer}, {SummaryTable::kModel, &MachineReport::model},
    {SummaryTable::kComputerName, &MachineReport::computerName}, {SummaryTable::kUserName, &MachineReport::userName},
    {SummaryTable::kOsKind, &MachineReport::osKind},             {SummaryTable::kVersion, &MachineReport::version},
    {SummaryTable::kService, &MachineReport::service},           {SummaryTable::kIeRelease, &MachineReport::ieRelease},
    {SummaryTable::kIeVersion, &MachineReport::ieVersion},       {SummaryTable::kScreen, &MachineReport::screen},
    {SummaryTable::kMemory, &MachineReport::memoryMB},
};
// These texts have no unset state, so an absent one is an empty string and still gets an id in the
// pool.
const struct {
    SummaryTable::Field field;
    std::string MachineReport::*value;
} kTexts[] = {
    {SummaryTable::kSource, &MachineReport::source},
    {SummaryTable::kIdentity, &MachineReport::identity},
    {SummaryTable::kDefaultPrinter, &MachineReport::defaultPrinter},
    {SummaryTable::kHostName, &MachineReport::hostName},
    {SummaryTable::kHostAddresses, &MachineReport::hostAddresses},
    {SummaryTable::kAdapters, &MachineReport::adapters},
};
const struct {
    SummaryTable::List list;
    std::vector<std::string> MachineReport::*texts;
} kTextLists[] = {
    {SummaryTable::kPrinters, &MachineReport::printers},
    {SummaryTable::kDialUps, &MachineReport::dialUps},
};
// A bit each of a row's flags.
bool MachineReport::*const kFlags[] = {
    &MachineReport::complete,   &MachineReport::doubtful,   &MachineReport::hasDrives,   &MachineReport::hasPrinters,
    &MachineReport::hasDialUp,  &MachineReport::hasWinsock, &MachineReport::hasAdapters, &MachineReport::hasPrograms,
};
// A flag's place in the table is its bit in a packed row; Pack, Has and Report all go by it, so
// they must share this one table.
static_assert(sizeof kFlags / sizeof kFlags[0] <= 8, "the flags are one byte");
// The one added is kDate, which Pack and DateOf handle by themselves. A field added without a
// source in the tables stops the build here instead of leaving its slot unfilled.
static_assert(sizeof kOptionalTexts / sizeof kOptionalTexts[0] + sizeof kTexts / sizeof kTexts[0] + 1 ==
                  SummaryTable::kFieldCount,
              "every text of a row comes from its report (the date told apart)");
static_assert(sizeof kTextLists / sizeof kTextLists[0] + 2 == SummaryTable::kListCount,
              "every list of a row comes from its report (the programs and drives told apart)");

// What a machine's cells are made from.
struct MachineCells {
    // Held by reference: the cells must be used while the report and the figures they were built
    // from still live, as MachineRow does.
    const MachineReport& r;
    const history::Figures& figures;  // of its history
    std::string days;                 // since its report
    size_t programs;                  // the programs it has
};

std::string TextOf(const std::optional<std::string>& value)
{
    return value ? *value : std::string();
}

// machines.csv's columns, in order: each its header and its cell.  The
// drives' group (kDriveGroup, of no cell) stands for the columns of
// kDriveColumns, for each drive letter of any machine.
const struct MachineColumn {
    const char* header;
    // A plain function pointer, so the lambdas below can capture nothing and must draw all they
    // need from MachineCells. Null marks the drives' group.
    std::string (*cell)(const MachineCells&);
} kDriveGroup = {"", nullptr}, kMachineColumns[] = {
    // コンピュータ: the machine's identity, as installed.csv and changes.csv name it.
    {"コンピュータ", [](const MachineCells& c) { return c.r.identity; }},
    {"調査日時", [](const MachineCells& c) { return c.r.date; }},
    {"最終調査からの日数", [](const MachineCells& c) { return c.days; }},
    {"コンピュータ名", [](const MachineCells& c) { return TextOf(c.r.computerName); }},
    {"識別", [](const MachineCells& c) { return std::string(SourceName(c.r.identitySource)); }},
    // ○ (0x81 0x9B) is text to a spreadsheet; 〇 is the numeral zero.
    {"完全", [](const MachineCells& c) { return std::string(c.r.sound() ? "○" : "×"); }},
    {"調査回数", [](const MachineCells& c) { return std::to_string(c.figures.reports); }},
    {"前回からの変更",
     [](const MachineCells& c) { return c.figures.hasPair ? std::to_string(c.figures.newestChanges) : std::string(); }},
    {"名前の重複の疑い", [](const MachineCells& c) { return c.figures.sharedAdapters; }},
    {"ユーザ名", [](const MachineCells& c) { return TextOf(c.r.userName); }},
    {"メーカー", [](const MachineCells& c) { return TextOf(c.r.manufacturer); }},
    {"モデル", [](const MachineCells& c) { return TextOf(c.r.model); }},
    {"OSの種類", [](const MachineCells& c) { return TextOf(c.r.osKind); }},
    {"Windows", [](const MachineCells& c) { return WindowsName(c.r.osKind, c.r.version); }},
    {"バージョン", [](const MachineCells& c) { return TextOf(c.r.version); }},
    {"サービス情報", [](const MachineCells& c) { return c.r.service ? Trimmed(*c.r.service) : std::string(); }},
    {"IEバージョン", [](const MachineCells& c) { return IeName(c.r.ieRelease, c.r.ieVersion); }},
    {"画面の解像度", [](const MachineCells& c) { return TextOf(c.r.screen); }},
    {"メモリー(MB)", [](const MachineCells& c) { return TextOf(c.r.memoryMB); }},
    kDriveGroup,
    {"通常使うプリンタ", [](const MachineCells& c) { return c.r.hasPrinters ? c.r.defaultPrinter : std::string(); }},
    {"プリンタ数",
     [](const MachineCells& c) { return c.r.hasPrinters ? std::to_string(c.r.printerCount) : std::string(); }},
    {"ホスト名", [](const MachineCells& c) { return c.r.hostName; }},
    {"IPアドレス", [](const MachineCells& c) { return c.r.hostAddresses; }},
    {"アダプタアドレス", [](const MachineCells& c) { return c.r.hasAdapters ? c.r.adapters : std::string(); }},
    {"インストール済みプログラム数",
     [](const MachineCells& c) { return c.r.hasPrograms ? std::to_string(c.programs) : std::string(); }},
    {"レポートファイル", [](const MachineCells& c) { return c.r.source; }},
};
// A drive's columns, headed by its letter ("C:合計(MB)").
const struct DriveColumn {
    const char* header;
    std::string DriveSpace::*value;
} kDriveColumns[] = {
    {"合計(MB)", &DriveSpace::totalMB},
    {"空き(MB)", &DriveSpace::freeMB},
};
const size_t kDriveColumnCount = sizeof kDriveColumns / sizeof kDriveColumns[0];

// Each column of machines.csv in order, the drives' group as each letter's
// drive columns: the header and the rows are made by the same walk.
template <typename Column, typename Drive>
void EachColumn(const std::vector<char>& letters, Column column, Drive drive)
{
    for (const MachineColumn& c : kMachineColumns) {
        // For letters C and D the group becomes four columns: C total, C free, D total, D free.
        // With no letters it yields no column at all.
        if (c.cell) {
            column(c);
            continue;
        }
        for (char letter : letters)
            for (const DriveColumn& d : kDriveColumns)
                drive(letter, d);
    }
}

// The date as the reader writes it, told by its key.
std::string DateText(std::uint64_t dateKey)
{
    // Key 0 stands for a report without a date and gives an empty text.
    return dateKey ? history::DateText(dateKey) : std::string();
}

}  // namespace

// Makes the row from the report's fields, except that the programs come as ids from the caller;
// r.programs is not read. Each field passes its own slot of lastTexts to the pool.
SummaryTable::Machine SummaryTable::Pack(const MachineReport& r, const std::vector<std::uint32_t>& programIds)
{
    StringPool& strings = pools().strings;
    Machine m;
    m.dateKey = r.dateKey;
    // An unset text becomes kNone while an empty one gets an id, so the difference survives
    // packing and Optional can give it back.
    for (const auto& t : kOptionalTexts)
        m.texts[t.field] = (r.*t.value) ? strings.Id(*(r.*t.value), &lastTexts[t.field]) : kNone;
    for (const auto& t : kTexts)
        m.texts[t.field] = strings.Id(r.*t.value, &lastTexts[t.field]);
    // The text is stored only when it differs from what the key would produce; otherwise kNone
    // tells DateOf to build it again. An undated report with an empty text also comes out as
    // kNone.
    m.texts[kDate] = r.date == DateText(r.dateKey) ? kNone : strings.Id(r.date);
    for (const auto& l : kTextLists) {
        // The list is a scratch member shared by the loops here, so it has to be emptied before
        // each use or one list would run on into the next.
        list.clear();
        for (const std::string& text : r.*l.texts)
            list.push_back(strings.Id(text));
        m.lists[l.list] = pools().lists.Id(list);
    }
    list.clear();
    // Drives are flattened to threes: letter, id of the total, id of the free space. Two drives
    // make six numbers, and Drives and DriveLetters step by three to match. The cast to unsigned
    // char keeps a negative char from turning into a huge number.
    for (const DriveSpace& d : r.drives)
        list.insert(list.end(), {static_cast<unsigned char>(d.letter), strings.Id(d.totalMB), strings.Id(d.freeMB)});
    m.lists[kDrives] = pools().lists.Id(list);
    m.lists[kPrograms] = pools().lists.Id(programIds);
    m.line = static_cast<std::uint32_t>(r.line);
    m.printerCount = r.printerCount;
    m.identitySource = static_cast<std::uint8_t>(r.identitySource);
    // Bit i is the i-th entry of kFlags: a report with only complete (bit 0) and hasDrives (bit 2)
    // set gives 1 + 4 = 5.
    for (size_t i = 0; i < sizeof kFlags / sizeof kFlags[0]; ++i)
        m.flags |= (r.*kFlags[i] ? 1u : 0u) << i;
    return m;
}

// Reads one flag straight from the packed bits, without rebuilding the report. A member that is
// not in kFlags answers false.
bool SummaryTable::Has(const Machine& m, bool MachineReport::*flag)
{
    for (size_t i = 0; i < sizeof kFlags / sizeof kFlags[0]; ++i)
        if (kFlags[i] == flag)
            return (m.flags >> i) & 1u;
    return false;
}

// Null means the report did not have the text; otherwise the pointer goes to the pool's own
// string, not to a copy.
const std::string* SummaryTable::Value(const Machine& m, Field f) const
{
    return m.texts[f] == kNone ? nullptr : &pools().strings[m.texts[f]];
}

const std::string& SummaryTable::Plain(const Machine& m, Field f) const
{
    // Static, so that a reference to it can be returned for an unset text.
    static const std::string none;
    const std::string* value = Value(m, f);
    return value ? *value : none;
}

std::optional<std::string> SummaryTable::Optional(const Machine& m, Field f) const
{
    const std::string* value = Value(m, f);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

std::string SummaryTable::DateOf(const Machine& m) const
{
    return m.texts[kDate] == kNone ? DateText(m.dateKey) : Plain(m, kDate);
}

std::vector<DriveSpace> SummaryTable::Drives(const Machine& m) const
{
    std::vector<DriveSpace> drives;
    Span list = pools().lists[m.lists[kDrives]];
    // The bound asks for a whole group of three, so an incomplete one at the end would be left out
    // rather than read past.
    for (const std::uint32_t* d = list.begin(); d + 2 < list.end(); d += 3)
        drives.push_back({static_cast<char>(d[0]), pools().strings[d[1]], pools().strings[d[2]]});
    return drives;
}

// Fills only what names a machine and its system: identity, source, line, kind and version. The
// other members stay as a new report has them, which spares the work of a full Report.
MachineReport SummaryTable::Named(const Machine& m) const
{
    MachineReport r;
    r.identitySource = SourceOf(m);
    r.identity = Plain(m, kIdentity);
    r.source = Plain(m, kSource);
    r.line = static_cast<int>(m.line);
    r.osKind = Optional(m, kOsKind);
    r.version = Optional(m, kVersion);
    return r;
}

// The reverse of Pack, but for the programs: those are left empty, and a caller that wants them
// takes them from Programs, as Find and MachineRow do.
MachineReport SummaryTable::Report(const Machine& m) const
{
    MachineReport r;
    r.dateKey = m.dateKey;
    r.date = DateOf(m);
    for (const auto& t : kOptionalTexts)
        r.*t.value = Optional(m, t.field);
    for (const auto& t : kTexts)
        r.*t.value = Plain(m, t.field);
    for (const auto& l : kTextLists)
        for (std::uint32_t id : pools().lists[m.lists[l.list]])
            (r.*l.texts).push_back(pools().strings[id]);
    r.drives = Drives(m);
    r.line = static_cast<int>(m.line);
    r.printerCount = m.printerCount;
    r.identitySource = SourceOf(m);
    for (size_t i = 0; i < sizeof kFlags / sizeof kFlags[0]; ++i)
        r.*kFlags[i] = (m.flags >> i) & 1u;
    return r;
}

SummaryTable::SummaryTable(bool keepHistory) : keepHistory(keepHistory)
{
    // No field has had a text yet, so no slot may look like a real id.
    std::fill(std::begin(lastTexts), std::end(lastTexts), kNone);
    // The day is taken in local time, so it turns at the user's midnight and not at that of UTC.
    SYSTEMTIME now;
    GetLocalTime(&now);
    SetToday(now.wYear, now.wMonth, now.wDay);
}

// The table and its history are told the same day number, so they cannot differ on what today is.
// Calling this later replaces the day set by the constructor.
void SummaryTable::SetToday(unsigned year, unsigned month, unsigned day)
{
    today = history::DayNumber(history::DayKey(year, month, day));
    history.SetToday(today);
}

std::uint32_t SummaryTable::ProgramId(const std::string& name)
{
    auto found = programIds.find(name);
    if (found != programIds.end())
        return found->second;
    // Ids run from 0 without gaps and are indexes into programNames, so the size before the push
    // is the new name's id. Holders and ProgramRanks rely on this to use plain vectors by id.
    std::uint32_t id = static_cast<std::uint32_t>(programNames.size());
    programNames.push_back(name);
    programIds.emplace(name, id);
    return id;
}

void SummaryTable::Add(MachineReport&& report)
{
    // Clearing is what makes RowOrder and Holders start again: they compare sizes only, and a
    // replaced row leaves the sizes alike. The order also holds pointers into machines, which a
    // push_back may move.
    rowOrder.clear();  // a row added or replaced: the order is made again
    holders.clear();   // and the counts, the fleet and what is found against it
    fleetMade.reset();
    findings.clear();
    found.clear();
    ids.clear();
    for (const std::string& name : report.programs)
        ids.push_back(ProgramId(name));
    // A program listed twice in a report must count once for its machine: ids 5, 2, 5 become 2, 5.
    // Without this Holders would count the machine twice.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // An identity already given, such as one from IdentifyByFile, is kept.
    if (report.identitySource == IdentitySource::None)
        Identify(report);

    // A fragment is counted but gets no row. Its program names have their ids by now, which does
    // no harm to the program table, as names held by no row are skipped there.
    if (IsFragment(report)) {
        ++fragmentCount;
        return;
    }
    // Without an identity there is nothing to match it by, so such a report gets its own row and
    // enters neither byIdentity nor the history.
    if (report.identitySource == IdentitySource::None) {
        ++unidentifiedCount;
        machines.push_back(Pack(report, ids));
        return;
    }
    std::string key = IdentityKey(report);
    // Stays New when no history is kept or the report is not sound; the counting of superseded
    // reports below has to allow for both.
    history::Added added = history::Added::New;
    if (keepHistory && report.sound()) {
        history::FromReport(report, ids, &snapshot);
        added = history.Add(key, snapshot);
    }
    copyCount += added == history::Added::Same;
    auto found = byIdentity.find(key);
    if (found == byIdentity.end()) {
        // The size before the push is the index of the row about to be added. An index is kept
        // rather than a pointer because machines may move as it grows.
        byIdentity.emplace(std::move(key), machines.size());
        machines.push_back(Pack(report, ids));
        return;
    }
    // One row per machine: its best report.  The other, when sound, is in
    // the history only; a copy is counted as one, a report replaced at its
    // own time is named by the history, a cut one by the reader.
    Machine& kept = machines[found->second];
    // The row's soundness is read from its flags, without unpacking it.
    bool keptSound = Has(kept, &MachineReport::complete) && !Has(kept, &MachineReport::doubtful);
    // A sound report beats a cut or doubtful one, and of two alike one
    // dated now beats one dated ahead; then the newer, and of two of the
    // same time the one read later.
    auto standing = [this](bool sound, std::uint64_t dateKey) {
        // Sound and not ahead is 3, sound but ahead 2, unsound and not ahead 1, unsound and ahead
        // 0. So a sound report dated ahead (2) still beats a cut one of today (1).
        return (sound ? 2 : 0) + (DatedAhead(dateKey) ? 0 : 1);
    };
    int mine = standing(report.sound(), report.dateKey), theirs = standing(keptSound, kept.dateKey);
    // Dates decide only between equal standings; the >= is what lets the later read win when the
    // keys are the same.
    bool replaces = mine != theirs ? mine > theirs : report.dateKey >= kept.dateKey;
    bool otherSound = replaces ? keptSound : report.sound();
    // With a history, a report counts as superseded only when it is new there and the one that
    // loses the row is sound; a cut report giving way to a sound one is not counted. Without a
    // history each further report of a machine is counted.
    supersededCount += added == history::Added::New && (otherSound || !keepHistory);
    if (replaces)
        kept = Pack(report, ids);
}

const std::vector<const SummaryTable::Machine*>& SummaryTable::RowOrder() const
{
    // Equal sizes mean the order still stands, as Add empties it. An empty table returns its empty
    // order here too.
    if (rowOrder.size() == machines.size())
        return rowOrder;
    std::vector<std::uint32_t> identified;
    for (std::uint32_t i = 0; i < machines.size(); ++i)
        if (SourceOf(machines[i]) != IdentitySource::None)
            identified.push_back(i);
    identified = text::SortedBy(std::move(identified), [this](std::uint32_t i) { return Plain(machines[i], kIdentity); });
    rowOrder.clear();
    rowOrder.reserve(machines.size());
    for (std::uint32_t i : identified)
        rowOrder.push_back(&machines[i]);
    // Unidentified rows have no name to sort by and follow at the end, in the order they were
    // read.
    for (const Machine& m : machines)
        if (SourceOf(m) == IdentitySource::None)
            rowOrder.push_back(&m);
    return rowOrder;
}

std::vector<char> SummaryTable::DriveLetters() const
{
    // Collects the letters of all machines, so that the header and each row get the same drive
    // columns. Only A to Z can have a column.
    bool seen[26] = {};
    for (const Machine& m : machines) {
        Span drives = pools().lists[m.lists[kDrives]];
        for (const std::uint32_t* d = drives.begin(); d < drives.end(); d += 3)
            if (*d >= 'A' && *d <= 'Z')
                seen[*d - 'A'] = true;
    }
    std::vector<char> letters;
    for (int i = 0; i < 26; ++i)
        if (seen[i])
            letters.push_back(static_cast<char>('A' + i));
    return letters;
}

long SummaryTable::DaysAgo(std::uint64_t dateKey) const
{
    // Positive for a past day, 0 for today and negative for a date ahead.
    return today - history::DayNumber(dateKey);
}

std::string SummaryTable::DaysSince(const MachineReport& r) const
{
    if (r.dateKey == 0)
        return std::string();
    return std::to_string(DaysAgo(r.dateKey));
}

SummaryTable::Row SummaryTable::MachineRow(const Machine& m, const std::vector<char>& letters) const
{
    const MachineReport r = Report(m);
    history::Figures figures;
    // An unidentified machine was never put in the history, and its key would be meaningless, so
    // its figures stay as they start.
    if (r.identitySource != IdentitySource::None)
        figures = history.FiguresOf(IdentityKey(r));
    const MachineCells cells{r, figures, DaysSince(r), Programs(m).size()};
    Row row;
    row.reserve(sizeof kMachineColumns / sizeof kMachineColumns[0] + letters.size() * kDriveColumnCount);
    EachColumn(
        letters, [&](const MachineColumn& column) { row.push_back(column.cell(cells)); },
        [&](char letter, const DriveColumn& column) {
            // A machine without this drive still gets its empty cells; leaving them out would
            // shift the columns that follow.
            auto drive = std::find_if(r.drives.begin(), r.drives.end(),
                                      [letter](const DriveSpace& d) { return d.letter == letter; });
            row.push_back(drive != r.drives.end() ? *drive.*column.value : std::string());
        });
    return row;
}

// Looks the identifier up as a name, then as an address, then as a file name, and takes the first
// hit. On no hit the result is false and the caller's report is not touched.
bool SummaryTable::Find(const std::string& identifier, MachineReport* found) const
{
    MachineReport named;
    named.identity = identifier;
    // HostName needs no try of its own, since IdentityKey makes the same key for it as for
    // ComputerName.
    for (IdentitySource source :
         {IdentitySource::ComputerName, IdentitySource::AdapterAddress, IdentitySource::FileName}) {
        named.identitySource = source;
        auto at = byIdentity.find(IdentityKey(named));
        if (at == byIdentity.end())
            continue;
        const Machine& m = machines[at->second];
        *found = Report(m);
        // Each sort key is made once and paired with its id, instead of anew in each comparison.
        // Names with equal keys fall back to the order of their ids.
        std::vector<std::pair<std::string, std::uint32_t>> order;
        for (std::uint32_t id : Programs(m))
            order.emplace_back(text::SortKey(programNames[id]), id);
        std::sort(order.begin(), order.end());
        for (const auto& entry : order)
            found->programs.push_back(programNames[entry.second]);
        return true;
    }
    return false;
}

std::vector<std::string> SummaryTable::Identifiers() const
{
    std::vector<std::string> identifiers;
    for (const Machine* m : RowOrder())
        if (SourceOf(*m) != IdentitySource::None)
            identifiers.push_back(Plain(*m, kIdentity));
    return identifiers;
}

bool SummaryTable::WriteMachines(const RowSink& row) const
{
    std::vector<char> letters = DriveLetters();
    Row header;
    EachColumn(
        letters, [&](const MachineColumn& column) { header.push_back(column.header); },
        [&](char letter, const DriveColumn& column) { header.push_back(std::string(1, letter) + ":" + column.header); });
    // The header goes through the sink like any row, so a refusal here means no machine is
    // written.
    if (!row(header))
        return false;
    for (const Machine* m : RowOrder())
        if (!row(MachineRow(*m, letters)))
            return false;
    return true;
}

const std::vector<unsigned>& SummaryTable::Holders() const
{
    if (holders.size() == programNames.size() && !programNames.empty())
        return holders;
    // Counts from the rows as they are now, so a program known only from a replaced report ends at
    // 0. Ids within a row are unique, so a machine adds at most one to each program.
    holders.assign(programNames.size(), 0);
    for (const Machine& m : machines)
        for (std::uint32_t id : Programs(m))
            ++holders[id];
    return holders;
}

bool SummaryTable::WritePrograms(const RowSink& row) const
{
    const std::vector<unsigned>& held = Holders();
    const std::vector<std::uint32_t>& rank = ProgramRanks();
    std::vector<std::uint32_t> order;
    // Skips names that no row holds; they have an id but no place in the table.
    for (std::uint32_t id = 0; id < held.size(); ++id)
        if (held[id])
            order.push_back(id);
    std::sort(order.begin(), order.end(), [&rank](std::uint32_t a, std::uint32_t b) { return rank[a] < rank[b]; });

    if (!row({"プログラム名", "コンピュータ数"}))
        return false;
    for (std::uint32_t id : order)
        if (!row({programNames[id], std::to_string(held[id])}))
            return false;
    return true;
}

const std::vector<std::uint32_t>& SummaryTable::ProgramRanks() const
{
    // Names are only ever added: the ranks stand while no name is.
    if (ranks.size() == programNames.size())
        return ranks;
    std::vector<std::pair<std::string, std::uint32_t>> order;
    for (std::uint32_t id = 0; id < programNames.size(); ++id)
        order.emplace_back(text::SortKey(programNames[id]), id);
    std::sort(order.begin(), order.end());
    ranks.assign(programNames.size(), 0);
    // Turns the sorted list round: if id 7 comes first in order, ranks[7] is 0. Sorting ids by
    // name is then a comparison of two numbers.
    for (std::uint32_t i = 0; i < order.size(); ++i)
        ranks[order[i].second] = i;
    return ranks;
}

bool SummaryTable::WriteInstalled(const RowSink& row) const
{
    // Each machine's programs in the order of the program table.
    const std::vector<std::uint32_t>& rank = ProgramRanks();

    if (!row({"コンピュータ", "プログラム名", "調査日時"}))
        return false;
    std::vector<std::uint32_t> ids;
    Row out(3);  // reused: its strings keep their room from row to row
    for (const Machine* m : RowOrder()) {
        // Sorted in a copy, because the list belongs to the pool and must keep its order there.
        ids = Programs(*m).copy();
        std::sort(ids.begin(), ids.end(), [&rank](std::uint32_t a, std::uint32_t b) { return rank[a] < rank[b]; });
        // Empty for an unidentified machine; its programs are still written, after those of the
        // identified ones.
        out[0] = Plain(*m, kIdentity);
        out[2] = DateOf(*m);
        for (std::uint32_t id : ids) {
            out[1] = programNames[id];
            if (!row(out))
                return false;
        }
    }
    return true;
}

// Counts the rows as they stand at this call, so it belongs after the last Add.
void SummaryTable::CheckLicences(const std::vector<licences::Product>& products)
{
    licences::Counter counter(products, programNames);
    for (const Machine& m : machines)
        counter.AddMachine(Programs(m).copy());
    licenceLines = counter.check();
    hasLicences = true;
}

bool SummaryTable::WriteChanges(const RowSink& row) const
{
    // The history knows programs by id only, and the lambda turns them into names. Its stated
    // return type matters: without it each lookup would copy the string.
    return history.WriteChanges(row, [this](std::uint32_t id) -> const std::string& { return programNames[id]; });
}

}  // namespace zkrsum
