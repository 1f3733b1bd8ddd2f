// The values of a report, one row each (kRows in ReportValues.cpp): where
// the report writes it and how it is read, how the cache keeps it, and where
// machines.csv, the machine page, /compare and changes.csv show it.  The
// reader, the cache, the store, the tables and the pages walk these rows, so
// that adding a value is adding its row (and the reader's handling when its
// lines are of a kind it does not read yet).  Every field of MachineReport
// has its row: the build fails otherwise.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "report/MachineReport.h"

namespace zkrsum {

namespace values {

using Value = std::optional<std::string>;

// The most programs one report keeps, and the most printers and dial-up
// entries it keeps by name (the collector lists as many as 400 bytes and
// 20 entries hold).
inline constexpr size_t kProgramLimit = 65536;
inline constexpr size_t kEntryLimit = 32;

// The collector's header: its first line begins so (the version and a
// closing quote follow), its second line so, and its third, the survey's
// date, ends so.  Both the line source (for a report's encoding) and the
// reader (for where a report begins) tell a header by these.
inline constexpr char kReportHeaderStart[] = "This report is made by software \"Zu! Kestova Zuredezadu ";
inline constexpr char kReportHomeLineStart[] = "  in ";
inline constexpr char kReportDateEnd[] = "調査結果";

// The report's sections: each is opened by its heading (Heading()) or by a
// top-level line of its own (a row's `opens`), and closed by an empty line.
enum class Section : unsigned char {
    None, OEM, OS, IE, Drives, Printers, DialUp, Winsock, Netbios, Programs, Firmware,
    // The machine's parts (docs/MACHINE-SECTIONS.md), after its firmware's.
    Processor, Modules, Disks, Monitors, NetAdapters,
    Count
};

// Each value, in the order of the rows.
enum class Id : unsigned char {
    Source, Date, DateKey, Line, UnrealDate, Complete, Doubtful, Misplaced, ProgramsPassedOver, CutValues,
    CutValueCount, Manufacturer, Model, OsKind, Windows, Version, Service, IeRelease, Ie, IeVersion, ComputerName,
    UserName, Screen, Memory, HasDrives, Drives, HasPrinters, DefaultPrinter, PrinterCount, Printers, HasDialUp,
    DialUps, HasWinsock, HostName, HostAddresses, HasAdapters, Adapters, HasPrograms, Programs, ProgramCount,
    // The machine's firmware and parts.
    FirmwareSource, SystemMaker, SystemProduct, SystemVersion, SystemSerial, SystemUuid, SystemSku, SystemFamily,
    BiosVendor, BiosVersion, BiosDate, BoardMaker, BoardProduct, BoardSerial, Chassis, AssetTag,
    HardwareId,  // the last of the firmware's section
    ProcessorName, ProcessorMaker, ProcessorClock, ProcessorPackages, ProcessorCores, ProcessorThreads,
    ProcessorLongMode, Modules, ModuleCount, ModuleTotal, SystemMemory, ModuleSet, Disks, DiskCount, DiskTotal, DiskSet,
    Monitors, MonitorCount, VideoAdapters, VideoAdapterCount, MonitorModels, MonitorSet, NetAdapters, NetAdapterCount,
    NetAdapterSet,
    Identity, IdentitySource, Count
};

// How the reader finds a value.
enum class Read : unsigned char {
    Own,      // the reader's own: the report's header, its file, its bounds
    Line,     // the text after `label` on a line of its section (top level: Section::None)
    Heading,  // a flag: its section's heading stood in the report
    Parts,    // made of several lines of its section (the reader's handling)
    Listed,   // the entries of its section, a line each (the reader's handling)
    Joined,   // the text after `label` of each such line, joined with blanks
    Made,     // made of other values: not read, not kept
};

// How the cache writes a value, and of what type its field is.
enum class Store : unsigned char {
    None,      // a made value: no field
    Text,      // std::string
    Optional,  // std::optional<std::string>: none when the report lacks it
    Flag,      // bool
    Count,     // unsigned long
    Number,    // int
    Key,       // std::uint64_t
    Texts,     // std::vector<std::string>, at most `limit`
    Drives,    // std::vector<DriveSpace>
    CutValues, // std::vector<MachineReport::CutValue>
    Source,    // IdentitySource
};

// The groups of facts on a machine's page, in their order there.
enum class Facts : unsigned char {
    None, Identity, OEM, OS, IE, MemoryAndScreen,
    Firmware, Processor, Modules, Disks,  // each of its section of the page
    Count
};

// What a value is shown from: the report, and the programs its machine
// has (counted each once; a stored row keeps only their ids).
struct Shown {
    const MachineReport& r;
    size_t programs;
};

// A value as a report writes it and the tables show it: the report's
// lines that carry it, CR LF between them, whole (its section's heading or
// the top-level line that opens it first; the date's: the header's date
// line), and the text the tables show of them.  The drives show as their
// columns, "C:合計(MB)=2047 C:空き(MB)=1047".
struct Sample {
    const char* lines = nullptr;
    const char* shown = nullptr;
};

struct Row {
    Id id;
    const char* name;  // as every view names it that gives no name of its own
    Section section = Section::None;
    Read read = Read::Own;
    std::string_view label = {};               // what the report writes before the value (Line, Joined)
    Section opens = Section::None;          // a top-level line's: the section its indented lines are of
    const char* cut = nullptr;              // the console's name of a value cut for its length (else the label's)
    std::string_view unit = {};                // a unit the report writes after a figure, taken off
    Store store = Store::None;
    bool cached = true;   // false: not in the cache, the run sets it (the report's file)
    bool kept = false;    // in the store's row of its machine; else only the console tells it
    std::string MachineReport::*text = nullptr;
    std::optional<std::string> MachineReport::*optional = nullptr;
    bool MachineReport::*flag = nullptr;
    unsigned long MachineReport::*count = nullptr;
    int MachineReport::*number = nullptr;
    std::uint64_t MachineReport::*key = nullptr;
    std::vector<std::string> MachineReport::*texts = nullptr;
    std::vector<DriveSpace> MachineReport::*drives = nullptr;
    std::vector<MachineReport::CutValue> MachineReport::*cutValues = nullptr;
    IdentitySource MachineReport::*source = nullptr;
    size_t limit = 0;  // of a list: the most entries the cache reads back
    // As the tables show it: null for a field's own text, shown when its
    // section was collected.
    Value (*shown)(const Shown&) = nullptr;
    bool asSet = false;  // compared and changed as a set of blank-joined addresses
    // The machine page's table of a listed value (ListedOnPage): its caption
    // when not its section's heading.
    const char* table = nullptr;
    // machines.csv: its column's place (0: none) and header (else name).
    int column = 0;
    const char* header = nullptr;
    // The machine page: its group, its place there (0: none) and label.
    Facts facts = Facts::None;
    int fact = 0;
    const char* factLabel = nullptr;
    bool factWhenNotEmpty = false;  // an empty value is no fact
    // /compare: an item of its section, in the rows' order, and its label.
    bool compared = false;
    const char* compareLabel = nullptr;
    // changes.csv: its place among the items (0: none), its item name, and
    // the value compared when not the shown one.
    int change = 0;
    const char* changeItem = nullptr;
    Value (*changed)(const MachineReport&) = nullptr;
    // Two reports that differ in the value, as an example: every row that
    // a view shows has one (checked in ReportValues.cpp).
    Sample before = {}, after = {};

    // How it is read and kept.
    constexpr Row In(Section s) const { Row r = *this; r.section = s; return r; }
    constexpr Row Line(std::string_view l, Section opensSection = Section::None) const
    {
        Row r = *this;
        r.read = Read::Line;
        r.label = l;
        r.opens = opensSection;
        return r;
    }
    constexpr Row Joined(std::string_view l) const { Row r = *this; r.read = Read::Joined; r.label = l; return r; }
    constexpr Row Heading() const { Row r = *this; r.read = Read::Heading; return r; }
    constexpr Row Parts() const { Row r = *this; r.read = Read::Parts; return r; }
    constexpr Row Listed() const { Row r = *this; r.read = Read::Listed; return r; }
    constexpr Row Made(Value (*f)(const Shown&)) const { Row r = *this; r.read = Read::Made; r.shown = f; return r; }
    constexpr Row Mark(std::string_view l) const { Row r = *this; r.label = l; return r; }
    constexpr Row Cut(const char* c) const { Row r = *this; r.cut = c; return r; }
    constexpr Row Unit(std::string_view u) const { Row r = *this; r.unit = u; return r; }
    constexpr Row Field(std::string MachineReport::*f) const { Row r = *this; r.store = Store::Text; r.text = f; return r; }
    constexpr Row Field(std::optional<std::string> MachineReport::*f) const
    {
        Row r = *this;
        r.store = Store::Optional;
        r.optional = f;
        return r;
    }
    constexpr Row Field(bool MachineReport::*f) const { Row r = *this; r.store = Store::Flag; r.flag = f; return r; }
    constexpr Row Field(unsigned long MachineReport::*f) const { Row r = *this; r.store = Store::Count; r.count = f; return r; }
    constexpr Row Field(int MachineReport::*f) const { Row r = *this; r.store = Store::Number; r.number = f; return r; }
    constexpr Row Field(std::uint64_t MachineReport::*f) const { Row r = *this; r.store = Store::Key; r.key = f; return r; }
    constexpr Row Field(std::vector<std::string> MachineReport::*f, size_t most) const
    {
        Row r = *this;
        r.store = Store::Texts;
        r.texts = f;
        r.limit = most;
        return r;
    }
    constexpr Row Field(std::vector<DriveSpace> MachineReport::*f) const { Row r = *this; r.store = Store::Drives; r.drives = f; return r; }
    constexpr Row Field(std::vector<MachineReport::CutValue> MachineReport::*f) const
    {
        Row r = *this;
        r.store = Store::CutValues;
        r.cutValues = f;
        return r;
    }
    constexpr Row Field(IdentitySource MachineReport::*f) const { Row r = *this; r.store = Store::Source; r.source = f; return r; }
    constexpr Row NotCached() const { Row r = *this; r.cached = false; return r; }
    constexpr Row Kept() const { Row r = *this; r.kept = true; return r; }
    // Where it is shown.
    constexpr Row Shows(Value (*f)(const Shown&)) const { Row r = *this; r.shown = f; return r; }
    constexpr Row AsSet() const { Row r = *this; r.asSet = true; return r; }
    constexpr Row Table(const char* caption) const { Row r = *this; r.table = caption; return r; }
    constexpr Row Column(int place, const char* h = nullptr) const { Row r = *this; r.column = place; r.header = h; return r; }
    constexpr Row Fact(Facts group, int place, const char* l = nullptr) const
    {
        Row r = *this;
        r.facts = group;
        r.fact = place;
        r.factLabel = l;
        return r;
    }
    constexpr Row FactWhenNotEmpty() const { Row r = *this; r.factWhenNotEmpty = true; return r; }
    constexpr Row Compared(const char* l = nullptr) const { Row r = *this; r.compared = true; r.compareLabel = l; return r; }
    constexpr Row Change(int place, const char* item = nullptr, Value (*f)(const MachineReport&) = nullptr) const
    {
        Row r = *this;
        r.change = place;
        r.changeItem = item;
        r.changed = f;
        return r;
    }

    constexpr Row Example(const char* linesBefore, const char* shownBefore, const char* linesAfter,
                          const char* shownAfter) const
    {
        Row r = *this;
        r.before = {linesBefore, shownBefore};
        r.after = {linesAfter, shownAfter};
        return r;
    }

    // The names each view gives it.
    const char* Header() const { return header ? header : name; }
    const char* FactLabel() const { return factLabel ? factLabel : name; }
    const char* CompareLabel() const { return compareLabel ? compareLabel : name; }
    const char* ChangeItem() const { return changeItem ? changeItem : name; }
};

// Whether the machine page lists the value's entries in a table of its
// section's own (the drives, printers, dial-up entries and programs).
constexpr bool ListedOnPage(const Row& row)
{
    return row.kept && row.read == Read::Listed && (row.store == Store::Texts || row.store == Store::Drives);
}
// The caption of a listed value's table on the machine page.
const char* TableTitle(const Row& row);
// Whether any view shows the value: machines.csv, the machine page, /compare
// or changes.csv.
constexpr bool Viewed(const Row& row)
{
    return row.column || row.fact || row.compared || row.change || ListedOnPage(row);
}

// The rows, in the order of the report's sections (kRows[i].id == Id(i)).
extern const Row kRows[static_cast<size_t>(Id::Count)];
inline const Row& RowOf(Id id) { return kRows[static_cast<size_t>(id)]; }

// The store keeps each machine's values in slots: a text slot for each kept
// Text or Optional row, a list slot for each kept list (Texts, Drives),
// a bit for each kept flag, in the rows' order (checked against the rows).
inline constexpr size_t kTextSlots = 50, kListSlots = 9, kFlagSlots = 8;
inline constexpr unsigned char kNoSlot = 0xFF;
using Slots = std::array<unsigned char, static_cast<size_t>(Id::Count)>;
extern const Slots kTextSlotOf, kListSlotOf, kFlagSlotOf;
inline size_t TextSlot(Id id) { return kTextSlotOf[static_cast<size_t>(id)]; }
inline size_t ListSlot(Id id) { return kListSlotOf[static_cast<size_t>(id)]; }

// A section's heading as the report writes it, or null for one that its own
// top-level line opens.
const char* Heading(Section section);
// A section's title, as /compare and the pages head its values: its heading,
// or the name its line gives it ("ＯＳ：" → "ＯＳ"); the value's own for a
// top-level line of no section.
std::string Title(const Row& row);
std::string_view Named(std::string_view label);

// The row's value of a report as the tables show it (none: the report
// lacks it); as changes.csv and /compare compare it.
Value ShownOf(const Row& row, const Shown& s);
Value ComparedOf(const Row& row, const Shown& s);
Value ChangedOf(const Row& row, const MachineReport& r);
// The rows each view shows, in its order.
const std::vector<const Row*>& Columns();  // machines.csv's value columns (with the drives' place), by place
const std::vector<const Row*>& FactsOf(Facts group);
const std::vector<const Row*>& ComparedRows();
const std::vector<const Row*>& ChangedRows();

// The parts of a drive's figures: the report's labels and the header of the
// column each gives ("C:" before it).
struct DrivePart {
    std::string_view label;  // in the drive's line of totals
    const char* header;
    std::string DriveSpace::*value;
};
extern const DrivePart kDriveParts[2];
extern const std::string_view kDriveLine;  // "  C ドライブ：": the letter's line ends so
// The lists of entries of the machine's parts (docs/MACHINE-SECTIONS.md):
// an entry's line ("  スロット：DIMM 0") and the indented lines of its
// parts, each in its place of the entry.  A list keeps its first
// kPartEntryLimit entries and counts them all (its `count` row, a number,
// there when the section stood in the report).  An entry is kept as one
// text, its name and then each part, kPartSeparator between them; a part
// written on several lines (the addresses, the DNS servers) is their
// values joined by kRepeatSeparator.
inline constexpr size_t kPartEntryLimit = 16;
inline constexpr char kPartSeparator = '\t';
inline constexpr char kRepeatSeparator[] = "、";
struct EntryList {
    Id list, count;
    std::string_view entry;
    std::array<std::string_view, 6> parts;
    size_t partCount;
};
extern const EntryList kEntryLists[5];
const EntryList* EntryListOf(Id list);
// An entry's name and its parts, as many as the list has (empty when the
// report did not write it).
std::vector<std::string> EntryParts(const EntryList& list, const std::string& entry);
// The text every value of a section is when the system could not give it;
// a list the system could not give is its one entry of that name.
extern const char kUnavailable[];
bool Unavailable(const std::vector<std::string>& entries);

// The version's parts, major.minor.build, as the OS section writes them.
extern const std::string_view kVersionParts[3];
// The name of what made a machine's identity.
const char* SourceName(IdentitySource source);

// The addresses of a list joined by blanks; the same sorted and each once,
// joined again: one text for one set however it is listed.
std::vector<std::string> Addresses(const std::string& joined);
std::string SortedAddresses(const std::string& joined);

// A hash of the rows' stored fields, their order and kinds: the cache's
// layout, which its version is made of.
std::uint32_t LayoutHash();

// How many fields an aggregate has (an initializer that converts to any).
namespace detail {
struct AnyField {
    template <class T>
    operator T() const;
};
template <class T, class Seq, class = void>
struct Makes : std::false_type {};
template <class T, size_t... I>
struct Makes<T, std::index_sequence<I...>, std::void_t<decltype(T{(void(I), AnyField{})...})>> : std::true_type {};
}  // namespace detail
template <class T, size_t N = 0>
constexpr size_t FieldCount()
{
    if constexpr (detail::Makes<T, std::make_index_sequence<N + 1>>::value)
        return FieldCount<T, N + 1>();
    else
        return N;
}

}  // namespace values

}  // namespace zkrsum
