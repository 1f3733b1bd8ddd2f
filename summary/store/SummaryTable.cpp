/*
 * Keeps one packed row per machine out of many survey reports, and hands tables of those rows to a
 * caller's sink. Add names a report, turns its programs into ids, passes it to the history and
 * lets Beats decide whether its packed form becomes the machine's row. JoinByHardware, run once
 * after the last Add, merges rows whose hardware identity shows one machine under several names.
 * The writers then walk RowOrder, so their tables agree on which machines there are and in what
 * order. Row order, holder counts and fleet figures are made on demand, and both Add and
 * JoinByHardware drop them.
 */
#include "store/SummaryTable.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <utility>

#include "core/Text.h"
#include "report/Versions.h"

namespace zkrsum {

using values::Id;
using values::Store;

// A host is named after its computer: one name space for both.
std::string IdentityKey(const MachineReport& r)
{
    // The leading letter keeps the name spaces apart: a computer named PC1 and a file named PC1
    // get different keys. A report with no identity would fall into the file branch with an empty
    // name, so callers test for None first.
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

// Tries the computer name, then the host name, then the first adapter address, and leaves the
// source None when all three are empty. The file name is not tried here; IdentifyByFile sets that.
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
        // The addresses are separated by blanks and the first one counts; with a single address
        // find gives npos and substr takes the whole text.
        report.identity = report.adapters.substr(0, report.adapters.find(' '));
    }
}

// Gives the hardware id with its prefix still on, so a UUID and a serial number of the same
// characters remain different identities. An empty result means the id can't be used to join rows.
std::string HardwareIdentity(const MachineReport& report)
{
    static const std::string_view kNamed[] = {"UUID ", "シリアル番号 "};
    if (!report.hardwareId)
        return std::string();
    const std::string& id = *report.hardwareId;
    // The prefix must be followed by something other than blanks. Otherwise machines whose
    // firmware reports an empty number would share one identity.
    for (std::string_view prefix : kNamed)
        if (id.size() > prefix.size() && id.compare(0, prefix.size(), prefix) == 0 &&
            id.find_first_not_of(' ', prefix.size()) != std::string::npos)
            return id;
    return std::string();
}

// Takes the last part of the path, less a .txt ending: D:\in\PC-01.txt gives PC-01. It overwrites
// an identity the report already has.
void IdentifyByFile(MachineReport& report, const std::string& path)
{
    size_t slash = path.find_last_of("\\/:");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // A file called just .txt keeps its name, since cutting it would leave nothing to identify the
    // machine by.
    if (name.size() > 4 && text::HasTxtExtension(name))
        name.resize(name.size() - 4);
    // A path ending in a separator has no name, and the report stays as it was.
    if (name.empty())
        return;
    report.identitySource = IdentitySource::FileName;
    report.identity = name;
}

namespace {

// What a machine's cells are made from.
struct MachineCells {
    // The references are borrowed, so this must not outlive the report and figures of the row
    // being made.
    const MachineReport& r;
    const history::Figures& figures;  // of its history
    std::string days;                 // since its report
    size_t programs;                  // the programs it has
    std::string former;               // its former names, joined with blanks
};

// machines.csv's columns that no value of a report gives, by their place
// among the values' columns (values::Row::column).
const struct FigureColumn {
    // Sorted together with the values' column numbers; the gaps between the numbers leave space
    // for columns to come.
    int place;
    const char* header;
    std::string (*cell)(const MachineCells&);
} kFigureColumns[] = {
    {30, "最終調査からの日数", [](const MachineCells& c) { return c.days; }},
    // ○ (0x81 0x9B) is text to a spreadsheet; 〇 is the numeral zero.
    {60, values::RowOf(Id::Complete).name, [](const MachineCells& c) { return std::string(c.r.sound() ? "○" : "×"); }},
    {70, "調査回数", [](const MachineCells& c) { return std::to_string(c.figures.reports); }},
    {80, "前回からの変更",
     [](const MachineCells& c) { return c.figures.hasPair ? std::to_string(c.figures.newestChanges) : std::string(); }},
    {90, "名前の重複の疑い", [](const MachineCells& c) { return c.figures.sharedAdapters; }},
    // Empty but for a machine whose hardware identity joined other names.
    {500, "以前の名前", [](const MachineCells& c) { return c.former; }},
};

// machines.csv's columns, in order: a value's or a figure's; the drives'
// (their row) stands for the columns of kDriveParts, for each drive letter
// of any machine.
struct MachineColumn {
    // One of value and figure is set and the other null; Cell relies on it.
    const char* header;
    const values::Row* value;    // or null
    const FigureColumn* figure;  // or null
    bool drives() const { return value && value->id == Id::Drives; }
    // A value the report lacks becomes an empty cell, so the row keeps its width.
    std::string Cell(const MachineCells& c) const
    {
        return figure ? figure->cell(c) : values::ShownOf(*value, {c.r, c.programs}).value_or(std::string());
    }
};
// Built once, at first use. The pointers in it go to tables that last as long as the program.
const std::vector<MachineColumn>& MachineColumns()
{
    static const std::vector<MachineColumn> columns = [] {
        std::vector<std::pair<int, MachineColumn>> placed;
        for (const values::Row* row : values::Columns())
            placed.push_back({row->column, {row->Header(), row, nullptr}});
        for (const FigureColumn& f : kFigureColumns)
            placed.push_back({f.place, {f.header, nullptr, &f}});
        // Stable, so where a value and a figure have the same place the value, pushed first, comes
        // first.
        std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<MachineColumn> in;
        for (const auto& p : placed)
            in.push_back(p.second);
        return in;
    }();
    return columns;
}

// A drive's columns, headed by its letter ("C:合計(MB)").
using DriveColumn = values::DrivePart;
const size_t kDriveColumnCount = std::size(values::kDriveParts);

// Each column of machines.csv in order, the drives' group as each letter's
// drive columns: the header and the rows are made by the same walk.
template <typename Column, typename Drive>
void EachColumn(const std::vector<char>& letters, Column column, Drive drive)
{
    // With letters C and D the group gives every part of C, then every part of D; with no letters
    // it gives no column. Header and rows must therefore be walked with the same letters.
    for (const MachineColumn& c : MachineColumns()) {
        if (!c.drives()) {
            column(c);
            continue;
        }
        for (char letter : letters)
            for (const DriveColumn& d : values::kDriveParts)
                drive(letter, d);
    }
}

// The date as the reader writes it, told by its key.
std::string DateText(std::uint64_t dateKey)
{
    // Key 0 means undated and gives an empty text.
    return dateKey ? history::DateText(dateKey) : std::string();
}

}  // namespace

// Turns a report into slots of pool ids, flag bits and plain numbers, as values::kRows directs;
// Report is its inverse and must handle each kind of store the same way. The programs come as ids
// because the report's own list may hold duplicates.
SummaryTable::Machine SummaryTable::Pack(const MachineReport& r, const std::vector<std::uint32_t>& programIds)
{
    StringPool& strings = pools().strings;
    Machine m;
    for (const values::Row& row : values::kRows) {
        if (!row.kept)
            continue;
        size_t text = values::kTextSlotOf[static_cast<size_t>(row.id)];
        size_t at = values::kListSlotOf[static_cast<size_t>(row.id)];
        switch (row.store) {
        case Store::Text:
            // A date that its key can reproduce is stored as kNone and costs no text; DateOf makes
            // it again. A date written in another way keeps its own text.
            if (row.id == Id::Date)
                m.texts[text] = r.date == DateText(r.dateKey) ? kNone : strings.Id(r.date);
            else
                m.texts[text] = strings.Id(r.*row.text, &lastTexts[text]);
            break;
        case Store::Optional:
            // A text that is present but empty gets an id of its own, so it stays distinct from a
            // missing one.
            m.texts[text] = (r.*row.optional) ? strings.Id(*(r.*row.optional), &lastTexts[text]) : kNone;
            break;
        case Store::Flag:
            // Each flag is or-ed into its own bit, which works because Machine m starts with its
            // flags cleared.
            m.flags |= (r.*row.flag ? 1u : 0u) << values::kFlagSlotOf[static_cast<size_t>(row.id)];
            break;
        case Store::Texts:
            // Program ids index programNames and not the string pool; the other text lists hold
            // pool ids. Mixing the two would name the wrong texts.
            if (row.id == Id::Programs) {
                m.lists[at] = pools().lists.Id(programIds);
                break;
            }
            list.clear();
            for (const std::string& t : r.*row.texts)
                list.push_back(strings.Id(t));
            m.lists[at] = pools().lists.Id(list);
            break;
        case Store::Drives:
            list.clear();
            // Three numbers a drive: the letter, then the ids of its total and free texts. Drives,
            // DriveLetters and DigestRow depend on this layout. The cast through unsigned char
            // keeps a letter above 0x7F from becoming a huge number.
            for (const DriveSpace& d : r.*row.drives)
                list.insert(list.end(),
                            {static_cast<unsigned char>(d.letter), strings.Id(d.totalMB), strings.Id(d.freeMB)});
            m.lists[at] = pools().lists.Id(list);
            break;
        case Store::Count:
            m.printerCount = static_cast<std::uint32_t>(r.*row.count);
            break;
        case Store::Number:
            m.line = static_cast<std::uint32_t>(r.*row.number);
            break;
        case Store::Key:
            m.dateKey = r.*row.key;
            break;
        case Store::Source:
            m.identitySource = static_cast<std::uint8_t>(r.*row.source);
            break;
        case Store::None:
        case Store::CutValues:
            break;
        }
    }
    return m;
}

// Null means the report lacks the item. The id must be one that has a text slot.
const std::string* SummaryTable::Value(const Machine& m, Id id) const
{
    std::uint32_t text = m.texts[values::TextSlot(id)];
    return text == kNone ? nullptr : &pools().strings[text];
}

// For callers to whom missing and empty are the same. The static empty string lets it return a
// reference in both cases.
const std::string& SummaryTable::Plain(const Machine& m, Id id) const
{
    static const std::string none;
    const std::string* value = Value(m, id);
    return value ? *value : none;
}

std::optional<std::string> SummaryTable::Optional(const Machine& m, Id id) const
{
    const std::string* value = Value(m, id);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

std::string SummaryTable::DateOf(const Machine& m) const
{
    return m.texts[values::TextSlot(Id::Date)] == kNone ? DateText(m.dateKey) : Plain(m, Id::Date);
}

std::vector<DriveSpace> SummaryTable::Drives(const Machine& m) const
{
    std::vector<DriveSpace> drives;
    Span list = List(m, Id::Drives);
    // Steps by the three numbers Pack wrote for a drive, and reads a triple when all of it is
    // there.
    for (const std::uint32_t* d = list.begin(); d + 2 < list.end(); d += 3)
        drives.push_back({static_cast<char>(d[0]), pools().strings[d[1]], pools().strings[d[2]]});
    return drives;
}

// Unpacks just the fields that tell which machine and report this is, among them the source and
// identity that IdentityKey needs, without building the lists.
MachineReport SummaryTable::Named(const Machine& m) const
{
    MachineReport r;
    r.identitySource = SourceOf(m);
    r.identity = Plain(m, Id::Identity);
    r.source = Plain(m, Id::Source);
    r.line = static_cast<int>(m.line);
    r.osKind = Optional(m, Id::OsKind);
    r.version = Optional(m, Id::Version);
    return r;
}

// Undoes Pack, except that the program list stays empty; Find fills it from programNames, and
// MachineRow takes the count from the packed list.
MachineReport SummaryTable::Report(const Machine& m) const
{
    MachineReport r;
    for (const values::Row& row : values::kRows) {
        if (!row.kept)
            continue;
        switch (row.store) {
        case Store::Text:
            r.*row.text = row.id == Id::Date ? DateOf(m) : Plain(m, row.id);
            break;
        case Store::Optional:
            r.*row.optional = Optional(m, row.id);
            break;
        case Store::Flag:
            r.*row.flag = Has(m, row.id);
            break;
        case Store::Texts:
            if (row.id != Id::Programs)  // the caller's to name
                for (std::uint32_t id : List(m, row.id))
                    (r.*row.texts).push_back(pools().strings[id]);
            break;
        case Store::Drives:
            r.*row.drives = Drives(m);
            break;
        case Store::Count:
            r.*row.count = m.printerCount;
            break;
        case Store::Number:
            r.*row.number = static_cast<int>(m.line);
            break;
        case Store::Key:
            r.*row.key = m.dateKey;
            break;
        case Store::Source:
            r.*row.source = SourceOf(m);
            break;
        case Store::None:
        case Store::CutValues:
            break;
        }
    }
    return r;
}

SummaryTable::SummaryTable(bool keepHistory) : keepHistory(keepHistory)
{
    // kNone makes the first report look each text up; from then on a text equal to the one before
    // it in the same slot costs one comparison.
    std::fill(std::begin(lastTexts), std::end(lastTexts), kNone);
    SYSTEMTIME now;
    GetLocalTime(&now);
    SetToday(now.wYear, now.wMonth, now.wDay);
}

// Gives the table and its history the same day. Rows already chosen and figures already made are
// not worked out again, so set the day before the first Add.
void SummaryTable::SetToday(unsigned year, unsigned month, unsigned day)
{
    today = history::DayNumber(history::DayKey(year, month, day));
    history.SetToday(today);
}

// Ids run from 0 in the order names are first met and index programNames. A name is never removed,
// so it may outlive the reports that listed it.
std::uint32_t SummaryTable::ProgramId(const std::string& name)
{
    auto found = programIds.find(name);
    if (found != programIds.end())
        return found->second;
    std::uint32_t id = static_cast<std::uint32_t>(programNames.size());
    programNames.push_back(name);
    programIds.emplace(name, id);
    return id;
}

void SummaryTable::Add(MachineReport&& report)
{
    rowOrder.clear();  // a row added or replaced: the order is made again
    holders.clear();   // and the counts and the fleet's figures
    figuresMade.reset();
    ids.clear();
    // Done before the fragment test below, so a fragment's programs get ids too, though no machine
    // may hold them.
    for (const std::string& name : report.programs)
        ids.push_back(ProgramId(name));
    // Sorted and without duplicates, {7, 2, 7} becomes {2, 7}: a program listed twice counts once
    // for the machine, and machines with the same programs share one stored list.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (report.identitySource == IdentitySource::None)
        Identify(report);

    if (IsFragment(report)) {
        ++fragmentCount;
        return;
    }
    // With no key there is nothing to match it to, so each such report becomes a row of its own,
    // outside the history and the joins.
    if (report.identitySource == IdentitySource::None) {
        ++unidentifiedCount;
        machines.push_back(Pack(report, ids));
        return;
    }
    std::string key = IdentityKey(report);
    std::string hardwareId = report.sound() ? HardwareIdentity(report) : std::string();
    long day = report.dateKey ? history::DayNumber(report.dateKey) : kNoDay;
    history::Added added = history::Added::New;
    // Cut or doubtful reports stay out of the history, where a missing program would look like a
    // removed one. For them, and when no history is kept, added stays New.
    if (keepHistory && report.sound()) {
        history::FromReport(report, ids, &snapshot);
        added = history.Add(key, snapshot);
    }
    copyCount += added == history::Added::Same;
    auto found = byIdentity.find(key);
    if (found == byIdentity.end()) {
        // The index is taken before the row is pushed, so it is the place the new row gets. The
        // key is moved away here and must not be used after this.
        found = byIdentity.emplace(std::move(key), machines.size()).first;
        machines.push_back(Pack(report, ids));
        if (!hardwareId.empty())
            hardware[hardwareId].push_back({static_cast<std::uint32_t>(found->second), day, report.dateKey});
        return;
    }
    // Recorded even if the report loses to the kept one, because JoinByHardware needs to know on
    // which days each name was seen. This test drops repeats in a row; the others go when the
    // sightings are sorted there.
    if (!hardwareId.empty()) {
        std::vector<Sighting>& seen = hardware[hardwareId];
        Sighting here{static_cast<std::uint32_t>(found->second), day, report.dateKey};
        if (seen.empty() || !(seen.back() == here))
            seen.push_back(here);
    }
    // One row per machine: its best report.  The other, when sound, is in
    // the history only; a copy is counted as one, a report replaced at its
    // own time is named by the history, a cut one by the reader.
    Machine& kept = machines[found->second];
    bool keptSound = Sound(kept);
    // Worked out before the row is overwritten, since the count below needs to know whether the
    // losing report was sound.
    bool replaces = Beats(report.sound(), report.dateKey, keptSound, kept.dateKey);
    bool otherSound = replaces ? keptSound : report.sound();
    // With history, a sound January report replaced by a sound February one adds 1, while a cut
    // report losing to a sound one adds 0. Without history, either adds 1.
    supersededCount += added == history::Added::New && (otherSound || !keepHistory);
    // Replaced in place, so the index in byIdentity and the sightings stay right.
    if (replaces)
        kept = Pack(report, ids);
}

bool SummaryTable::Beats(bool sound, std::uint64_t dateKey, bool keptSound, std::uint64_t keptDate) const
{
    // A sound report beats a cut or doubtful one, and of two alike one
    // dated now beats one dated ahead; then the newer, and of two of the
    // same time the one read later.
    auto standing = [this](bool sound, std::uint64_t dateKey) {
        // Sound and dated now is 3, sound but dated ahead 2, cut and dated now 1, cut and dated
        // ahead 0. Soundness thus outweighs the date: a sound report from the future still beats a
        // cut one of today.
        return (sound ? 2 : 0) + (DatedAhead(dateKey) ? 0 : 1);
    };
    int mine = standing(sound, dateKey), theirs = standing(keptSound, keptDate);
    // The >= lets the report passed first win a tie.
    return mine != theirs ? mine > theirs : dateKey >= keptDate;
}

// Merges rows seen under one hardware identity, and returns the identities that two names used on
// the same day, which join nothing. Run it once: a second run would add the same rows to
// joinedAway and supersededCount again.
std::vector<SharedHardware> SummaryTable::JoinByHardware()
{
    // Each identity's rows, each group of rows one machine (rows that
    // share an identity with a row that shares another are one too).
    std::vector<std::uint32_t> parent(machines.size());
    for (std::uint32_t i = 0; i < parent.size(); ++i)
        parent[i] = i;
    // Follows parents to the row that stands for the group, shortening the path on the way so
    // later calls are quick.
    auto root = [&parent](std::uint32_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    std::vector<const std::string*> identities;
    for (const auto& h : hardware)
        identities.push_back(&h.first);
    // Makes the result come out in the order of the identities, whatever order the container gives
    // them in.
    std::sort(identities.begin(), identities.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    std::vector<SharedHardware> shared;
    for (const std::string* identity : identities) {
        // A copy, so that sorting leaves the stored sightings in the order they came.
        std::vector<Sighting> seen = hardware[*identity];
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        // Two names on one day are two machines answering to one identity
        // (a cloned firmware, a maker's constant serial number).
        const Sighting* sameDay = nullptr;
        // Compares neighbours, so it relies on the sort putting equal days side by side. Undated
        // sightings prove nothing and are passed over.
        for (size_t i = 1; i < seen.size() && !sameDay; ++i)
            if (seen[i].day == seen[i - 1].day && seen[i].day != kNoDay)
                sameDay = &seen[i];
        if (sameDay) {
            std::vector<std::uint32_t> rows;
            for (const Sighting& s : seen)
                rows.push_back(s.row);
            std::sort(rows.begin(), rows.end());
            rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
            // The division drops the last six decimal digits and keeps the rest: 20240131093000
            // becomes 20240131000000.
            SharedHardware named{*identity, {}, sameDay->dateKey / 1000000 * 1000000};
            for (std::uint32_t r : text::SortedBy(rows, [this](std::uint32_t r) { return Plain(machines[r], Id::Identity); }))
                named.names.push_back(Plain(machines[r], Id::Identity));
            shared.push_back(std::move(named));
            continue;
        }
        // Groups grow across identities: if one was seen on rows 0 and 2 and another on rows 2 and
        // 5, then 2 goes under 0, 5 goes under the root of 2, and all three are one machine.
        for (size_t i = 1; i < seen.size(); ++i)
            parent[root(seen[i].row)] = root(seen[0].row);
    }
    std::map<std::uint32_t, std::vector<std::uint32_t>> groups;
    for (const auto& h : hardware)
        for (const Sighting& s : h.second)
            groups[root(s.row)].push_back(s.row);
    for (auto& g : groups) {
        std::vector<std::uint32_t>& rows = g.second;
        // A row appears once for each of its sightings, so repeats go before the size is tested.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        if (rows.size() < 2)
            continue;
        // Its best report names the row, as of one name's reports.
        std::uint32_t best = rows[0];
        // Rows are tried in rising order and Beats favours its first argument on a tie, so of
        // equal reports the higher row wins.
        for (std::uint32_t r : rows)
            if (r != best && Beats(Sound(machines[r]), machines[r].dateKey, Sound(machines[best]), machines[best].dateKey))
                best = r;
        std::vector<std::uint32_t> others;
        for (std::uint32_t r : rows)
            if (r != best)
                others.push_back(r);
        // Oldest report first, which is the order the former names are shown in.
        std::stable_sort(others.begin(), others.end(),
                         [this](std::uint32_t a, std::uint32_t b) { return machines[a].dateKey < machines[b].dateKey; });
        Machine& into = machines[best];
        std::string intoKey = IdentityKey(Named(into));
        std::vector<std::string> keys;
        // Keyed by the row's address, so rows must keep their place in memory for as long as
        // formerNames is used.
        std::vector<std::uint32_t>& former = formerNames[&into];
        for (std::uint32_t r : others) {
            Machine& m = machines[r];
            keys.push_back(IdentityKey(Named(m)));
            // From here on a look-up by the old name finds the joined row.
            byIdentity[keys.back()] = best;
            former.push_back(m.texts[values::TextSlot(Id::Identity)]);
            // The row is marked and not erased, since erasing it would shift the indexes that
            // byIdentity and the sightings hold.
            m.joined = true;
            ++joinedAway;
            supersededCount += Sound(m);
        }
        history.Join(intoKey, keys);
    }
    rowOrder.clear();
    holders.clear();
    figuresMade.reset();
    return shared;
}

std::vector<std::string> SummaryTable::FormerNames(const Machine& m) const
{
    std::vector<std::string> names;
    auto found = formerNames.find(&m);
    if (found != formerNames.end())
        for (std::uint32_t id : found->second)
            names.push_back(pools().strings[id]);
    return names;
}

// Identified machines in name order, then the unidentified in the order they were read. Joined
// rows are left out. The pointers go into machines, and the order holds until the next Add or
// join.
const std::vector<const SummaryTable::Machine*>& SummaryTable::RowOrder() const
{
    // The size can't tell that a row was replaced in place, which is why Add clears the order. The
    // test works only while machineCount leaves out the joined rows.
    if (rowOrder.size() == machineCount())
        return rowOrder;
    std::vector<std::uint32_t> identified;
    for (std::uint32_t i = 0; i < machines.size(); ++i)
        if (SourceOf(machines[i]) != IdentitySource::None && !machines[i].joined)
            identified.push_back(i);
    identified = text::SortedBy(std::move(identified), [this](std::uint32_t i) { return Plain(machines[i], Id::Identity); });
    rowOrder.clear();
    rowOrder.reserve(machines.size());
    for (std::uint32_t i : identified)
        rowOrder.push_back(&machines[i]);
    for (const Machine& m : machines)
        if (SourceOf(m) == IdentitySource::None)
            rowOrder.push_back(&m);
    return rowOrder;
}

// Letters any listed machine has, in order. A drive whose letter is not A to Z gets no column.
std::vector<char> SummaryTable::DriveLetters() const
{
    bool seen[26] = {};
    for (const Machine* row : RowOrder()) {
        const Machine& m = *row;
        Span drives = List(m, Id::Drives);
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
    // Negative for a report dated after today.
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
    // An unidentified machine has no key in the history and keeps the default figures.
    if (r.identitySource != IdentitySource::None)
        figures = history.FiguresOf(IdentityKey(r));
    std::string former;
    for (const std::string& name : FormerNames(m))
        former += (former.empty() ? "" : " ") + name;
    // The number of programs comes from the packed row, as the list in r is empty.
    const MachineCells cells{r, figures, DaysSince(r), Programs(m).size(), std::move(former)};
    Row row;
    row.reserve(MachineColumns().size() + letters.size() * kDriveColumnCount);
    EachColumn(
        letters, [&](const MachineColumn& column) { row.push_back(column.Cell(cells)); },
        [&](char letter, const DriveColumn& column) {
            // A machine without this drive gets empty cells, so that its later columns stay under
            // their headers.
            auto drive = std::find_if(r.drives.begin(), r.drives.end(),
                                      [letter](const DriveSpace& d) { return d.letter == letter; });
            row.push_back(drive != r.drives.end() ? *drive.*column.value : std::string());
        });
    return row;
}

// Tries the text as a name, then as an address, then as a file name, and the first match wins.
// *found is written only on success.
bool SummaryTable::Find(const std::string& identifier, MachineReport* found) const
{
    MachineReport named;
    named.identity = identifier;
    // The host name is not in the list because it makes the same key as the computer name.
    for (IdentitySource source :
         {IdentitySource::ComputerName, IdentitySource::AdapterAddress, IdentitySource::FileName}) {
        named.identitySource = source;
        auto at = byIdentity.find(IdentityKey(named));
        if (at == byIdentity.end())
            continue;
        const Machine& m = machines[at->second];
        *found = Report(m);
        std::vector<std::pair<std::string, std::uint32_t>> order;
        // Paired with the id, so names with the same sort key still come in a fixed order.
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
            identifiers.push_back(Plain(*m, Id::Identity));
    return identifiers;
}

bool SummaryTable::WriteMachines(const RowSink& row) const
{
    // Taken once for the header and every row; this is what keeps them the same width.
    std::vector<char> letters = DriveLetters();
    Row header;
    EachColumn(
        letters, [&](const MachineColumn& column) { header.push_back(column.header); },
        [&](char letter, const DriveColumn& column) { header.push_back(std::string(1, letter) + ":" + column.header); });
    if (!row(header))
        return false;
    for (const Machine* m : RowOrder())
        if (!row(MachineRow(*m, letters)))
            return false;
    return true;
}

// Counts, for each program id, the machines that have it. Add removed duplicates from each list,
// so a machine adds at most 1 to a program.
const std::vector<unsigned>& SummaryTable::Holders() const
{
    // A replaced row can change the counts without adding a name, so the size test is enough only
    // because Add and JoinByHardware clear them.
    if (holders.size() == programNames.size() && !programNames.empty())
        return holders;
    holders.assign(programNames.size(), 0);
    for (const Machine* m : RowOrder())
        for (std::uint32_t id : Programs(*m))
            ++holders[id];
    return holders;
}

bool SummaryTable::WritePrograms(const RowSink& row) const
{
    const std::vector<unsigned>& held = Holders();
    std::vector<std::uint32_t> order;
    // A program may have no holder left, when the reports that listed it were replaced or were
    // fragments.
    for (std::uint32_t id = 0; id < held.size(); ++id)
        if (held[id])
            order.push_back(id);
    order = InNameOrder(std::move(order));

    if (!row({"プログラム名", "コンピュータ数"}))
        return false;
    for (std::uint32_t id : order)
        if (!row({programNames[id], std::to_string(held[id])}))
            return false;
    return true;
}

std::vector<std::uint32_t> SummaryTable::InNameOrder(std::vector<std::uint32_t> ids) const
{
    // Comparing ranks spares making the sort keys again for each machine's list.
    const std::vector<std::uint32_t>& rank = ProgramRanks();
    std::sort(ids.begin(), ids.end(), [&rank](std::uint32_t a, std::uint32_t b) { return rank[a] < rank[b]; });
    return ids;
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
    // Turns the order round, from place to id into id to place: with id 0 named b and id 1 named
    // a, the order is 1, 0 and the ranks are {1, 0}.
    for (std::uint32_t i = 0; i < order.size(); ++i)
        ranks[order[i].second] = i;
    return ranks;
}

// One line for each program of each machine; a machine with no programs gives none.
bool SummaryTable::WriteInstalled(const RowSink& row) const
{
    // Each machine's programs in the order of the program table.

    if (!row({"コンピュータ", "プログラム名", "調査日時"}))
        return false;
    std::vector<std::uint32_t> ids;
    Row out(3);  // reused: its strings keep their room from row to row
    for (const Machine* m : RowOrder()) {
        ids = InNameOrder(Programs(*m).copy());
        out[0] = Plain(*m, Id::Identity);
        out[2] = DateOf(*m);
        for (std::uint32_t id : ids) {
            out[1] = programNames[id];
            if (!row(out))
                return false;
        }
    }
    return true;
}

// The result is a picture of the rows as they are now. Add and JoinByHardware don't refresh it, so
// run this after them.
void SummaryTable::CheckLicences(const std::vector<licences::Product>& products)
{
    licences::Counter counter(products, programNames);
    for (const Machine* m : RowOrder())
        counter.AddMachine(Programs(*m).copy());
    licenceLines = counter.check();
    hasLicences = true;
}

bool SummaryTable::WriteChanges(const RowSink& row) const
{
    // The return type is spelled out so that the lambda gives a reference; without it each name
    // would be copied.
    return history.WriteChanges(row, [this](std::uint32_t id) -> const std::string& { return programNames[id]; });
}

namespace {

// How a program is common, in per cent of the machines that list programs.
const unsigned kCommonPercent = 80;

// The most frequent name among the machines, and the oldest version any of
// them has under it.
template <typename Machines, typename Name, typename Numbers>
std::pair<std::string, Version> MostCommon(const Machines& machines, Name name, Numbers numbers)
{
    std::map<std::string, std::pair<unsigned, Version>> seen;
    for (const auto& m : machines) {
        std::string n = name(m);
        Version v = numbers(m);
        // A machine lacking either the name or the version counts for neither.
        if (n.empty() || v.empty())
            continue;
        auto& entry = seen[n];
        // The first machine with a name sets its version outright, and later ones can only lower
        // it.
        if (entry.first++ == 0 || v < entry.second)
            entry.second = v;
    }
    std::pair<std::string, Version> most;
    unsigned count = 0;
    for (const auto& s : seen)
        if (s.second.first > count) {
            count = s.second.first;
            most = {s.first, s.second.second};
        }
    return most;
}

}  // namespace

SummaryTable::Figures SummaryTable::FiguresOf() const
{
    Figures fleet;
    fleet.holders = Holders();
    // References, so that MostCommon can walk the machines as values without copying a row.
    std::vector<std::reference_wrapper<const Machine>> rows;
    for (const Machine* m : RowOrder())
        rows.push_back(*m);
    for (const Machine& m : rows) {
        fleet.listing += Has(m, Id::HasPrograms);
        // A report dated ahead, as from a wrong clock, would otherwise set the newest date for the
        // fleet.
        if (!DatedAhead(m.dateKey))
            fleet.newest = std::max(fleet.newest, m.dateKey);
    }
    // Whole numbers without division: with 5 machines listing programs, 4 holders give 400 >= 400
    // and are common, 3 give 300 and are not. A single listing machine makes nothing common.
    for (std::uint32_t id = 0; id < fleet.holders.size(); ++id)
        if (fleet.listing > 1 && fleet.holders[id] * 100 >= kCommonPercent * fleet.listing)
            fleet.common.push_back(id);
    auto windows = MostCommon(
        rows, [this](const Machine& m) { return WindowsName(Optional(m, Id::OsKind), Optional(m, Id::Version)); },
        [this](const Machine& m) { return VersionOf(Optional(m, Id::Version)); });
    auto ie = MostCommon(
        rows, [this](const Machine& m) { return IeRelease(Optional(m, Id::IeRelease), Optional(m, Id::IeVersion)); },
        [this](const Machine& m) { return VersionOf(Optional(m, Id::IeVersion)); });
    fleet.windows = windows.first;
    fleet.windowsLeast = windows.second;
    fleet.ie = ie.first;
    fleet.ieLeast = ie.second;
    return fleet;
}

// The reference is good until the next Add or join, which frees the figures.
const SummaryTable::Figures& SummaryTable::figures() const
{
    if (!figuresMade)
        figuresMade.reset(new Figures(FiguresOf()));
    return *figuresMade;
}

// Unlike ProgramId it never adds a name, so asking after an unknown program leaves the table as it
// was.
bool SummaryTable::ProgramIdOf(const std::string& name, std::uint32_t* id) const
{
    auto found = programIds.find(name);
    if (found == programIds.end())
        return false;
    *id = found->second;
    return true;
}

// Feeds the texts themselves and not their pool ids, which depend on the order the reports were
// read in. The order of the calls is part of the digest: moving one changes the result for the
// same row. The row is a place in RowOrder and must be below its size.
void SummaryTable::DigestRow(size_t row, Digest& digest) const
{
    const Machine& m = *RowOrder()[row];
    digest.Text("machine").Number(m.dateKey).Number(m.line).Number(m.printerCount);
    digest.Number(m.identitySource).Number(m.flags);
    // The marker keeps a missing text apart from an empty one. For the date it means the text
    // follows from the key, which is already in the digest.
    for (std::uint32_t text : m.texts)
        digest.Text(text == kNone ? std::string_view("\x01none") : std::string_view(pools().strings[text]));
    for (const values::Row& list : values::kRows) {
        if (!list.kept || list.store != Store::Texts || list.id == Id::Programs)  // the programs: their ids
            continue;
        Span texts = List(m, list.id);
        // The length goes first, so a text moving from the end of one list to the start of the
        // next changes the digest.
        digest.Number(texts.size());
        for (std::uint32_t id : texts)
            digest.Text(pools().strings[id]);
    }
    std::vector<DriveSpace> drives = Drives(m);
    digest.Number(drives.size());
    auto former = formerNames.find(&m);
    if (former != formerNames.end()) {  // only a joined row's: the others' digests stay as they were
        digest.Text("former").Number(former->second.size());
        for (std::uint32_t id : former->second)
            digest.Text(pools().strings[id]);
    }
    for (const DriveSpace& d : drives)
        digest.Number(static_cast<unsigned char>(d.letter)).Text(d.totalMB).Text(d.freeMB);
}

}  // namespace zkrsum
