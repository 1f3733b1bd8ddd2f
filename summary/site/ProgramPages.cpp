// The pages of pages/: every machine's (MachinePage.cpp), then a page per
// program that a machine has: where it is and since when, where it was
// removed, and the licences that count it.
#include <algorithm>
#include <deque>

#include "core/Parallel.h"
#include "core/Text.h"
#include "core/Timing.h"
#include "report/Versions.h"
#include "site/PageTexts.h"
#include "site/Site.h"
#include "store/Licences.h"

namespace zkrsum {

namespace site {

namespace {

using Rows = std::vector<std::vector<page::Cell>>;

}  // namespace

// A program's page gets the licences that count it, when there is a list.
SitePage Site::ProgramPage(std::uint32_t id, Rows having, Rows removed) const
{
    const std::string& name = store.ProgramName(id);
    SitePage site{files[id], {}, name};
    site.page.title = text::Format(txt::kProgramTitle, name.c_str());
    site.page.home = page::kHomeFromPage;
    site.page.figures = {{txt::kMachinesHeading, text::Grouped(fleet.holders[id]), txt::kMachinesUnit}};
    const char* machine = values::RowOf(values::Id::Identity).name;
    page::Table havingTable{txt::kHaving, {machine, values::RowOf(values::Id::Windows).name, txt::kFirstSeen}, {}};
    page::Table removedTable{txt::kRemovedFrom, {machine, txt::kRemovedAt}, {}};
    havingTable.rows = std::move(having);
    removedTable.rows = std::move(removed);
    site.page.sections = {{txt::kMachinesHeading, {}, {}, {havingTable, removedTable}}};
    if (const licences::Check* check = store.licenceCheck()) {
        page::Table licences = ProgramLicences(*check, name);
        if (!licences.rows.empty())
            site.page.sections.push_back({txt::kLicenceHeading, {}, {}, {licences}});
    }
    return site;
}

void Site::DigestLicences(const std::string& program, Digest& digest) const
{
    const licences::Check* check = store.licenceCheck();
    if (!check)
        return;
    page::Table rows = ProgramLicences(*check, program);
    digest.Number(rows.rows.size());
    for (const auto& row : rows.rows) {
        digest.Number(row.size());
        for (const page::Cell& cell : row)
            digest.Text(cell.text).Text(cell.link);
    }
}

bool Site::WritePages(const PageSink& sink, const PageWanted& wanted, const SipHash::Key& key) const
{
    // What a page shows of a program, wherever it names it: its name, how
    // many machines have it and its page.
    if (wanted) {
        shown.resize(store.programCount());
        for (std::uint32_t id = 0; id < store.programCount(); ++id)
            shown[id] = Digest(key).Text(store.ProgramName(id)).Number(fleet.holders[id]).Text(files[id]).Value();
    }
    timing::Mark("fleet");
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
    const size_t rows = store.rowCount();
    // What a program's page shows of each machine that has or had it, by
    // row.  The machines' digests are taken here on this thread alone: the
    // strings made on the way would have threads wait for the heap.
    std::vector<std::uint64_t> machineShown(wanted ? rows : 0);
    for (std::uint32_t row = 0; row < rows; ++row) {
        const MachineReport named = store.NamedAt(row);
        Span programs = store.ProgramsAt(row);
        std::vector<history::ProgramSpan> spans;
        if (named.identitySource != IdentitySource::None)
            spans = store.changes().ProgramsOf(IdentityKey(named));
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
        std::string file = page::MachineFile(named, naming);
        if (wanted) {
            machineShown[row] = Digest(key)
                                    .Text(MachineName(named))
                                    .Text(file)
                                    .Text(WindowsName(named.osKind, named.version))
                                    .Value();
            Digest digest(key);
            DigestOf(row, digest);
            if (!wanted(file, digest.Value()))
                continue;
        }
        SitePage site{file, MachinePage(row), std::string()};
        if (!sink(site))
            return false;
    }
    timing::Mark("machine-pages");
    // By program, each program's in row order: placed by counts, as they
    // came in row order.
    {
        std::vector<size_t> place(store.programCount() + 1, 0);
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
            digest.Text("program").Text(store.ProgramName(id)).Number(fleet.holders[id]);
            for (size_t h = spans[i].first; h < spans[i].second; ++h)
                digest.Number(machineShown[holdings[h].machine & ~kRemoved])
                    .Number((holdings[h].machine & kRemoved) != 0)
                    .Number(holdings[h].date);
            DigestLicences(store.ProgramName(id), digest);
            programDigests[i] = digest.Value();
        });
    for (size_t span = 0; span < spans.size(); ++span) {
        size_t at = spans[span].first, end = spans[span].second;
        std::uint32_t id = holdings[at].program;
        bool make = fleet.holders[id] != 0;
        if (make && wanted)
            make = wanted(files[id], programDigests[span]);
        if (!make)
            continue;
        Rows having, removed;
        for (size_t i = at; i < end; ++i) {
            const Holding& h = holdings[i];
            const MachineReport r = store.NamedAt(h.machine & ~kRemoved);
            page::Cell machine(MachineName(r), ToPage(page::MachineFile(r, naming)));
            if (h.machine & kRemoved)
                removed.push_back({machine, history::DateText(h.date)});
            else
                having.push_back({machine, WindowsName(r.osKind, r.version),
                                  h.date == kUnknown ? std::string()
                                  : h.date == 0      ? std::string(txt::kFromFirst)
                                                     : history::DateText(h.date)});
        }
        SitePage site = ProgramPage(id, std::move(having), std::move(removed));
        if (!sink(site))
            return false;
    }
    return true;
}

}  // namespace site

}  // namespace zkrsum
