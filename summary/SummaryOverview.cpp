// summary.html's content from the table: counts of the machines' rows in
// bands, the programs on most machines, and the history's lists.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "SummaryTable.h"
#include "Text.h"
#include "Versions.h"

namespace zkrsum {

namespace {

// A band of a figure in MB: [from, to), and its label.
struct Band {
    unsigned long long from, to;
    const char* label;
};

const Band kMemoryBands[] = {
    {0, 32, "32MB 未満"},          {32, 64, "32～63MB"},        {64, 128, "64～127MB"},
    {128, 256, "128～255MB"},      {256, 512, "256～511MB"},    {512, 1024, "512MB～1GB 未満"},
    {1024, 2048, "1～2GB 未満"},   {2048, 4096, "2～4GB 未満"}, {4096, 8192, "4～8GB 未満"},
    {8192, ~0ull, "8GB 以上"},
};
const Band kFreeBands[] = {
    {0, 100, "100MB 未満"},         {100, 500, "100～499MB"},          {500, 1024, "500MB～1GB 未満"},
    {1024, 10240, "1～10GB 未満"},  {10240, 102400, "10～100GB 未満"}, {102400, ~0ull, "100GB 以上"},
};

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

std::string Number(long n)
{
    return std::to_string(n);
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

}  // namespace

page::Chart SummaryTable::ProgramChart() const
{
    const std::vector<unsigned>& holders = Holders();
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = 0; id < holders.size(); ++id)
        if (holders[id])
            ids.push_back(id);
    std::sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) {
        return holders[a] != holders[b] ? holders[a] > holders[b] : programNames[a] < programNames[b];
    });
    if (ids.size() > 20)
        ids.resize(20);
    page::Chart chart{"インストール台数の多いプログラム", {}};
    for (std::uint32_t id : ids)
        chart.bars.push_back({programNames[id], holders[id]});
    return chart;
}

page::Page SummaryTable::Overview(const std::string& title, int quietDays, const page::Naming& naming,
                                  bool linkPages) const
{
    page::Page page;
    page.title = title;
    std::uint64_t newest = 0;
    // Counted as the machines are met: a fleet's figures are never listed.
    std::map<std::string, std::uint64_t> windows, ies;
    std::vector<std::uint64_t> memory, freeC;
    for (const Machine& m : machines)
        if (!DatedAhead(m.dateKey))  // a wrong clock's date is no one's newest
            newest = std::max(newest, m.dateKey);
    page.figures = {{"コンピュータ", page::Grouped(machines.size()), "台"},
                    {"レポート", page::Grouped(history.reportCount()), "件"},
                    {"最新のレポート", newest ? history::DateText(newest) : std::string("なし"), ""}};
    std::vector<std::uint64_t> days(3, 0);
    const int recentDays = std::min(7, quietDays);
    for (const Machine& m : machines) {
        ++windows[WindowsName(Optional(m, values::Id::OsKind), Optional(m, values::Id::Version))];
        std::string ie = IeName(Optional(m, values::Id::IeRelease), Optional(m, values::Id::IeVersion));
        if (!ie.empty())
            ++ies["IE " + ie.substr(0, ie.find(" ("))];  // the release, not each build of it
        CountIn(kMemoryBands, Plain(m, values::Id::Memory), &memory);
        for (const DriveSpace& d : Drives(m))
            if (d.letter == 'C')
                CountIn(kFreeBands, d.freeMB, &freeC);
        if (m.dateKey) {
            long age = DaysAgo(m.dateKey);
            ++days[age < recentDays ? 0 : age < quietDays ? 1 : 2];
        }
    }
    char recent[64], later[64], quiet[64];
    std::snprintf(recent, sizeof recent, "%d 日未満", recentDays);
    std::snprintf(later, sizeof later, "%d～%d 日", recentDays, quietDays - 1);
    std::snprintf(quiet, sizeof quiet, "%d 日以上", quietDays);
    page::Section charts{"グラフ", {}, {}, {}};
    charts.charts = {CountChart("Windows", windows),
                   CountChart("IE", ies),
                   BandChart("メモリー", kMemoryBands, memory),
                   BandChart("C: の空き", kFreeBands, freeC),
                   {"最終調査から今日までの日数", {{recent, days[0]}, {later, days[1]}, {quiet, days[2]}}},
                   ProgramChart()};
    if (recentDays == quietDays)
        charts.charts[4].bars.erase(charts.charts[4].bars.begin() + 1);

    // The quiet rule counts from the newest report, as its caption says;
    // every count of days, from today.
    page::Table quietTable{
        "最新のレポートより " + std::to_string(quietDays) + " 日以上前からレポートのないコンピュータ",
        {"コンピュータ", "最新の調査日時", "最終調査からの日数"},
        {}};
    for (const history::QuietMachine& q : Quiet(quietDays))
        quietTable.rows.push_back({q.computer, history::DateText(q.newest), Number(q.days)});
    page::Table shared{"名前の重複の疑い", {"コンピュータ", "アダプタアドレス"}, {}};
    for (const auto& name : history.SharedNames())
        shared.rows.push_back({name.first, name.second});
    page::Table changes{"最新のレポートまでの 30 日間の変更", {}, {}};
    bool first = true;
    history.WriteChanges(
        [&](const history::History::Row& row) {
            if (first)
                changes.header = row;
            else
                changes.rows.emplace_back(row.begin(), row.end());
            first = false;
            return true;
        },
        [this](std::uint32_t id) -> const std::string& { return programNames[id]; },
        newest ? DaysBefore(newest, 30) : 0);
    auto fleet = std::make_shared<Fleet>(FleetFor(quietDays, naming));
    fleet->linked = linkPages;
    page::Section tables{"表", {}, {}, {quietTable, shared, changes}};
    // The licences first, when the administrator keeps a list of them.
    if (hasLicences)
        tables.tables.insert(tables.tables.begin(), licences::OverviewTable(licenceLines));
    page.sections = {charts, tables, MachinesSection(fleet), ProgramsSection(fleet)};
    return page;
}

}  // namespace zkrsum
