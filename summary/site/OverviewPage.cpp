// summary.html: counts of the machines in bands, the programs on most
// machines, the history's lists, and the lists of every machine and
// program, which lead to their pages.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "core/Text.h"
#include "report/ReportValues.h"
#include "report/Versions.h"
#include "site/PageTexts.h"
#include "site/Site.h"
#include "store/Licences.h"

namespace zkrsum {

namespace site {

namespace {

using txt::Band;
using values::Id;
using values::RowOf;

// A machine's figure counted in its band, when it is a figure.
template <size_t N>
void CountIn(const Band (&bands)[N], const std::string& figure, std::vector<std::uint64_t>* counts)
{
    counts->resize(N);
    if (!text::AllDigits(figure))
        return;
    unsigned long long value = std::strtoull(figure.c_str(), nullptr, 10);
    for (size_t i = 0; i < N; ++i)
        if (value >= bands[i].from && value < bands[i].to)
            ++(*counts)[i];
}

// Counts in the bands, from the first band that holds a machine to the
// last, so that the chart shows no empty ends but every gap between.
template <size_t N>
page::Chart BandChart(const char* title, const Band (&bands)[N], std::vector<std::uint64_t> counts)
{
    counts.resize(N);
    page::Chart chart{title, {}};
    size_t first = 0, last = N;
    while (first < N && counts[first] == 0)
        ++first;
    while (last > first && counts[last - 1] == 0)
        --last;
    for (size_t i = first; i < last; ++i)
        chart.bars.push_back({bands[i].label, counts[i]});
    return chart;
}

// The most frequent names first; of equal counts, in name order.  The
// counts are the machines' of each name (an empty name is none).
page::Chart CountChart(const char* title, const std::map<std::string, std::uint64_t>& counts)
{
    page::Chart chart{title, {}};
    for (const auto& c : counts)
        if (!c.first.empty())
            chart.bars.push_back({c.first, c.second});
    std::stable_sort(chart.bars.begin(), chart.bars.end(),
                     [](const page::Bar& a, const page::Bar& b) { return a.count > b.count; });
    return chart;
}

// The machines of each maker, and of each maker's model: of the machines
// whose reports give their firmware (none: no chart).  The models' chart
// shows the most common and counts the rest in one bar.
std::vector<page::Chart> MakerCharts(const std::map<std::string, std::uint64_t>& makers,
                                     const std::map<std::string, std::uint64_t>& models)
{
    if (makers.empty())
        return {};
    const size_t kMostModels = 20;
    page::Chart byModel = CountChart(txt::kMakerModelChart, models);
    if (byModel.bars.size() > kMostModels) {
        std::uint64_t rest = 0;
        for (size_t i = kMostModels; i < byModel.bars.size(); ++i)
            rest += byModel.bars[i].count;
        unsigned long others = static_cast<unsigned long>(byModel.bars.size() - kMostModels);
        byModel.bars.resize(kMostModels);
        byModel.bars.push_back({text::Format(txt::kOtherModels, others), rest});
    }
    return {CountChart(txt::kMakerChart, makers), byModel};
}

// A firmware's text as the chart names it: blanks and what the system
// could not give are unknown.
std::string Known(const std::string* value)
{
    if (!value || value->find_first_not_of(' ') == std::string::npos || *value == values::kUnavailable)
        return txt::kUnknownMaker;
    return Trimmed(*value);
}

std::optional<std::string> Optional(const std::string* value)
{
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

// The date key of the day `days` before the day of key, at midnight.
std::uint64_t DaysBefore(std::uint64_t key, long days)
{
    // From the day number back to the civil date.
    long z = history::DayNumber(key) - days + 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    long d = doy - (153 * mp + 2) / 5 + 1;
    long m = mp < 10 ? mp + 3 : mp - 9;
    long y = yoe + era * 400 + (m <= 2);
    return ((std::uint64_t(y) * 100 + m) * 100 + d) * 1000000;
}

// A machine as the overview's list of machines shows it.
struct ListedMachine {
    const MachineReport& r;
    std::string page;   // its page, or none when no pages are written
    std::string days;   // since its report
    std::string flags;  // what is unusual about it
};

// The overview's list of machines: each column its header and its cell.
const struct ListColumn {
    const char* header;
    page::Cell (*cell)(const ListedMachine&);
} kMachineList[] = {
    {RowOf(Id::Identity).name, [](const ListedMachine& m) { return page::Cell(MachineName(m.r), m.page); }},
    {RowOf(Id::Windows).name, [](const ListedMachine& m) { return page::Cell(WindowsName(m.r.osKind, m.r.version)); }},
    {RowOf(Id::Ie).FactLabel(),
     [](const ListedMachine& m) { return page::Cell(IeRelease(m.r.ieRelease, m.r.ieVersion)); }},
    {txt::kNewestDate, [](const ListedMachine& m) { return page::Cell(m.r.date); }},
    {txt::kDaysSince, [](const ListedMachine& m) { return page::Cell(m.days); }},
    {txt::kNotes, [](const ListedMachine& m) { return page::Cell(m.flags); }},
};

}  // namespace

page::Chart Site::ProgramChart() const
{
    const std::vector<unsigned>& holders = fleet.holders;
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = 0; id < holders.size(); ++id)
        if (holders[id])
            ids.push_back(id);
    std::sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) {
        return holders[a] != holders[b] ? holders[a] > holders[b] : store.ProgramName(a) < store.ProgramName(b);
    });
    if (ids.size() > 20)
        ids.resize(20);
    page::Chart chart{txt::kProgramChart, {}};
    for (std::uint32_t id : ids)
        chart.bars.push_back({store.ProgramName(id), holders[id]});
    return chart;
}

page::Section Site::MachinesSection() const
{
    page::Table table{txt::kMachineList, {}, {}, {}};
    for (const ListColumn& column : kMachineList)
        table.header.push_back(column.header);
    table.rowAt = [site = shared_from_this()](size_t i, std::vector<page::Cell>* row) {
        if (i >= site->store.rowCount())
            return false;
        const MachineReport r = site->store.ReportAt(i);
        std::string flags;
        for (const Finding& f : site->FindingsOf(i, r))
            if (flags.find(f.what) == std::string::npos)
                flags += (flags.empty() ? "" : "、") + f.what;
        std::string linked = site->linked
                                 ? std::string(output::kPagesFolder) + "/" + page::MachineFile(r, site->naming)
                                 : std::string();
        const ListedMachine listed{r, linked, site->store.DaysSince(r), flags};
        row->clear();
        for (const ListColumn& column : kMachineList)
            row->push_back(column.cell(listed));
        return true;
    };
    return {txt::kMachinesHeading, {}, {}, {table}};
}

page::Section Site::ProgramsSection() const
{
    std::vector<std::uint32_t> order;
    for (std::uint32_t id = 0; id < fleet.holders.size(); ++id)
        if (fleet.holders[id])
            order.push_back(id);
    order = store.InNameOrder(std::move(order));
    page::Table table{txt::kProgramList, {RowOf(Id::Programs).name, txt::kMachineCount}, {}, {}};
    table.rowAt = [site = shared_from_this(), order = std::move(order)](size_t i, std::vector<page::Cell>* row) {
        if (i >= order.size())
            return false;
        std::uint32_t id = order[i];
        *row = {page::Cell(site->store.ProgramName(id),
                           site->linked ? std::string(output::kPagesFolder) + "/" + site->files[id] : std::string()),
                std::to_string(site->fleet.holders[id])};
        return true;
    };
    return {txt::kProgramsHeading, {}, {}, {table}};
}

page::Page Site::Overview(const std::string& title) const
{
    using text::Format;
    page::Page page;
    page.title = title;
    const size_t rows = store.rowCount();
    std::uint64_t newest = 0;
    // Counted as the machines are met: a fleet's figures are never listed.
    std::map<std::string, std::uint64_t> windows, ies;
    std::vector<std::uint64_t> memory, freeC;
    std::map<std::string, std::uint64_t> makers, models;
    for (size_t row = 0; row < rows; ++row)
        if (!store.DatedAhead(store.DateKeyAt(row)))  // a wrong clock's date is no one's newest
            newest = std::max(newest, store.DateKeyAt(row));
    page.figures = {{txt::kMachinesHeading, text::Grouped(rows), txt::kMachinesUnit},
                    {txt::kReports, text::Grouped(store.changes().reportCount()), txt::kReportsUnit},
                    {txt::kNewestReport, newest ? history::DateText(newest) : std::string(txt::kNoReport), ""}};
    std::vector<std::uint64_t> days(3, 0);
    const int recentDays = std::min(7, quietDays);
    static const std::string none;
    for (size_t row = 0; row < rows; ++row) {
        ++windows[WindowsName(Optional(store.ValueAt(row, Id::OsKind)), Optional(store.ValueAt(row, Id::Version)))];
        std::string ie = IeRelease(Optional(store.ValueAt(row, Id::IeRelease)), Optional(store.ValueAt(row, Id::IeVersion)));
        if (!ie.empty())
            ++ies[ie];  // the release, not each build of it
        const std::string* memoryMB = store.ValueAt(row, Id::Memory);
        CountIn(txt::kMemoryBands, memoryMB ? *memoryMB : none, &memory);
        for (const DriveSpace& d : store.DrivesAt(row))
            if (d.letter == 'C')
                CountIn(txt::kFreeBands, d.freeMB, &freeC);
        if (store.ValueAt(row, Id::FirmwareSource)) {
            std::string maker = Known(store.ValueAt(row, Id::SystemMaker));
            std::string model = Known(store.ValueAt(row, Id::SystemProduct));
            ++makers[maker];
            // Neither known: one unknown, not twice.
            ++models[maker == txt::kUnknownMaker && model == txt::kUnknownMaker
                         ? maker
                         : Format(txt::kMakerModel, maker.c_str(), model.c_str())];
        }
        if (std::uint64_t dateKey = store.DateKeyAt(row)) {
            long age = store.DaysAgo(dateKey);
            ++days[age < recentDays ? 0 : age < quietDays ? 1 : 2];
        }
    }
    page::Section charts{txt::kCharts, {}, {}, {}};
    charts.charts = {CountChart(RowOf(Id::Windows).name, windows),
                     CountChart(txt::kIeChart, ies),
                     BandChart(txt::kMemoryChart, txt::kMemoryBands, memory),
                     BandChart(txt::kFreeChart, txt::kFreeBands, freeC),
                     {txt::kDaysChart,
                      {{Format(txt::kRecentDays, recentDays), days[0]},
                       {Format(txt::kLaterDays, recentDays, quietDays - 1), days[1]},
                       {Format(txt::kQuietDays, quietDays), days[2]}}},
                     ProgramChart()};
    if (recentDays == quietDays)
        charts.charts[4].bars.erase(charts.charts[4].bars.begin() + 1);
    for (page::Chart& chart : MakerCharts(makers, models))
        charts.charts.push_back(std::move(chart));

    // The quiet rule counts from the newest report, as its caption says;
    // every count of days, from today.
    page::Table quietTable{
        Format(txt::kQuietCaption, quietDays), {RowOf(Id::Identity).name, txt::kNewestSurvey, txt::kDaysSince}, {}};
    for (const history::QuietMachine& q : store.Quiet(quietDays))
        quietTable.rows.push_back({q.computer, history::DateText(q.newest), std::to_string(q.days)});
    page::Table shared{txt::kSharedNames, {RowOf(Id::Identity).name, RowOf(Id::Adapters).name}, {}};
    for (const auto& name : store.changes().SharedNames())
        shared.rows.push_back({name.first, name.second});
    page::Table changes{txt::kRecentChanges, {}, {}};
    bool first = true;
    store.changes().WriteChanges(
        [&](const history::History::Row& row) {
            if (first)
                changes.header = row;
            else
                changes.rows.emplace_back(row.begin(), row.end());
            first = false;
            return true;
        },
        [this](std::uint32_t id) -> const std::string& { return store.ProgramName(id); },
        newest ? DaysBefore(newest, 30) : 0);
    page::Section tables{txt::kTables, {}, {}, {quietTable, shared, changes}};
    // The licences first, when the administrator keeps a list of them.
    if (const licences::Check* check = store.licenceCheck())
        tables.tables.insert(tables.tables.begin(), OverviewLicences(*check));
    page.sections = {charts, tables, MachinesSection(), ProgramsSection()};
    return page;
}

}  // namespace site

}  // namespace zkrsum
