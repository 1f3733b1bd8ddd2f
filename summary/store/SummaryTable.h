// The machines of many reports: the newest sound report of each machine,
// with its installed programs held as numbers of one shared name table, so
// that memory grows with the machines and the names, not with the input.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/SipHash.h"
#include "report/MachineReport.h"
#include "report/ReportValues.h"
#include "store/History.h"
#include "store/Licences.h"

namespace zkrsum {

// Sets the report's identity from what it holds: its computer name, else
// its host name, else its first adapter address; IdentitySource::None when
// it holds none of them.
void Identify(MachineReport& report);
// The same from the name of the file that holds only this report.
void IdentifyByFile(MachineReport& report, const std::string& path);
// The key the table and the history know an identified machine by: one
// name space for computer and host names, one each for adapters and files.
std::string IdentityKey(const MachineReport& report);
// The hardware identity the report's 識別子 names (「UUID …」 or
// 「シリアル番号 …」, as the collector writes it), or empty: 「なし」,
// 「取得不能」, no firmware section.  The collector alone judges what is real.
std::string HardwareIdentity(const MachineReport& report);

// A hardware identity that machines plainly different share: reports of it
// under different names on one survey day.  It joins nothing.
struct SharedHardware {
    std::string identity;            // as 識別子 writes it
    std::vector<std::string> names;  // the machines' names, in name order
    std::uint64_t day = 0;           // the first day two of them were surveyed (yyyymmdd000000)
};

class SummaryTable {
public:
    using Row = std::vector<std::string>;
    using RowSink = std::function<bool(const Row&)>;

    // keepHistory off leaves changes.csv empty: only to measure its cost.
    explicit SummaryTable(bool keepHistory = true);

    // Takes a report: identified here unless its identity is already set.
    // A fragment (IsFragment) is counted and makes no row.
    void Add(MachineReport&& report);
    // A report cut short that nothing identifies (it names no computer,
    // host or adapter, and no file holds it alone, see IdentifyByFile): the
    // piece of a report whose machine cannot be told, which no table or
    // page shows.  A whole report that names nothing is a row of its own.
    static bool IsFragment(const MachineReport& report)
    {
        return !report.complete && report.identitySource == IdentitySource::None;
    }
    // Whether a report of that date is dated ahead of the day set by
    // SetToday (history::DatedAhead): kept, and in the history, but never
    // its machine's newest over one that is not, nor the newest of all.
    bool DatedAhead(std::uint64_t dateKey) const { return history::DatedAhead(dateKey, today); }

    // Joins the rows of one machine known under several names (renamed,
    // reinstalled) by the hardware identity its sound reports name
    // (HardwareIdentity): one row, its best report's (as Add chooses), the
    // others' names its former names, its history theirs too.  An identity
    // that two rows name on one survey day joins nothing and is returned.
    // Called once, after the last Add.
    std::vector<SharedHardware> JoinByHardware();
    // The names a joined machine's rows had besides its own, oldest first
    // (by their newest report); none for a machine never renamed.
    std::vector<std::string> FormerNamesAt(size_t row) const { return FormerNames(*RowOrder()[row]); }

    // The rows of machines.csv, programs.csv and installed.csv, header
    // first; stop at the first row the sink refuses and return false.
    bool WriteMachines(const RowSink& row) const;
    bool WritePrograms(const RowSink& row) const;
    bool WriteInstalled(const RowSink& row) const;
    // changes.csv: what changed on each machine between its sound reports.
    bool WriteChanges(const RowSink& row) const;

    // Counts licenses.csv's products on the machines taken so far, for
    // license-check.csv and the overview; without it neither is written.
    void CheckLicences(const std::vector<licences::Product>& products);
    // The check, or null without one: a program's page shows its rows
    // (licences::ForProgram).
    const licences::Check* licenceCheck() const { return hasLicences ? &licenceLines : nullptr; }
    bool HasLicences() const { return hasLicences; }
    bool WriteLicenceCheck(const RowSink& row) const { return licences::WriteCheck(licenceLines, row); }

    const history::History& changes() const { return history; }
    // The machines quiet for quietDays days or more before the newest
    // report, their days counted to today.
    std::vector<history::QuietMachine> Quiet(int quietDays) const { return history.Quiet(quietDays, today); }

    // The machine an identifier names, matched as the rows are (computer
    // and host names without regard to case): its report, with its
    // programs' names in the order of programs.csv; false when none.
    bool Find(const std::string& identifier, MachineReport* found) const;
    // Every identified machine's identifier, in row order.
    std::vector<std::string> Identifiers() const;

    size_t machineCount() const { return machines.size() - joinedAway; }
    // Sound reports that make no row, used for the history only.
    int superseded() const { return supersededCount; }
    // Reports equal to another of their machine and time: counted once.
    int copies() const { return copyCount; }
    int unidentified() const { return unidentifiedCount; }
    int fragments() const { return fragmentCount; }
    // The day the days since a survey are counted to, and that a report
    // may be dated a day after at most (today by default); set before the
    // first Add.
    void SetToday(unsigned year, unsigned month, unsigned day);

    // The store as the site reads it: a machine by its row, its place in
    // the order of machines.csv (by identity, then those without one in
    // the order read), a program by its id.
    size_t rowCount() const { return machineCount(); }
    // The machine's report (without its program names), whole; or only
    // what names it and its Windows, for the lists of a whole fleet.
    MachineReport ReportAt(size_t row) const { return Report(*RowOrder()[row]); }
    MachineReport NamedAt(size_t row) const { return Named(*RowOrder()[row]); }
    // A kept text of the machine's report, null when it lacks it.
    const std::string* ValueAt(size_t row, values::Id id) const { return Value(*RowOrder()[row], id); }
    std::vector<DriveSpace> DrivesAt(size_t row) const { return Drives(*RowOrder()[row]); }
    std::uint64_t DateKeyAt(size_t row) const { return RowOrder()[row]->dateKey; }
    // Its programs' ids, sorted, each once.
    Span ProgramsAt(size_t row) const { return Programs(*RowOrder()[row]); }
    // Everything the machine's row keeps, into the digest.
    void DigestRow(size_t row, Digest& digest) const;
    size_t programCount() const { return programNames.size(); }
    const std::string& ProgramName(std::uint32_t id) const { return programNames[id]; }
    // Programs' ids in the order of programs.csv (the names' in the locale).
    std::vector<std::uint32_t> InNameOrder(std::vector<std::uint32_t> ids) const;
    // The id of a program's name; false for a name no report lists.
    bool ProgramIdOf(const std::string& name, std::uint32_t* id) const;
    // Days from the date to today; empty for a report without a date.
    long DaysAgo(std::uint64_t dateKey) const;
    std::string DaysSince(const MachineReport& r) const;

    // What the fleet is like, to tell what is unusual about one machine.
    struct Figures {
        std::vector<unsigned> holders;       // machines having each program, by id
        size_t listing = 0;                  // machines whose report lists programs
        std::vector<std::uint32_t> common;   // programs of 80 % of those or more
        std::string windows, ie;             // the most common Windows and IE ("IE 6")
        std::vector<unsigned long> windowsLeast, ieLeast;  // the oldest version of each
        std::uint64_t newest = 0;            // the newest report of all, not dated ahead
    };
    // Made once for the run's tables and pages, and again after an Add.
    const Figures& figures() const;

private:
    // A machine's row: what the tables, the pages and the history show of
    // its best report, some 250 bytes and the values no other row shares.
    // What only the console tells of a report (its cut values, a misplaced
    // header) is told before, not kept.
    struct Machine {
        std::uint64_t dateKey = 0;
        // The kept values' slots (values::TextSlot): its texts as numbers of
        // the history's text pool, kNone when not in the report (the date:
        // kNone when the date key tells it); its lists as numbers of its
        // list pool: programs their ids, sorted, each once; drives letter,
        // total and free (text numbers) of each; other lists their texts.
        std::uint32_t texts[values::kTextSlots] = {};
        std::uint32_t lists[values::kListSlots] = {};
        std::uint32_t line = 0;
        std::uint32_t printerCount = 0;
        std::uint8_t identitySource = 0;  // an IdentitySource
        std::uint8_t flags = 0;           // a bit for each kept flag (values::kFlagSlotOf)
        bool joined = false;              // joined into another row (JoinByHardware): no row of its own
    };
    // Where a machine's hardware identity was seen: its row, and the day
    // (a DayNumber; kNoDay without a date).
    struct Sighting {
        std::uint32_t row;
        long day;
        std::uint64_t dateKey;  // of the first report of the row and day
        bool operator<(const Sighting& o) const { return day != o.day ? day < o.day : row < o.row; }
        bool operator==(const Sighting& o) const { return day == o.day && row == o.row; }
    };
    static constexpr long kNoDay = -2147483647L - 1;

    Machine Pack(const MachineReport& report, const std::vector<std::uint32_t>& programIds);
    MachineReport Report(const Machine& m) const;
    MachineReport Named(const Machine& m) const;
    // A text of the row: null, or empty, when the report lacks it.
    const std::string* Value(const Machine& m, values::Id id) const;
    const std::string& Plain(const Machine& m, values::Id id) const;
    std::optional<std::string> Optional(const Machine& m, values::Id id) const;
    std::string DateOf(const Machine& m) const;
    Span Programs(const Machine& m) const { return pools().lists[m.lists[values::ListSlot(values::Id::Programs)]]; }
    Span List(const Machine& m, values::Id id) const { return pools().lists[m.lists[values::ListSlot(id)]]; }
    std::vector<DriveSpace> Drives(const Machine& m) const;
    static bool Has(const Machine& m, values::Id flag)
    {
        return (m.flags >> values::kFlagSlotOf[static_cast<size_t>(flag)]) & 1u;
    }
    static IdentitySource SourceOf(const Machine& m) { return static_cast<IdentitySource>(m.identitySource); }
    Pools& pools() { return history.pools(); }
    const Pools& pools() const { return history.pools(); }

    std::uint32_t ProgramId(const std::string& name);
    // The machines in the order of their rows: by identity, then those
    // without one in the order read.  Made once for the run's tables and
    // pages (each key a call to the system), made again after an Add.
    const std::vector<const Machine*>& RowOrder() const;
    std::vector<char> DriveLetters() const;
    Row MachineRow(const Machine& m, const std::vector<char>& letters) const;
    // Machines having each program, by id: counted once for the run's
    // tables and pages, and again after an Add.
    const std::vector<unsigned>& Holders() const;
    // Each program's place in name order (the locale's), by id: made once,
    // and again after a name is added.
    const std::vector<std::uint32_t>& ProgramRanks() const;
    Figures FiguresOf() const;
    std::vector<std::string> FormerNames(const Machine& m) const;
    // Whether a report at (sound, dateKey) would be the row over one at
    // (keptSound, keptDate): see Add.
    bool Beats(bool sound, std::uint64_t dateKey, bool keptSound, std::uint64_t keptDate) const;
    static bool Sound(const Machine& m) { return Has(m, values::Id::Complete) && !Has(m, values::Id::Doubtful); }

    std::deque<Machine> machines;  // in blocks: a million rows need no stretch of memory as large as all
    mutable std::vector<const Machine*> rowOrder;  // RowOrder's, while it holds every machine
    mutable std::vector<unsigned> holders;          // Holders', while it counts every name
    mutable std::vector<std::uint32_t> ranks;       // ProgramRanks', while it ranks every name
    mutable std::unique_ptr<Figures> figuresMade;   // figures()', while no machine is added
    std::unordered_map<std::string, size_t> byIdentity;  // identity key → machine (a joined one's: its row's)
    // Each hardware identity's sightings in sound reports, each once in a
    // row; only reports that name one.
    std::unordered_map<std::string, std::vector<Sighting>> hardware;
    // A joined row's former names (text ids), oldest first.
    std::unordered_map<const Machine*, std::vector<std::uint32_t>> formerNames;
    size_t joinedAway = 0;  // machines joined into another's row
    std::vector<std::string> programNames;
    std::unordered_map<std::string, std::uint32_t> programIds;
    // Add's and Pack's lists, kept for their room.
    std::vector<std::uint32_t> ids, list;
    history::Snapshot snapshot;  // Add's, kept for its room
    // Pack's last ids of each text (see StringPool::Id): most fields are as
    // they were in the report before.
    std::uint32_t lastTexts[values::kTextSlots];
    bool keepHistory;
    history::History history;  // of every sound report of an identified machine
    int supersededCount = 0;
    int copyCount = 0;
    int unidentifiedCount = 0;
    int fragmentCount = 0;
    long today = 0;
    bool hasLicences = false;
    licences::Check licenceLines;
};

}  // namespace zkrsum
