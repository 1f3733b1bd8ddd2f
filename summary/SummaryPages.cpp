// The site's pages from the table: a page per machine (its newest sound
// report section by section, its history, what is unusual about it against
// the fleet) and a page per program (where it is and since when), and the
// overview's lists that lead to them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>

#include "PageNames.h"
#include "Parallel.h"
#include "Timing.h"
#include "SummaryTable.h"
#include "Text.h"
#include "Versions.h"

namespace zkrsum {

namespace {

// How a program is common or rare, in per cent of the machines that list
// programs; a rare program is on no more than kRareMost machines too.
const unsigned kCommonPercent = 80, kRarePercent = 2, kRareMost = 3;
// The test is strict, so a drive with exactly 10% free is not reported. The finding's title and
// this constant state the figure separately and have to change together.
const unsigned kLowFreePercent = 10;  // of drive C:

// A page's link to another page of pages/.
std::string ToPage(const std::string& file)
{
    return "../" + file;
}

// Stands in a program's page where the history has the program since a date of 0, which means it
// was there from the first report and no first appearance can be dated.
const char kFromFirst[] = "最初のレポートから";

using Version = std::vector<unsigned long>;

// "5.00.2314.1003" → {5, 0, 2314, 1003}; none for text that is no version.
Version VersionOf(const std::optional<std::string>& text)
{
    // An empty result serves both for no text and for text that does not parse, so callers need
    // only test empty(). Versions compare as vectors of numbers: {4, 10} comes after {4, 9}, which
    // a comparison of the texts would get wrong.
    Version v;
    if (!text)
        return v;
    for (const char* at = text->c_str(); *at;) {
        char* end = nullptr;
        unsigned long n = std::strtoul(at, &end, 10);
        // No digits where a number is due, as in "5..0" or "beta", make the whole text no version;
        // without this test the loop would not move on.
        if (end == at)
            return Version();
        v.push_back(n);
        // A dot is stepped over, while any other end stays put for the test below. A dot at the
        // very end is accepted: "5.0." gives {5, 0}, because the loop then finds the end of the
        // string.
        at = *end == '.' ? end + 1 : end;
        if (*end != '.' && *end)
            return Version();
    }
    return v;
}

// Cuts the full name before " (" so that machines differing only in what the brackets say count as
// one release. A name without brackets is kept whole, and an empty one stays empty instead of
// becoming a bare "IE ", which MostCommon would count.
std::string IeRelease(const MachineReport& r)
{
    std::string ie = IeName(r.ieRelease, r.ieVersion);
    return ie.empty() ? ie : "IE " + ie.substr(0, ie.find(" ("));
}

// The most frequent name among the machines, and the oldest version any of
// them has under it.
template <typename Machines, typename Name, typename Numbers>
std::pair<std::string, Version> MostCommon(const Machines& machines, Name name, Numbers numbers)
{
    // Machines without a name or without a readable version are left out of the count. The map is
    // in name order and the choice below needs a strictly higher count, so of two equally frequent
    // names the first in that order wins, whatever order the machines were read in.
    std::map<std::string, std::pair<unsigned, Version>> seen;
    for (const auto& m : machines) {
        std::string n = name(m);
        Version v = numbers(m);
        if (n.empty() || v.empty())
            continue;
        auto& entry = seen[n];
        // The first machine of a name must set the version itself: the entry starts with an empty
        // vector, and no version is less than an empty one, so the minimum would stay empty.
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

// Rounds down: 1999 of 2000 gives 99%. A whole of 0 gives an empty text instead of a division by
// zero.
std::string Percent(std::uint64_t part, std::uint64_t whole)
{
    return whole ? std::to_string(part * 100 / whole) + "%" : std::string();
}

// Text that is not a plain number counts as 0, so callers take a total of 0 as unknown and have to
// look at the text itself where a real 0 matters.
std::uint64_t Figure(const std::string& digits)
{
    return text::AllDigits(digits) ? std::strtoull(digits.c_str(), nullptr, 10) : 0;
}

// A machine as the lists name it; one known by nothing, by its file.
std::string MachineName(const MachineReport& r)
{
    if (r.identitySource != IdentitySource::None)
        return r.identity;
    // Tells unidentified reports apart by file and line, since their identity is empty and several
    // of them can be in one list.
    return "（識別できないレポート: " + r.source + " の " + std::to_string(r.line) + " 行目）";
}

// The facts of a group on a machine's page: each value of the group that
// the report holds, by its label.
page::Table Facts(values::Facts group, const MachineReport& r)
{
    static const struct {
        values::Facts group;
        std::string caption;
    } kGroups[] = {
        {values::Facts::Identity, "識別"},
        {values::Facts::OEM, values::Heading(values::Section::OEM)},
        {values::Facts::OS, values::Title(values::RowOf(values::Id::OsKind))},
        {values::Facts::IE, values::Title(values::RowOf(values::Id::IeRelease))},
        {values::Facts::MemoryAndScreen, "メモリーと画面"},
    };
    page::Table table;
    for (const auto& g : kGroups)
        if (g.group == group)
            table.caption = g.caption;
    for (const values::Row* row : values::FactsOf(group)) {
        values::Value v = values::ShownOf(*row, {r, r.programs.size()});
        if (v && !(row->factWhenNotEmpty && v->empty()))
            table.rows.push_back({row->FactLabel(), *v});
    }
    return table;
}

// A machine as the overview's list of machines shows it.
struct ListedMachine {
    // Borrowed, not copied: the report must outlive this struct, as it does in MachinesSection,
    // where both live for the making of one row.
    const MachineReport& r;
    std::string page;   // its page, or none when no pages are written
    std::string days;   // since its report
    std::string flags;  // what is unusual about it
};

// The overview's list of machines: each column its header and its cell.
const struct ListColumn {
    // Header and cells are both made by walking this table, so a column added or moved here stays
    // aligned. The lambdas capture nothing, which is what lets them be plain function pointers.
    const char* header;
    page::Cell (*cell)(const ListedMachine&);
} kMachineList[] = {
    {"コンピュータ", [](const ListedMachine& m) { return page::Cell(MachineName(m.r), m.page); }},
    {"Windows", [](const ListedMachine& m) { return page::Cell(WindowsName(m.r.osKind, m.r.version)); }},
    {"IE", [](const ListedMachine& m) { return page::Cell(IeRelease(m.r)); }},
    {"最終調査日時", [](const ListedMachine& m) { return page::Cell(m.r.date); }},
    {"最終調査からの日数", [](const ListedMachine& m) { return page::Cell(m.days); }},
    {"注意", [](const ListedMachine& m) { return page::Cell(m.flags); }},
};

}  // namespace

SummaryTable::Fleet SummaryTable::FleetOf(int quietDays, const page::Naming& naming) const
{
    Fleet fleet;
    fleet.quietDays = quietDays;
    fleet.naming = naming;
    fleet.holders = Holders();
    fleet.rank = ProgramRanks();
    fleet.files.resize(programNames.size());
    for (std::uint32_t id = 0; id < programNames.size(); ++id)
        if (fleet.holders[id])
            fleet.files[id] = page::ProgramFile(programNames[id], naming);
    for (const Machine& m : machines) {
        fleet.listing += Has(m, values::Id::HasPrograms);
        if (!DatedAhead(m.dateKey))
            fleet.newest = std::max(fleet.newest, m.dateKey);
    }
    for (std::uint32_t id = 0; id < fleet.holders.size(); ++id)
        if (fleet.listing > 1 && fleet.holders[id] * 100 >= kCommonPercent * fleet.listing)
            fleet.common.push_back(id);
    auto windows = MostCommon(
        machines, [this](const Machine& m) { return WindowsName(Optional(m, values::Id::OsKind), Optional(m, values::Id::Version)); },
        [this](const Machine& m) { return VersionOf(Optional(m, values::Id::Version)); });
    auto ie = MostCommon(
        machines,
        [this](const Machine& m) {
            MachineReport r;
            r.ieRelease = Optional(m, values::Id::IeRelease);
            r.ieVersion = Optional(m, values::Id::IeVersion);
            return IeRelease(r);
        },
        [this](const Machine& m) { return VersionOf(Optional(m, values::Id::IeVersion)); });
    fleet.windows = windows.first;
    fleet.windowsLeast = windows.second;
    fleet.ie = ie.first;
    fleet.ieLeast = ie.second;
    return fleet;
}

const SummaryTable::Fleet& SummaryTable::FleetFor(int quietDays, const page::Naming& naming) const
{
    if (!fleetMade || fleetDays != quietDays || fleetIds != naming.idLimit()) {
        fleetMade.reset(new Fleet(FleetOf(quietDays, naming)));
        fleetDays = quietDays;
        fleetIds = naming.idLimit();
        findings.assign(RowOrder().size(), std::vector<Finding>());
        found.assign(findings.size(), 0);
    }
    return *fleetMade;
}

const std::vector<SummaryTable::Finding>& SummaryTable::FindingsOf(size_t row, const MachineReport& r) const
{
    if (!found[row]) {
        findings[row] = Unusual(*RowOrder()[row], r, *fleetMade);
        found[row] = 1;
    }
    return findings[row];
}

std::vector<SummaryTable::Finding> SummaryTable::Unusual(const Machine& m, const MachineReport& r,
                                                         const Fleet& fleet) const
{
    std::vector<Finding> found;
    Span programs = Programs(m);
    // A program's name leads to its page, which the program has while a machine has it.
    auto program = [&](std::uint32_t id, const std::string& note) {
        return page::Cell(programNames[id] + note, fleet.holders[id] ? ToPage(fleet.files[id]) : "");
    };
    if (!r.sound())
        found.push_back({"完全なレポートがない", "途中で切れたか疑わしいレポートだけがあります"});
    if (DatedAhead(r.dateKey))
        found.push_back({"調査日時が未来", "調査日時 " + r.date + "（コンピュータの時計が狂っているようです）"});
    if (r.hasPrograms) {
        char note[96];
        for (std::uint32_t id : fleet.common) {
            if (std::binary_search(programs.begin(), programs.end(), id))
                continue;
            std::snprintf(note, sizeof note, "（%u 台中 %u 台にあります）", static_cast<unsigned>(fleet.listing),
                          fleet.holders[id]);
            found.push_back({"多くのコンピュータにあるプログラムがない", program(id, note)});
        }
        for (std::uint32_t id : programs) {
            unsigned n = fleet.holders[id];
            if (n <= kRareMost && n * 100 <= kRarePercent * fleet.listing) {
                std::snprintf(note, sizeof note, "（%u 台中 %u 台だけ）", static_cast<unsigned>(fleet.listing), n);
                found.push_back({"ほとんどのコンピュータにないプログラム", program(id, note)});
            }
        }
    }
    std::string windows = WindowsName(r.osKind, r.version);
    Version version = VersionOf(r.version);
    if (!version.empty() && windows != fleet.windows && version < fleet.windowsLeast)
        found.push_back({"Windows が古い", windows + "（最も多いのは " + fleet.windows + "）"});
    std::string ie = IeRelease(r);
    Version ieVersion = VersionOf(r.ieVersion);
    if (!ieVersion.empty() && ie != fleet.ie && ieVersion < fleet.ieLeast)
        found.push_back({"IE が古い", ie + "（最も多いのは " + fleet.ie + "）"});
    for (const DriveSpace& d : r.drives) {
        std::uint64_t total = Figure(d.totalMB), free = Figure(d.freeMB);
        if (d.letter == 'C' && total && !d.freeMB.empty() && free * 100 < kLowFreePercent * total)
            found.push_back({"C: の空きが 10% 未満", "空き " + page::Grouped(free) + " MB / " + page::Grouped(total) +
                                                     " MB（" + Percent(free, total) + "）"});
    }
    if (r.dateKey && fleet.newest &&
        history::DayNumber(fleet.newest) - history::DayNumber(r.dateKey) >= fleet.quietDays)
        found.push_back({std::to_string(fleet.quietDays) + " 日以上レポートがない",
                         "最新の調査 " + r.date + "（最新のレポートより " +
                             std::to_string(history::DayNumber(fleet.newest) - history::DayNumber(r.dateKey)) +
                             " 日前）"});
    if (r.identitySource != IdentitySource::None) {
        std::string shared = history.SharedAdaptersOf(IdentityKey(r));
        if (!shared.empty())
            found.push_back({"名前の重複の疑い", "アダプタアドレス " + shared});
    }
    return found;
}

page::Section SummaryTable::MachinesSection(const std::shared_ptr<const Fleet>& fleet) const
{
    page::Table table{"コンピュータの一覧", {}, {}, {}};
    for (const ListColumn& column : kMachineList)
        table.header.push_back(column.header);
    table.rowAt = [this, fleet, order = RowOrder()](size_t i, std::vector<page::Cell>* row) {
        if (i >= order.size())
            return false;
        const MachineReport r = Report(*order[i]);
        std::string flags;
        for (const Finding& f : FindingsOf(i, r))
            if (flags.find(f.what) == std::string::npos)
                flags += (flags.empty() ? "" : "、") + f.what;
        std::string linked =
            fleet->linked ? std::string(page::kPagesFolder) + "/" + page::MachineFile(r, fleet->naming) : std::string();
        const ListedMachine listed{r, linked, DaysSince(r), flags};
        row->clear();
        for (const ListColumn& column : kMachineList)
            row->push_back(column.cell(listed));
        return true;
    };
    return {"コンピュータ", {}, {}, {table}};
}

// The programs held, in name order.
static std::vector<std::uint32_t> Held(std::vector<std::uint32_t> order, const std::vector<std::uint32_t>& rank)
{
    // Ranks are unique, so the order is complete, and comparing two numbers spares making a sort
    // key for each comparison. The vector is taken by value: the caller's list keeps its own
    // order.
    std::sort(order.begin(), order.end(), [&rank](std::uint32_t a, std::uint32_t b) { return rank[a] < rank[b]; });
    return order;
}

page::Section SummaryTable::ProgramsSection(const std::shared_ptr<const Fleet>& fleet) const
{
    page::Table table{"プログラムの一覧", {"プログラム名", "コンピュータ数"}, {}, {}};
    std::vector<std::uint32_t> held;
    // Programs that no machine has any longer are left out; they have neither a count to show nor
    // a page to lead to.
    for (std::uint32_t id = 0; id < fleet->holders.size(); ++id)
        if (fleet->holders[id])
            held.push_back(id);
    table.rowAt = [this, fleet, order = Held(held, fleet->rank)](size_t i, std::vector<page::Cell>* row) {
        if (i >= order.size())
            return false;
        std::uint32_t id = order[i];
        *row = {page::Cell(programNames[id], fleet->linked ? std::string(page::kPagesFolder) + "/" + fleet->files[id]
                                                           : std::string()),
                std::to_string(fleet->holders[id])};
        return true;
    };
    return {"プログラム", {}, {}, {table}};
}

page::Page SummaryTable::MachinePage(const Machine& m, const std::shared_ptr<const Fleet>& shared) const
{
    const Fleet& fleet = *shared;
    const MachineReport r = Report(m);
    page::Page p;
    p.title = "コンピュータ: " + MachineName(r);
    p.home = page::kHomeFromPage;
    p.sections.push_back({"このコンピュータ", {}, {}, {Facts(values::Facts::Identity, r)}});

    page::Section newest{"最新のレポート", {}, {}, {}};
    newest.paragraphs.push_back("調査日時 " + (r.date.empty() ? std::string("不明") : r.date) + "、" + r.source +
                                " の " + std::to_string(r.line) + " 行目から。");
    if (!r.sound())
        newest.paragraphs.push_back("完全なレポートがないので、途中で切れたか疑わしいレポートを示します。");
    for (values::Facts group : {values::Facts::OEM, values::Facts::OS, values::Facts::IE, values::Facts::MemoryAndScreen})
        newest.tables.push_back(Facts(group, r));
    if (r.hasDrives) {
        page::Table drives{"ドライブ情報", {"ドライブ", "合計(MB)", "空き(MB)", "使用"}, {}};
        for (const DriveSpace& d : r.drives) {
            std::uint64_t total = Figure(d.totalMB), free = Figure(d.freeMB);
            page::Cell use(total ? "使用 " + Percent(total - std::min(free, total), total) : std::string());
            use.meter = total > 0;
            use.part = total - std::min(free, total);
            use.whole = total;
            drives.rows.push_back({std::string(1, d.letter) + ":", d.totalMB, d.freeMB, use});
        }
        newest.tables.push_back(drives);
    }
    if (r.hasPrinters) {
        page::Table printers{"プリンタ情報", {"プリンタ", "通常使うプリンタ"}, {}};
        bool marked = false;
        for (const std::string& name : r.printers) {
            bool isDefault = !marked && name == r.defaultPrinter && !r.defaultPrinter.empty();
            marked = marked || isDefault;
            page::Cell cell(name);
            cell.strong = isDefault;
            printers.rows.push_back({cell, isDefault ? "○" : ""});
        }
        if (r.printerCount > r.printers.size())
            newest.paragraphs.push_back("プリンタ " + std::to_string(r.printerCount) + " 台のうち、最初の " +
                                        std::to_string(r.printers.size()) + " 台を示します。");
        newest.tables.push_back(printers);
    }
    if (r.hasDialUp) {
        page::Table dialUps{"ダイアルアップネットワーク情報", {"接続"}, {}};
        for (const std::string& name : r.dialUps)
            dialUps.rows.push_back({name});
        newest.tables.push_back(dialUps);
    }
    if (r.hasPrograms) {
        page::Table programs{"アプリケーションの追加と削除情報", {"プログラム名", "コンピュータ数"}, {}, {}};
        programs.rowAt = [this, shared, order = Held(Programs(m).copy(), fleet.rank)](size_t i, std::vector<page::Cell>* row) {
            if (i >= order.size())
                return false;
            std::uint32_t id = order[i];
            *row = {page::Cell(programNames[id], ToPage(shared->files[id])), std::to_string(shared->holders[id])};
            return true;
        };
        newest.tables.push_back(programs);
    }
    newest.tables.erase(std::remove_if(newest.tables.begin(), newest.tables.end(),
                                       [](const page::Table& t) { return t.header.empty() && t.rows.empty() && !t.rowAt; }),
                        newest.tables.end());
    p.sections.push_back(newest);

    page::Section past{"履歴", {}, {}, {}};
    if (r.identitySource != IdentitySource::None) {
        std::string key = IdentityKey(r);
        page::Table reports{"レポート", {"調査日時", "レポートファイル", "行"}, {}};
        for (const history::ReportAt& at : history.ReportsOf(key))
            reports.rows.push_back({history::DateText(at.dateKey), at.source, std::to_string(at.line)});
        page::Table changes{"前回からの変更", {}, {}};
        history.WriteChangesOf(
            key,
            [&](const history::History::Row& row) {
                if (changes.header.empty()) {
                    changes.header.assign(row.begin() + 1, row.end());
                    return true;
                }
                std::vector<page::Cell> cells(row.begin() + 1, row.end());
                // An added or removed program leads to its page, while one is made for it.
                for (size_t i = 3; i < cells.size(); ++i) {
                    auto id = programIds.find(cells[i].text);
                    if (!cells[i].text.empty() && id != programIds.end() && fleet.holders[id->second] &&
                        (row[3] == history::kProgramAdded || row[3] == history::kProgramRemoved))
                        cells[i].link = ToPage(fleet.files[id->second]);
                }
                changes.rows.push_back(std::move(cells));
                return true;
            },
            [this](std::uint32_t id) -> const std::string& { return programNames[id]; });
        past.tables = {reports, changes};
    } else {
        past.paragraphs.push_back("何のコンピュータか分からないレポートなので、履歴はありません。");
    }
    p.sections.push_back(past);

    page::Table unusual{"ほかのコンピュータと比べて", {"項目", "内容"}, {}};
    for (Finding& f : Unusual(m, r, fleet))
        unusual.rows.push_back({f.what, f.detail});
    p.sections.push_back({"気になる点", {}, {}, {unusual}});
    return p;
}

// Everything MachinePage shows comes from the machine's row, its history,
// the figures of its programs and what Unusual finds: all of it is taken
// here, so that the same digest means the same page.
void SummaryTable::DigestOf(size_t row, const Fleet& fleet, Digest& digest) const
{
    const Machine& m = *RowOrder()[row];
    digest.Text("machine").Number(m.dateKey).Number(m.line).Number(m.printerCount);
    digest.Number(m.identitySource).Number(m.flags);
    for (std::uint32_t text : m.texts)
        digest.Text(text == kNone ? std::string_view("\x01none") : std::string_view(pools().strings[text]));
    for (values::Id list : {values::Id::Printers, values::Id::DialUps}) {
        Span texts = List(m, list);
        digest.Number(texts.size());
        for (std::uint32_t id : texts)
            digest.Text(pools().strings[id]);
    }
    std::vector<DriveSpace> drives = Drives(m);
    digest.Number(drives.size());
    for (const DriveSpace& d : drives)
        digest.Number(static_cast<unsigned char>(d.letter)).Text(d.totalMB).Text(d.freeMB);
    Span programs = Programs(m);
    digest.Number(programs.size());
    for (std::uint32_t id : programs)
        digest.Number(fleet.shown[id]);
    const MachineReport r = Report(m);
    if (r.identitySource != IdentitySource::None)
        history.DigestOf(IdentityKey(r), digest, [&](std::uint32_t id) { digest.Number(fleet.shown[id]); });
    const std::vector<Finding>& unusual = FindingsOf(row, r);
    digest.Number(unusual.size());
    for (const Finding& f : unusual)
        digest.Text(f.what).Text(f.detail.text).Text(f.detail.link);
}

bool SummaryTable::WritePages(const PageSink& sink, int quietDays, const page::Naming& naming,
                              const PageWanted& wanted, const SipHash::Key& key) const
{
    Fleet whole = FleetFor(quietDays, naming);
    // What a page shows of a program, wherever it names it: its name, how
    // many machines have it and its page.
    if (wanted) {
        whole.shown.resize(programNames.size());
        for (std::uint32_t id = 0; id < programNames.size(); ++id)
            whole.shown[id] = Digest(key).Text(programNames[id]).Number(whole.holders[id]).Text(whole.files[id]).Value();
    }
    auto shared = std::make_shared<const Fleet>(std::move(whole));
    timing::Mark("fleet");
    const Fleet& fleet = *shared;
    // Who has each program, gathered while the machines' pages are made:
    // the machine's place in the row order, with a date and whether it
    // is the date of a removal.
    struct Holding {
        std::uint32_t program, machine;  // machine: its row; kRemoved set for a removal
        std::uint64_t date;              // first seen (0: from the first report; kUnknown: no history)
    };
    const std::uint32_t kRemoved = 0x80000000u;
    const std::uint64_t kUnknown = ~0ull;
    std::deque<Holding> holdings;  // a machine's programs each: in blocks
    const std::vector<const Machine*>& rows = RowOrder();
    // What a program's page shows of each machine that has or had it, by
    // row.  The machines' digests are taken here on this thread alone: the
    // strings made on the way would have threads wait for the heap.
    std::vector<std::uint64_t> shown(wanted ? rows.size() : 0);
    for (std::uint32_t row = 0; row < rows.size(); ++row) {
        const Machine& m = *rows[row];
        const MachineReport named = Named(m);
        Span programs = Programs(m);
        std::vector<history::ProgramSpan> spans;
        if (named.identitySource != IdentitySource::None)
            spans = history.ProgramsOf(IdentityKey(named));
        auto span = spans.begin();
        for (std::uint32_t id : programs) {
            while (span != spans.end() && span->program < id)
                ++span;
            bool known = span != spans.end() && span->program == id;
            holdings.push_back({id, row, known ? span->since : kUnknown});
        }
        for (const history::ProgramSpan& s : spans)
            if (s.removed && !std::binary_search(programs.begin(), programs.end(), s.program))
                holdings.push_back({s.program, row | kRemoved, s.removed});
        std::string file = page::MachineFile(named, fleet.naming);
        if (wanted) {
            shown[row] = Digest(key)
                             .Text(MachineName(named))
                             .Text(file)
                             .Text(WindowsName(named.osKind, named.version))
                             .Value();
            Digest digest(key);
            DigestOf(row, fleet, digest);
            if (!wanted(file, std::string(), digest.Value()))
                continue;
        }
        SitePage site{file, MachinePage(m, shared), std::string()};
        if (!sink(site))
            return false;
    }
    timing::Mark("machine-pages");
    // By program, each program's in row order: placed by counts, as they
    // came in row order.
    {
        std::vector<size_t> place(programNames.size() + 1, 0);
        for (const Holding& h : holdings)
            ++place[h.program + 1];
        for (size_t id = 1; id < place.size(); ++id)
            place[id] += place[id - 1];
        std::deque<Holding> sorted(holdings.size());
        for (const Holding& h : holdings)
            sorted[place[h.program]++] = h;
        holdings.swap(sorted);
    }

    // Each program's holdings, and what its page shows.
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t at = 0, end = 0; at < holdings.size(); at = end) {
        while (end < holdings.size() && holdings[end].program == holdings[at].program)
            ++end;
        spans.emplace_back(at, end);
    }
    // Those of the programs' pages on a few threads: they only read.
    std::vector<std::uint64_t> programDigests(wanted ? spans.size() : 0);
    if (wanted)
        ParallelFor(spans.size(), [&](size_t i) {
            std::uint32_t id = holdings[spans[i].first].program;
            Digest digest(key);
            digest.Text("program").Text(programNames[id]).Number(fleet.holders[id]);
            for (size_t h = spans[i].first; h < spans[i].second; ++h)
                digest.Number(shown[holdings[h].machine & ~kRemoved])
                    .Number((holdings[h].machine & kRemoved) != 0)
                    .Number(holdings[h].date);
            programDigests[i] = digest.Value();
        });
    for (size_t span = 0; span < spans.size(); ++span) {
        size_t at = spans[span].first, end = spans[span].second;
        std::uint32_t id = holdings[at].program;
        const std::string& name = programNames[id];
        bool make = fleet.holders[id] != 0;
        if (make && wanted)
            make = wanted(fleet.files[id], name, programDigests[span]);
        if (make) {
            SitePage site{fleet.files[id], {}, name};
            site.page.title = "プログラム: " + name;
            site.page.home = page::kHomeFromPage;
            site.page.figures = {{"コンピュータ", page::Grouped(fleet.holders[id]), "台"}};
            page::Table having{"インストールされているコンピュータ", {"コンピュータ", "Windows", "最初に現れた調査日時"}, {}};
            page::Table removed{"削除されたコンピュータ", {"コンピュータ", "削除された調査日時"}, {}};
            for (size_t i = at; i < end; ++i) {
                const Holding& h = holdings[i];
                const MachineReport r = Named(*rows[h.machine & ~kRemoved]);
                page::Cell machine(MachineName(r), ToPage(page::MachineFile(r, fleet.naming)));
                if (h.machine & kRemoved)
                    removed.rows.push_back({machine, history::DateText(h.date)});
                else
                    having.rows.push_back({machine, WindowsName(r.osKind, r.version),
                                           h.date == kUnknown ? std::string()
                                           : h.date == 0      ? std::string(kFromFirst)
                                                              : history::DateText(h.date)});
            }
            site.page.sections = {{"コンピュータ", {}, {}, {having, removed}}};
            // The licences' section of the program is added by the sink (site.program).
            if (!sink(site))
                return false;
        }
    }
    return true;
}

}  // namespace zkrsum
