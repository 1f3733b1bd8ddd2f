/*
 * Keeps the dated reports of each machine and derives from them what changed, which programs came
 * and went, which machines fell quiet and which names two machines seem to share. FromReport
 * flattens a report into a Snapshot, and Add turns that into an Entry of pool ids, placed by date
 * under the machine's key. Because equal texts and lists get equal ids, reports are compared by
 * number and texts are fetched only for output. The queries then split a machine's entries into
 * lines (Shared, Lines) and compare neighbours in a line (PairChanges). SetToday comes before the
 * first Add and Join after the last.
 */
#include "store/History.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>

#include "core/Text.h"
#include "report/ReportValues.h"
#include "report/Versions.h"

namespace zkrsum {

namespace history {

const char kProgramAdded[] = "プログラムの追加";
const char kProgramRemoved[] = "プログラムの削除";
const char kRenamed[] = "コンピュータ名";

namespace {

using Value = std::optional<std::string>;

// changes.csv's columns, in order: each its header and its cell.
const struct ChangeColumn {
    const char* header;
    const std::string& (*cell)(const Change&);
} kChangeColumns[] = {
    {values::RowOf(values::Id::Identity).name, [](const Change& c) -> const std::string& { return c.computer; }},
    {"前回の調査日時", [](const Change& c) -> const std::string& { return c.before; }},
    {values::RowOf(values::Id::Date).name, [](const Change& c) -> const std::string& { return c.after; }},
    {"項目", [](const Change& c) -> const std::string& { return c.item; }},
    {"変更前", [](const Change& c) -> const std::string& { return c.was; }},
    {"変更後", [](const Change& c) -> const std::string& { return c.is; }},
};

// Built from the same table that ChangeRow walks, so a column added there appears in header and
// rows at the same place. The table has to stay above this line, as it is initialised in order of
// definition.
const History::Row kChangesHeader = [] {
    History::Row header;
    for (const ChangeColumn& column : kChangeColumns)
        header.push_back(column.header);
    return header;
}();

History::Row ChangeRow(const Change& change)
{
    History::Row row;
    row.reserve(sizeof kChangeColumns / sizeof kChangeColumns[0]);
    for (const ChangeColumn& column : kChangeColumns)
        row.push_back(column.cell(change));
    return row;
}

// A snapshot's items, written over those of the report before: the
// first `used` are this report's.
struct ItemWriter {
    Snapshot* s;
    size_t used = 0;
    // Overwrites an old item where there is one, so its strings keep their room, and grows the
    // list only past its end. Items beyond `used` are still the former report's until the caller
    // cuts them off.
    void Put(std::string_view name, const std::string& value)
    {
        if (used == s->items.size())
            s->items.emplace_back();
        s->items[used].first.assign(name.data(), name.size());
        s->items[used].second.assign(value);
        ++used;
    }
};

// Whether two adapter sets share no address.
bool Disjoint(const std::string& a, const std::string& b)
{
    // An empty set shares nothing with any other, so the answer for it is true.
    std::vector<std::string> inB = values::Addresses(b);
    for (const std::string& address : values::Addresses(a))
        if (std::find(inB.begin(), inB.end(), address) != inB.end())
            return false;
    return true;
}

}  // namespace

Snapshot FromReport(const MachineReport& report, std::vector<std::uint32_t> programIds)
{
    Snapshot s;
    FromReport(report, programIds, &s);
    return s;
}

void FromReport(const MachineReport& report, const std::vector<std::uint32_t>& programIds, Snapshot* s)
{
    // An empty identity falls back to the computer name, and a report with neither gets an empty
    // name.
    s->computer.assign(!report.identity.empty() ? report.identity : report.computerName.value_or(std::string()));
    s->dateKey = report.dateKey;
    // The values' items in their order; the drives' as each drive's total.
    ItemWriter items{s};
    std::string driveItem;
    for (const values::Row* row : values::ChangedRows()) {
        if (row->id != values::Id::Drives) {
            // A value the report lacks makes no item at all, rather than an empty one: PairChanges
            // takes a missing item as not collected and reports no change for it.
            if (values::Value v = values::ChangedOf(*row, report))
                items.Put(row->ChangeItem(), *v);
            continue;
        }
        const values::DrivePart& total = values::kDriveParts[0];
        for (const DriveSpace& d : report.drives) {
            if ((d.*total.value).empty())
                continue;
            // The letter is part of the item's name, so drive C is only ever compared with drive
            // C, and a drive present in one report alone yields no change.
            driveItem.assign(1, d.letter).append(":").append(total.header);
            items.Put(driveItem, d.*total.value);
        }
    }
    // Without this cut, a report with fewer items than the one before would inherit that one's
    // last items.
    s->items.resize(items.used);
    s->hasPrograms = report.hasPrograms;
    s->programs.assign(programIds.begin(), programIds.end());
    // Sorted and without duplicates, because set_difference and binary_search need the order, and
    // because two reports with the same programs must give the same list to get the same pool id.
    std::sort(s->programs.begin(), s->programs.end());
    s->programs.erase(std::unique(s->programs.begin(), s->programs.end()), s->programs.end());
    s->source.assign(report.source);
    s->line = report.line;
}

std::string DateText(std::uint64_t key)
{
    // Cuts one field out of the decimal key: for 20000115090503 the month is key / 100000000 =
    // 200001, and % 100 leaves 1. The year's range of 1000000 limits it to six digits, so the text
    // fits the buffer whatever the key.
    auto part = [key](std::uint64_t unit, std::uint64_t range) { return unsigned(key / unit % range); };
    char text[40];
    std::snprintf(text, sizeof text, "%u/%02u/%02u %02u:%02u:%02u", part(10000000000ull, 1000000),
                  part(100000000, 100), part(1000000, 100), part(10000, 100), part(100, 100), part(1, 100));
    return text;
}

long DayNumber(std::uint64_t key)
{
    // Days from the civil date (the proleptic Gregorian calendar).
    long y = static_cast<long>(key / 10000000000ull);
    long m = static_cast<long>(key / 100000000ull % 100);
    long d = static_cast<long>(key / 1000000ull % 100);
    // The year is counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no other month.
    y -= m <= 2;
    // Division rounds toward zero, so a negative year is lowered by 399 first to round down: year
    // -1 falls in era -1, not 0.
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 gives the days before each month: 0 for March,
    // 31 for April, 61 for May.
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 is the distance from 0000/03/01 to
    // 1970/01/01. For 2000/03/01 the era is 5 and the day in it 0, which gives 730485 - 719468 =
    // 11017.
    return era * 146097 + doe - 719468;
}

std::uint64_t DayKey(unsigned year, unsigned month, unsigned day)
{
    // The year is widened before the first multiplication, since the key outgrows 32 bits: 2000,
    // 1, 15 gives 20000115000000.
    return ((std::uint64_t(year) * 100 + month) * 100 + day) * 1000000;
}

// With today 10957 (2000/01/01), a report of 2000/01/02 is day 10958 and not ahead, while one of
// 2000/01/03 is.
bool DatedAhead(std::uint64_t dateKey, long today)
{
    // Subtracted, not added to today: a today of LONG_MAX is no limit.
    return dateKey != 0 && DayNumber(dateKey) - 1 > today;
}

// The adapters' item name gets its pool id here, so AdaptersOf can compare numbers. This relies on
// pool being declared before adaptersItem, as members are initialised in order of declaration.
History::History(int sharedDays)
    : sharedDays(sharedDays), today(LONG_MAX), adaptersItem(pool.strings.Id(values::RowOf(values::Id::Adapters).ChangeItem()))
{
}

// Searches from the back, as reports dated ahead stand last. The machine must have at least one
// entry, since back() is the fallback.
const History::Entry& History::Newest(const Machine& m) const
{
    for (auto e = m.entries.rbegin(); e != m.entries.rend(); ++e)
        if (!Ahead(e->dateKey))
            return *e;
    return m.entries.back();
}

Added History::Add(const std::string& machineKey, const Snapshot& snapshot)
{
    if (snapshot.dateKey == 0)
        return Added::Dropped;
    values.clear();
    // The remembered ids only grow in number: a snapshot with fewer items leaves the later places
    // as they were for the next longer one. New places start at kNone, meaning nothing remembered.
    lastNames.resize(std::max(lastNames.size(), snapshot.items.size()), kNone);
    lastValues.resize(lastNames.size(), kNone);
    for (size_t i = 0; i < snapshot.items.size(); ++i) {
        values.push_back(pool.strings.Id(snapshot.items[i].first, &lastNames[i]));
        values.push_back(pool.strings.Id(snapshot.items[i].second, &lastValues[i]));
    }
    // A report that collected no programs gets kNone, which keeps it apart from one whose list is
    // empty. PairChanges would otherwise show every program as removed and later added again.
    Entry entry{snapshot.dateKey, pool.lists.Id(values), snapshot.hasPrograms ? pool.lists.Id(snapshot.programs) : kNone,
                pool.strings.Id(snapshot.source, &lastSource), snapshot.line};

    auto found = byKey.find(machineKey);
    if (found == byKey.end()) {
        // The index is taken before the machine is appended, so it is the new machine's own. Keys
        // hold indexes and not pointers, which lets Join redirect a key by changing one number.
        found = byKey.emplace(machineKey, machines.size()).first;
        machines.emplace_back();
    }
    byComputer.clear();  // a machine added, or named anew
    Machine& m = machines[found->second];
    // Finds the first entry not older than the new one: either the entry at the very same time or
    // the place that keeps the list in date order.
    auto at = std::lower_bound(m.entries.begin(), m.entries.end(), entry.dateKey,
                               [](const Entry& e, std::uint64_t date) { return e.dateKey < date; });
    Added added = Added::New;
    if (at != m.entries.end() && at->dateKey == entry.dateKey) {
        // Only values and programs are compared, not file or line. The entry is overwritten in
        // both cases, so even an equal report leaves the file and line of the one read later.
        added = at->SameSurvey(entry) ? Added::Same : Added::Replaced;
        // Noted before the overwriting below, while the earlier report's file and line can still
        // be read from the entry.
        if (added == Added::Replaced)
            sameTimes.push_back({snapshot.computer, entry.dateKey, pool.strings[at->source], snapshot.source, at->line,
                                 snapshot.line});
        *at = entry;
    } else {
        // origins runs parallel to entries once a machine has been joined, so each insertion into
        // one needs an insertion at the same place in the other.
        if (!m.origins.empty())
            m.origins.insert(m.origins.begin() + (at - m.entries.begin()), static_cast<std::uint32_t>(found->second));
        at = m.entries.insert(at, entry);
        ++reports;
    }
    // Named as its newest report, the one read last of its time, as the table's row.
    if (&*at == &Newest(m))
        m.computer = pool.strings.Id(snapshot.computer);
    // A report dated ahead must not raise this date, or one wrong clock would make the rest of the
    // fleet look quiet.
    if (!Ahead(entry.dateKey))
        newestAll = std::max(newestAll, entry.dateKey);
    return added;
}

void History::Join(const std::string& into, const std::vector<std::string>& others)
{
    auto target = byKey.find(into);
    std::vector<size_t> joining;
    for (const std::string& key : others) {
        auto found = byKey.find(key);
        // A key that already leads to the target is passed over: joining a machine with itself
        // would insert into the list being walked and then clear it.
        if (found != byKey.end() && (target == byKey.end() || found->second != target->second))
            joining.push_back(found->second);
    }
    if (joining.empty())
        return;
    if (target == byKey.end()) {
        // Its row's report made no history (not sound, or undated): the
        // history is named by the newest of the others.
        target = byKey.emplace(into, joining.back()).first;
        // The last key found is the one taken, without a look at its dates, so the order of
        // `others` decides which name the history bears. If it was the only one, `into` now leads
        // to it and there is nothing to merge.
        joining.pop_back();
        if (joining.empty())
            return;
    }
    size_t at = target->second;
    // Its name is left alone from here on, even when a joined report turns out to be newer than
    // its own.
    Machine& m = machines[at];
    // Before the first merge the machine's own entries are marked as its own, so that every entry
    // has an origin from then on.
    if (m.origins.empty())
        m.origins.assign(m.entries.size(), static_cast<std::uint32_t>(at));
    for (size_t from : joining) {
        Machine& other = machines[from];
        for (size_t i = 0; i < other.entries.size(); ++i) {
            // A machine that was itself the target of an earlier join passes on the origins it
            // recorded, not its own index, so older names are not lost.
            std::uint32_t origin = other.origins.empty() ? static_cast<std::uint32_t>(from) : other.origins[i];
            // Goes behind entries of the same date, so the target's report comes first. Unlike in
            // Add, both are kept.
            auto place = std::upper_bound(m.entries.begin(), m.entries.end(), other.entries[i].dateKey,
                                          [](std::uint64_t date, const Entry& e) { return date < e.dateKey; });
            // origins comes first because inserting into entries invalidates `place`, from which
            // the offset is computed.
            m.origins.insert(m.origins.begin() + (place - m.entries.begin()), origin);
            m.entries.insert(place, other.entries[i]);
        }
        // The emptied machine stays in the deque: other indexes remain valid, and PairChanges
        // still reads its name through origins.
        other.entries.clear();
        other.origins.clear();
        other.joined = true;
        ++joinedAway;
    }
    for (const std::string& key : others) {
        auto found = byKey.find(key);
        if (found != byKey.end())
            found->second = at;
    }
    byComputer.clear();
}

// The value id of the entry's adapter set, or kNone when it has none
// (not collected, or no address found).
std::uint32_t History::AdaptersOf(const Entry& e) const
{
    Span v = pool.lists[e.values];
    // The list alternates item id and value id, hence the step of two.
    for (const std::uint32_t* p = v.begin(); p < v.end(); p += 2)
        if (p[0] == adaptersItem)
            return pool.strings[p[1]].empty() ? kNone : p[1];
    return kNone;
}

// One name, two machines.  Among the machine's reports with adapter
// addresses, in date order, a name is flagged when a set X comes back after
// a set that shares no address with it (X, Y, X), and X's return is at most
// sharedDays days after its last report before Y: two machines answering
// to one name in the same weeks.  A set that changed once and stayed
// changed (X, Y, Y) is a hardware change; a set that returns after longer
// (a card sent for repair) is two changes; sets sharing an address (a
// second card, a dial-up adapter that comes and goes) are one machine.
// Returns the sets seen, in the order first seen, when flagged; else none.
std::vector<std::uint32_t> History::Shared(const Machine& m) const
{
    // A stretch of reports, neighbours once those without adapters are passed over, that show one
    // and the same adapter set, with its first and last date.
    struct Run {
        std::uint32_t set;
        std::uint64_t first, last;
    };
    std::vector<Run> runs;
    for (const Entry& e : m.entries) {
        std::uint32_t set = AdaptersOf(e);
        if (set == kNone)
            continue;
        if (!runs.empty() && runs.back().set == set)
            runs.back().last = e.dateKey;
        else
            runs.push_back({set, e.dateKey, e.dateKey});
    }
    bool flagged = false;
    // X, Y, X needs three runs, so the search starts at the third.
    for (size_t k = 2; k < runs.size() && !flagged; ++k) {
        size_t j = k - 1;
        // Walks back to the nearest earlier run of the same set. It ends with j just after that
        // run, so j up to k are the runs between, or with j at 0 when the set is new.
        while (j > 0 && runs[j - 1].set != runs[k].set)
            --j;
        // The limit itself still counts: with sharedDays 42, a set last seen on day 100 may return
        // on day 142 and be flagged, but not on day 143.
        if (j == 0 || DayNumber(runs[k].first) - DayNumber(runs[j - 1].last) > sharedDays)
            continue;
        // Every run between must be foreign to the returning set. One that shares an address with
        // it is enough to leave this return unflagged.
        flagged = std::all_of(runs.begin() + j, runs.begin() + k, [&](const Run& between) {
            return Disjoint(pool.strings[between.set], pool.strings[runs[k].set]);
        });
    }
    std::vector<std::uint32_t> sets;
    for (const Run& r : runs)
        if (flagged && std::find(sets.begin(), sets.end(), r.set) == sets.end())
            sets.push_back(r.set);
    return sets;
}

// The machine's reports as the lines of one machine each: all of them, or
// for a flagged name one line per adapter set (reports without one cannot
// be placed and are left out).
std::string History::SetsText(const std::vector<std::uint32_t>& sets) const
{
    // Gives empty text for no sets, which callers take as "not flagged".
    std::string text;
    for (std::uint32_t set : sets)
        text += (text.empty() ? "" : " / ") + pool.strings[set];
    return text;
}

std::vector<History::Line> History::Lines(const Machine& m, const std::vector<std::uint32_t>& shared) const
{
    // No shared sets means one line with every entry. The lines hold pointers into the machine's
    // entries, so they last only until the next Add or Join.
    std::vector<Line> lines(shared.empty() ? 1 : shared.size());
    for (const Entry& e : m.entries) {
        if (shared.empty()) {
            lines[0].push_back(&e);
            continue;
        }
        auto set = std::find(shared.begin(), shared.end(), AdaptersOf(e));
        if (set != shared.end())
            lines[set - shared.begin()].push_back(&e);
    }
    return lines;
}

// before and after must be elements of m.entries, not copies, because their addresses give their
// index into origins.
void History::PairChanges(const Machine& m, const Entry& before, const Entry& after, const ProgramName* name,
                          std::vector<Change>* changes) const
{
    const std::string beforeDate = DateText(before.dateKey), afterDate = DateText(after.dateKey);
    auto add = [&](const std::string& item, const std::string& was, const std::string& is,
                   Change::Kind kind = Change::Kind::Value, std::uint32_t program = 0) {
        changes->push_back({pool.strings[m.computer], beforeDate, afterDate, item, was, is, kind, program});
    };
    // A joined machine's reports of two names: the change of its name first.
    if (!m.origins.empty()) {
        const Machine& was = machines[m.origins[&before - m.entries.data()]];
        const Machine& is = machines[m.origins[&after - m.entries.data()]];
        // Two origins may bear the same name, and then there is no change of name to tell.
        if (&was != &is && pool.strings[was.computer] != pool.strings[is.computer])
            add(kRenamed, pool.strings[was.computer], pool.strings[is.computer]);
    }
    // An item only one of the two holds was not collected in the other:
    // that says nothing about the machine.
    Span old = pool.lists[before.values], now = pool.lists[after.values];
    // Rows follow the newer report's item order. Ids suffice to compare, and the texts are fetched
    // only for a difference.
    for (const std::uint32_t* p = now.begin(); p < now.end(); p += 2)
        for (const std::uint32_t* q = old.begin(); q < old.end(); q += 2)
            if (q[0] == p[0] && q[1] != p[1])
                add(pool.strings[p[0]], pool.strings[q[1]], pool.strings[p[1]]);
    if (before.programs == kNone || after.programs == kNone)
        return;
    Span was = pool.lists[before.programs], is = pool.lists[after.programs];
    static const std::string none;
    // Two passes, additions first. From programs {1, 2} to {2, 3} the first pass finds 3 and the
    // second finds 1.
    for (int added = 1; added >= 0; --added) {
        std::vector<std::uint32_t> ids;
        if (added)
            std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::back_inserter(ids));
        else
            std::set_difference(was.begin(), was.end(), is.begin(), is.end(), std::back_inserter(ids));
        std::vector<std::pair<std::string, std::uint32_t>> order;
        // Programs are listed by name, with the id settling equal keys. Without a name function,
        // as FiguresOf calls it, names stay empty and only the number of rows is of use.
        for (std::uint32_t id : ids)
            order.emplace_back(name ? text::SortKey((*name)(id)) : std::string(), id);
        std::sort(order.begin(), order.end());
        for (const auto& o : order) {
            const std::string& program = name ? (*name)(o.second) : none;
            add(added ? kProgramAdded : kProgramRemoved, added ? none : program, added ? program : none,
                added ? Change::Kind::ProgramAdded : Change::Kind::ProgramRemoved, o.second);
        }
    }
}

const std::vector<const History::Machine*>& History::ByComputer() const
{
    // A size equal to the machine count means the list is current, as Add and Join empty it. The
    // pointers in it survive new machines because a deque does not move its elements when it grows
    // at the end.
    if (byComputer.size() == machineCount())
        return byComputer;
    std::vector<std::uint32_t> all;
    all.reserve(machineCount());
    for (std::uint32_t i = 0; i < machines.size(); ++i)
        if (!machines[i].joined)
            all.push_back(i);
    byComputer.clear();
    for (std::uint32_t i : text::SortedBy(std::move(all), [this](std::uint32_t i) { return pool.strings[machines[i].computer]; }))
        byComputer.push_back(&machines[i]);
    return byComputer;
}

std::vector<Change> History::MachineChanges(const Machine& m, const ProgramName& name, std::uint64_t since) const
{
    std::vector<std::pair<const Entry*, const Entry*>> pairs;
    for (const Line& line : Lines(m, Shared(m)))
        for (size_t i = 1; i < line.size(); ++i)
            if (line[i]->dateKey >= since)
                pairs.emplace_back(line[i - 1], line[i]);
    // A shared name has several lines, and their pairs are merged here into one order by date.
    // Being stable, the sort keeps the order of the lines for pairs of equal date.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return a.second->dateKey < b.second->dateKey;
    });
    std::vector<Change> changes;
    for (const auto& p : pairs)
        PairChanges(m, *p.first, *p.second, &name, &changes);
    return changes;
}

const History::Machine* History::Find(const std::string& machineKey) const
{
    auto found = byKey.find(machineKey);
    return found == byKey.end() ? nullptr : &machines[found->second];
}

bool History::WriteChanges(const RowSink& row, const ProgramName& name, std::uint64_t since) const
{
    // The header goes out even when no change follows.
    if (!row(kChangesHeader))
        return false;
    for (const Machine* m : ByComputer())
        for (const Change& c : MachineChanges(*m, name, since))
            if (!row(ChangeRow(c)))
                return false;
    return true;
}

std::vector<Change> History::ChangesOf(const std::string& machineKey, const ProgramName& name) const
{
    const Machine* m = Find(machineKey);
    return m ? MachineChanges(*m, name, 0) : std::vector<Change>();
}

const History::Row& History::ChangesHeader()
{
    return kChangesHeader;
}

std::vector<ReportAt> History::ReportsOf(const std::string& machineKey) const
{
    std::vector<ReportAt> reports;
    if (const Machine* m = Find(machineKey))
        for (const Entry& e : m->entries)
            reports.push_back({e.dateKey, pool.strings[e.source], e.line});
    return reports;
}

void History::DigestOf(const std::string& machineKey, Digest& digest,
                       const std::function<void(std::uint32_t)>& program) const
{
    const Machine* m = Find(machineKey);
    if (!m)
        return;
    // sharedDays is included because it decides whether the name is flagged, so another setting
    // gives another digest for the same reports.
    digest.Number(sharedDays).Text(m->computer == kNone ? std::string_view() : pool.strings[m->computer]);
    // Each list is preceded by its length, so that items moving from one list to the next cannot
    // give the same input.
    digest.Number(m->entries.size());
    for (const Entry& e : m->entries) {
        // Whether a report is dated ahead depends on the day of the run, so the digest can change
        // though no report did.
        digest.Number(e.dateKey).Number(Ahead(e.dateKey)).Text(pool.strings[e.source]).Number(e.line);
        if (!m->origins.empty())  // a joined machine's: the name of each report
            digest.Text(pool.strings[machines[m->origins[&e - m->entries.data()]].computer]);
        Span values = pool.lists[e.values];
        digest.Number(values.size());
        // Texts go in rather than ids, since ids follow the order in which reports were read and
        // would differ from run to run.
        for (std::uint32_t id : values)
            digest.Text(pool.strings[id]);
        digest.Number(e.programs != kNone);
        if (e.programs == kNone)
            continue;
        Span programs = pool.lists[e.programs];
        digest.Number(programs.size());
        for (std::uint32_t id : programs)
            program(id);
    }
}

std::vector<ProgramSpan> History::ProgramsOf(const std::string& machineKey) const
{
    std::vector<ProgramSpan> spans;  // by program id
    const Machine* m = Find(machineKey);
    if (!m)
        return spans;
    // The span of a program, or the place to insert one. spans stays sorted by program id for this
    // search.
    auto span = [&spans](std::uint32_t id) {
        return std::lower_bound(spans.begin(), spans.end(), id,
                                [](const ProgramSpan& s, std::uint32_t n) { return s.program < n; });
    };
    bool first = true;
    Span was{nullptr, nullptr};
    // All entries are read as one series in date order, even for a name that Shared would split.
    // With lists {1, 2}, then {2}, then {1, 2}, program 1 has since 0, gets the second date as
    // removed, and is back to 0 at the third.
    for (const Entry& e : m->entries) {
        if (e.programs == kNone)
            continue;
        Span is = pool.lists[e.programs];
        for (const std::uint32_t* p = is.begin(); p < is.end(); ++p) {
            auto at = span(*p);
            if (at == spans.end() || at->program != *p)
                spans.insert(at, {*p, first ? 0 : e.dateKey, 0});
            else
                at->removed = 0;  // back again
        }
        // Only the list just before is compared, so a program that stays away keeps the date of
        // the first report without it. Each program of that list already has a span, so the search
        // always finds one.
        for (const std::uint32_t* p = was.begin(); p < was.end(); ++p)
            if (!std::binary_search(is.begin(), is.end(), *p))
                span(*p)->removed = e.dateKey;
        was = is;
        first = false;
    }
    return spans;
}

std::string History::SharedAdaptersOf(const std::string& machineKey) const
{
    const Machine* m = Find(machineKey);
    return m ? SetsText(Shared(*m)) : std::string();
}

Figures History::FiguresOf(const std::string& machineKey) const
{
    Figures f;
    auto found = byKey.find(machineKey);
    if (found == byKey.end())
        return f;
    const Machine& m = machines[found->second];
    f.reports = static_cast<unsigned>(m.entries.size());
    const Entry& newest = Newest(m);
    f.newest = newest.dateKey;
    std::vector<std::uint32_t> shared = Shared(m);
    f.sharedAdapters = SetsText(shared);
    for (const Line& line : Lines(m, shared)) {
        // The newest report is looked for, not taken from the end, as reports dated ahead may
        // follow it. It may be in no line at all, when the name is shared and the report has no
        // adapters, and then there is no pair.
        auto at = std::find(line.begin(), line.end(), &newest);
        if (at == line.end() || at == line.begin())
            continue;
        std::vector<Change> changes;
        PairChanges(m, **(at - 1), newest, nullptr, &changes);
        f.hasPair = true;
        f.newestChanges = static_cast<unsigned>(changes.size());
    }
    return f;
}

std::vector<QuietMachine> History::Quiet(int days, long today) const
{
    std::vector<QuietMachine> quiet;
    for (const Machine* m : ByComputer()) {
        std::uint64_t newest = Newest(*m).dateKey;
        // Quiet is measured against the newest report of all, but the days given run to the
        // parameter today, while Ahead uses the day from SetToday. With the newest of all on day
        // 1000 and a limit of 30, a machine last heard on day 970 is listed, and with today 1010
        // it shows 40 days.
        if (!Ahead(newest) && DayNumber(newestAll) - DayNumber(newest) >= days)
            quiet.push_back({pool.strings[m->computer], newest, today - DayNumber(newest)});
    }
    return quiet;
}

std::vector<std::pair<std::string, std::string>> History::SharedNames() const
{
    std::vector<std::pair<std::string, std::string>> names;
    for (const Machine* m : ByComputer()) {
        std::string sets = SetsText(Shared(*m));
        if (!sets.empty())
            names.emplace_back(pool.strings[m->computer], sets);
    }
    return names;
}

}  // namespace history

}  // namespace zkrsum
