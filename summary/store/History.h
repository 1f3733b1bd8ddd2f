// The history of each machine: all its complete reports, compared in date
// order, one row per difference.  A report is kept as its date and two
// numbers (its item values and its program set, each stored once however
// many reports share it), so memory grows with what differs, not with the
// number of reports.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/SipHash.h"
#include "report/MachineReport.h"
#include "store/Pools.h"

namespace zkrsum {

namespace history {

// What one report says that can change between reports.
struct Snapshot {
    std::string computer;      // the machine's name as its rows show it
    std::uint64_t dateKey = 0;  // yyyymmddhhmmss; 0 (no date) is not kept
    // Item → value, only the items the report holds, in the order of the
    // rows of one pair.
    std::vector<std::pair<std::string, std::string>> items;
    bool hasPrograms = false;
    std::vector<std::uint32_t> programs;  // ids of the caller's name table, sorted, each once
    std::string source;  // the file and line of the report, for messages
    int line = 0;
};

// The items of changes.csv that the reports name.
extern const char kProgramAdded[];     // プログラムの追加
extern const char kProgramRemoved[];   // プログラムの削除
// The item of a machine's change of name, between reports of its joined
// names (History::Join): コンピュータ名.
extern const char kRenamed[];

// The snapshot of a complete report; programIds are its programs' ids in
// any order, duplicates allowed.
Snapshot FromReport(const MachineReport& report, std::vector<std::uint32_t> programIds);
// The same into *into, whose texts and lists keep their room: one snapshot
// serves a run's every report.
void FromReport(const MachineReport& report, const std::vector<std::uint32_t>& programIds, Snapshot* into);

// "2000/01/15 09:05:03", as the tables write a date.
std::string DateText(std::uint64_t dateKey);
// The date's day counted from 1970/01/01, so that days between two dates
// are one subtraction.
long DayNumber(std::uint64_t dateKey);
// The date key of a day: yyyymmdd000000.
std::uint64_t DayKey(unsigned year, unsigned month, unsigned day);
// Whether a report of that date, read on the day today (a DayNumber), is
// dated ahead: more than a day after it, so by a clock that is wrong (a
// day's slack for the time zones and a clock a little fast).  A report
// without a date is never ahead.
bool DatedAhead(std::uint64_t dateKey, long today);

// One machine seen from the whole history.  Its newest report is its newest
// not dated ahead (see History::SetToday), or, when all are, its newest.
struct Figures {
    unsigned reports = 0;        // 調査回数: distinct reports kept
    bool hasPair = false;        // whether its newest report has one before it to compare with
    unsigned newestChanges = 0;  // 前回からの変更: the rows of that newest pair
    std::uint64_t newest = 0;    // its newest report's date
    std::string sharedAdapters;  // 名前の重複の疑い: the adapter sets seen, empty unless flagged
};

struct QuietMachine {
    std::string computer;
    std::uint64_t newest = 0;  // its newest report
    long days = 0;             // days from it to today
};

// Two reports of one machine at one survey time that differ.
struct SameTime {
    std::string computer;
    std::uint64_t dateKey = 0;
    std::string earlier, later;  // the files, in reading order
    int earlierLine = 0, laterLine = 0;
};

// One report of a machine, as its history keeps it.
struct ReportAt {
    std::uint64_t dateKey = 0;
    std::string source;
    int line = 0;
};

// A program in one machine's reports that list programs: the date it first
// appeared (0: in the first of them), and the date of the report that last
// lacked it after one that had it (0: its newest report has it).
struct ProgramSpan {
    std::uint32_t program = 0;
    std::uint64_t since = 0;
    std::uint64_t removed = 0;
};

// A change between two reports of a machine, as a row of changes.csv
// tells it.
struct Change {
    std::string computer;
    std::string before;  // the date of the report before
    std::string after;   // the date of the report after
    std::string item;
    std::string was;
    std::string is;
    // What changed: a value, or a program added or removed (its id).
    enum class Kind : unsigned char { Value, ProgramAdded, ProgramRemoved } kind = Kind::Value;
    std::uint32_t program = 0;
};

// What became of a report given to the history.
enum class Added {
    New,       // kept, at a time of its own
    Same,      // equal to the one kept at its time: counted once
    Replaced,  // it differs from the one kept at its time, and replaces it (see SameTimes)
    Dropped,   // no date: it has no place among the others
};

class History {
public:
    using Row = std::vector<std::string>;
    using RowSink = std::function<bool(const Row&)>;
    using ProgramName = std::function<const std::string&(std::uint32_t)>;

    // sharedDays: how near in time an adapter set must come back to flag
    // a name as used by two machines (see Shared in History.cpp).
    explicit History(int sharedDays = 42);

    // The day of the run (a DayNumber), set before the first Add: a report
    // dated ahead of it (DatedAhead) is kept and compared as any other, but
    // is never the newest of its machine over one that is not, nor ever the
    // newest of all.  Without it no report is dated ahead.
    void SetToday(long day) { today = day; }

    // One complete report of the machine known by machineKey (the key the
    // tables identify it by), in any order.  One report is kept per survey
    // time: of two at one time, the one added later (as the table keeps the
    // one read later), so that no pair of reports is dated at one time.
    Added Add(const std::string& machineKey, const Snapshot& snapshot);
    // Makes the machines known by `others` one with the machine known by
    // `into` (a machine renamed: SummaryTable::JoinByHardware): their
    // reports in one history, named as the reports of `into`, each pair of
    // reports of two names a change of name; every key then finds it.
    // Keys never added are passed over.  After the last Add.
    void Join(const std::string& into, const std::vector<std::string>& others);

    // changes.csv, header first: rows by computer, then date, of the pairs
    // whose newer report is at or after `since` (0: all).  Stops at the
    // first row the sink refuses and returns false.
    bool WriteChanges(const RowSink& row, const ProgramName& name, std::uint64_t since = 0) const;
    // The changes of one machine, of all its pairs, in the order of its
    // rows there; and the header of those rows.
    std::vector<Change> ChangesOf(const std::string& machineKey, const ProgramName& name) const;
    static const Row& ChangesHeader();
    // A machine's reports, oldest first; none for a key never added.
    std::vector<ReportAt> ReportsOf(const std::string& machineKey) const;
    // What a machine's page shows of its history, into the digest: its
    // name, each report (its date and whether it is dated ahead, its file
    // and line, its values, and its programs, each through program), and
    // its shared adapters.  Nothing for a key never added.
    void DigestOf(const std::string& machineKey, Digest& digest,
                  const std::function<void(std::uint32_t)>& program) const;
    // Every program a machine's reports list or listed, by program id.
    std::vector<ProgramSpan> ProgramsOf(const std::string& machineKey) const;
    // The figures of a machine; all zero for a key never added.
    Figures FiguresOf(const std::string& machineKey) const;
    // Of those, only its shared adapters (Figures::sharedAdapters).
    std::string SharedAdaptersOf(const std::string& machineKey) const;
    // Machines whose newest report is `days` days or more before the newest
    // report of all, by computer; their days counted to today (a DayNumber).
    // A machine whose reports are all dated ahead is never quiet.
    std::vector<QuietMachine> Quiet(int days, long today) const;
    // Names flagged as used by two or more machines: (computer, adapter sets).
    std::vector<std::pair<std::string, std::string>> SharedNames() const;

    size_t machineCount() const { return machines.size() - joinedAway; }
    size_t reportCount() const { return reports; }
    // Every pair of differing reports at one time, in the order met.
    const std::vector<SameTime>& SameTimes() const { return sameTimes; }
    // The newest report of all that is not dated ahead; 0 when there is none.
    std::uint64_t newest() const { return newestAll; }
    // The texts and lists the history keeps its reports' values in, which
    // the table keeps its rows' in too: one copy of a value for both.
    Pools& pools() { return pool; }
    const Pools& pools() const { return pool; }

private:
    struct Entry {
        std::uint64_t dateKey;
        std::uint32_t values;    // ListPool id: item id, value id, item id, value id …
        std::uint32_t programs;  // ListPool id, or kNone when not collected
        std::uint32_t source;    // StringPool id of its file
        int line;
        bool SameSurvey(const Entry& o) const { return values == o.values && programs == o.programs; }
    };
    struct Machine {
        std::uint32_t computer = kNone;  // as its newest report names it
        std::vector<Entry> entries;      // by date, each once
        // A joined machine's: the machine each entry was added to, by
        // entry; empty for one never joined.
        std::vector<std::uint32_t> origins;
        bool joined = false;  // joined into another (Join): its entries are that one's
    };
    using Line = std::vector<const Entry*>;

    bool Ahead(std::uint64_t dateKey) const { return DatedAhead(dateKey, today); }
    // The machine's newest report not dated ahead; its newest when all are
    // (those dated ahead are the last of its entries).
    const Entry& Newest(const Machine& m) const;

    std::uint32_t AdaptersOf(const Entry& e) const;
    std::vector<std::uint32_t> Shared(const Machine& m) const;
    std::string SetsText(const std::vector<std::uint32_t>& sets) const;
    std::vector<Line> Lines(const Machine& m, const std::vector<std::uint32_t>& shared) const;
    void PairChanges(const Machine& m, const Entry& before, const Entry& after, const ProgramName* name,
                     std::vector<Change>* changes) const;
    // The machines by computer, made once (each key a call to the system)
    // and again after an Add.
    const std::vector<const Machine*>& ByComputer() const;
    std::vector<Change> MachineChanges(const Machine& m, const ProgramName& name, std::uint64_t since) const;
    const Machine* Find(const std::string& machineKey) const;

    int sharedDays;
    long today;
    Pools pool;
    std::uint32_t adaptersItem;
    std::deque<Machine> machines;
    mutable std::vector<const Machine*> byComputer;  // ByComputer's, while it holds every machine
    size_t joinedAway = 0;  // machines joined into another
    std::unordered_map<std::string, size_t> byKey;
    size_t reports = 0;
    std::uint64_t newestAll = 0;
    std::vector<SameTime> sameTimes;
    std::vector<std::uint32_t> values;  // Add's, kept for its room
    // The ids of the last snapshot's items and file, by place (see
    // StringPool::Id): most snapshots name the same items in the same
    // order, many with the same values, from the same file.
    std::vector<std::uint32_t> lastNames, lastValues;
    std::uint32_t lastSource = kNone;
};

}  // namespace history

}  // namespace zkrsum
