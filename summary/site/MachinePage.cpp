// A machine's page: who it is, its newest sound report section by section
// (the values' facts, then its drives, printers, dial-ups and programs),
// a section for each of the machine's parts its report gives, its
// history, and what is unusual about it against the fleet.
#include <algorithm>
#include <cstdlib>

#include "core/Text.h"
#include "report/ReportValues.h"
#include "site/PageTexts.h"
#include "site/Site.h"

namespace zkrsum {

namespace site {

namespace {

using text::Format;
using values::Id;
using values::RowOf;

// The facts of a group: each value of the group that the report holds, by
// its label.
page::Table Facts(values::Facts group, const MachineReport& r)
{
    // A group with no entry here, such as None, would leave the caption empty, and Caption then
    // writes no caption element. The order of the entries has no effect, since they are looked up
    // by group.
    static const struct {
        values::Facts group;
        std::string caption;
    } kGroups[] = {
        {values::Facts::Identity, txt::kIdentityFacts},
        {values::Facts::OEM, values::Heading(values::Section::OEM)},
        {values::Facts::OS, values::Title(RowOf(Id::OsKind))},
        {values::Facts::IE, values::Title(RowOf(Id::IeRelease))},
        {values::Facts::MemoryAndScreen, txt::kMemoryAndScreen},
        {values::Facts::Firmware, values::Heading(values::Section::Firmware)},
        {values::Facts::Processor, values::Heading(values::Section::Processor)},
        {values::Facts::Modules, txt::kModuleTotals},
        {values::Facts::Disks, txt::kDiskTotals},
    };
    page::Table table;
    for (const auto& g : kGroups)
        if (g.group == group)
            table.caption = g.caption;
    // The rows come in the order FactsOf gives them. The program count is handed over beside the
    // report, so that a value can be worked out from it as well as read from the report.
    for (const values::Row* row : values::FactsOf(group)) {
        values::Value v = values::ShownOf(*row, {r, r.programs.size()});
        // A value the report lacks gives no row. One that is there but empty still gets its row,
        // with a blank cell, unless its row is flagged factWhenNotEmpty.
        if (v && !(row->factWhenNotEmpty && v->empty()))
            table.rows.push_back({row->FactLabel(), *v});
    }
    return table;
}

// The machine's parts, a section of the page each as the report has it:
// its facts, then each of its lists as a table, an entry a row.
void AddParts(const MachineReport& r, std::vector<page::Section>* sections)
{
    // The order here is the order of the sections on the page. A part with Facts::None has no
    // facts table and consists of its lists alone.
    static const struct {
        values::Section section;
        values::Facts facts;
    } kParts[] = {
        {values::Section::Firmware, values::Facts::Firmware}, {values::Section::Processor, values::Facts::Processor},
        {values::Section::Modules, values::Facts::Modules},   {values::Section::Disks, values::Facts::Disks},
        {values::Section::Monitors, values::Facts::None},     {values::Section::NetAdapters, values::Facts::None},
    };
    for (const auto& part : kParts) {
        page::Section section{values::Heading(part.section), {}, {}, {}};
        if (part.facts != values::Facts::None) {
            page::Table facts = Facts(part.facts, r);
            // An empty facts table must be dropped here: MachinePage's sweep of empty tables
            // covers the newest report's section, not these.
            if (!facts.rows.empty())
                section.tables.push_back(std::move(facts));
        }
        // The whole of kEntryLists is gone through for each part and the lists of its section
        // picked out, so a part may have several lists, shown in kEntryLists' order.
        for (const values::EntryList& list : values::kEntryLists) {
            const values::Row& row = RowOf(list.list);
            // The count tells whether the report has the list at all. Without a count the list is
            // passed over in silence; with a count but no entries the page says that there are
            // none.
            const std::optional<std::string>& count = r.*RowOf(list.count).optional;
            if (row.section != part.section || !count)
                continue;
            const std::vector<std::string>& entries = r.*row.texts;
            const char* title = values::TableTitle(row);
            if (entries.empty()) {
                section.paragraphs.push_back(Format(txt::kNoEntries, title));
                continue;
            }
            if (values::Unavailable(entries)) {
                section.paragraphs.push_back(Format(txt::kEntriesUnavailable, title));
                continue;
            }
            // The count can exceed the entries kept: a count of 120 with 50 entries adds a
            // sentence giving 120 and 50 above the table. A count that is not a number reads as 0
            // and adds nothing.
            unsigned long all = std::strtoul(count->c_str(), nullptr, 10);
            if (all > entries.size())
                section.paragraphs.push_back(
                    Format(txt::kFirstEntries, title, all, static_cast<unsigned long>(entries.size())));
            // The header has partCount + 1 columns, the list's own name first. EntryParts has to
            // give its cells in the same order, as nothing here matches them by name.
            page::Table table{title, {row.name}, {}};
            for (size_t p = 0; p < list.partCount; ++p)
                table.header.push_back(std::string(values::Named(list.parts[p])));
            for (const std::string& entry : entries) {
                std::vector<std::string> parts = values::EntryParts(list, entry);
                table.rows.emplace_back(parts.begin(), parts.end());
            }
            section.tables.push_back(std::move(table));
        }
        // A part with neither table nor paragraph is left out, so that no heading stands over
        // nothing.
        if (!section.tables.empty() || !section.paragraphs.empty())
            sections->push_back(std::move(section));
    }
}

}  // namespace

// Builds the page in a fixed order: identity, newest report, parts, history, unusual findings. All
// but the programs' rows is settled before it returns; those are made while Html writes the page.
// Whatever is newly shown here must also enter DigestOf, or a change in it would leave the digest
// as it was.
page::Page Site::MachinePage(size_t row) const
{
    const MachineReport r = store.ReportAt(row);
    page::Page p;
    p.title = Format(txt::kMachineTitle, MachineName(r).c_str());
    p.home = page::kHomeFromPage;
    page::Table identity = Facts(values::Facts::Identity, r);
    // A machine renamed: its names before, oldest first (in the digest by DigestRow).
    std::string former;
    for (const std::string& name : store.FormerNamesAt(row))
        former += (former.empty() ? "" : " ") + name;
    if (!former.empty())
        identity.rows.push_back({txt::kFormerNames, former});
    p.sections.push_back({txt::kThisMachine, {}, {}, {identity}});

    page::Section newest{txt::kNewestReport, {}, {}, {}};
    newest.paragraphs.push_back(
        Format(txt::kReportFrom, (r.date.empty() ? txt::kUnknownDate : r.date.c_str()), r.source.c_str(), r.line));
    if (!r.sound())
        newest.paragraphs.push_back(txt::kNotSound);
    // A group with no facts still adds its table here; the sweep further down takes it out.
    for (values::Facts group : {values::Facts::OEM, values::Facts::OS, values::Facts::IE, values::Facts::MemoryAndScreen})
        newest.tables.push_back(Facts(group, r));
    // The has... flags tell a report without the list from one whose list is empty. An empty list
    // still gets its table, which AppendTable fills with one row saying that nothing is listed.
    if (r.hasDrives) {
        page::Table drives{values::Heading(values::Section::Drives), {RowOf(Id::Drives).name}, {}};
        for (const values::DrivePart& part : values::kDriveParts)
            drives.header.push_back(part.header);
        drives.header.push_back(txt::kUse);
        for (const DriveSpace& d : r.drives) {
            // Free space is capped at the total because the figures are unsigned: 1000 in all with
            // 250 free gives 750 used, while 1200 free gives 0 instead of wrapping to a huge
            // number. A total of 0 gives neither percentage nor meter.
            std::uint64_t total = Figure(d.totalMB), free = Figure(d.freeMB);
            page::Cell use(total ? Format(txt::kUsed, Percent(total - std::min(free, total), total).c_str())
                                 : std::string());
            use.meter = total > 0;
            use.part = total - std::min(free, total);
            use.whole = total;
            drives.rows.push_back({std::string(1, d.letter) + ":", d.totalMB, d.freeMB, use});
        }
        newest.tables.push_back(drives);
    }
    if (r.hasPrinters) {
        page::Table printers{values::Heading(values::Section::Printers),
                             {RowOf(Id::Printers).name, RowOf(Id::DefaultPrinter).name},
                             {}};
        bool marked = false;
        for (const std::string& name : r.printers) {
            // Of several printers with the default's name, the first alone is marked. An empty
            // default matches none, not even a printer with an empty name.
            bool isDefault = !marked && name == r.defaultPrinter && !r.defaultPrinter.empty();
            marked = marked || isDefault;
            page::Cell cell(name);
            cell.strong = isDefault;
            printers.rows.push_back({cell, isDefault ? txt::kDefaultMark : ""});
        }
        // As with the parts' lists, a sentence says so when the report counted more printers than
        // it names.
        if (r.printerCount > r.printers.size())
            newest.paragraphs.push_back(
                Format(txt::kFirstPrinters, r.printerCount, static_cast<unsigned long>(r.printers.size())));
        newest.tables.push_back(printers);
    }
    if (r.hasDialUp) {
        page::Table dialUps{values::Heading(values::Section::DialUp), {txt::kDialUpHeader}, {}};
        for (const std::string& name : r.dialUps)
            dialUps.rows.push_back({name});
        newest.tables.push_back(dialUps);
    }
    if (r.hasPrograms) {
        page::Table programs{values::Heading(values::Section::Programs), {RowOf(Id::Programs).name, txt::kMachineCount},
                             {}, {}};
        // The rows are made after this method has returned, so the closure holds the Site by a
        // shared pointer and owns its list of ids. The Site must therefore itself be owned by a
        // shared_ptr. Page.cpp goes through the rows twice, once to find the columns of figures
        // and once to write them, so the same i must give the same row both times.
        programs.rowAt = [site = shared_from_this(), order = store.InNameOrder(store.ProgramsAt(row).copy())](
                             size_t i, std::vector<page::Cell>* cells) {
            // False ends the table: EachRow asks for rows from 0 upwards until it gets it.
            if (i >= order.size())
                return false;
            // A program's id is also its index in files and in fleet.holders.
            std::uint32_t id = order[i];
            *cells = {page::Cell(site->store.ProgramName(id), ToPage(site->files[id])),
                      std::to_string(site->fleet.holders[id])};
            return true;
        };
        newest.tables.push_back(programs);
    }
    // Facts tables have no header, so one without rows goes. The drives, printers and dial-ups
    // have a header and stay even when empty, and the programs stay by their rowAt, as their rows
    // are not made yet.
    newest.tables.erase(std::remove_if(newest.tables.begin(), newest.tables.end(),
                                       [](const page::Table& t) { return t.header.empty() && t.rows.empty() && !t.rowAt; }),
                        newest.tables.end());
    p.sections.push_back(newest);
    AddParts(r, &p.sections);

    page::Section past{txt::kHistory, {}, {}, {}};
    // The history is looked up by the identity key, so a machine without an identity gets a
    // sentence in place of the two tables.
    if (r.identitySource != IdentitySource::None) {
        std::string key = IdentityKey(r);
        page::Table reports{txt::kReportsTable, {RowOf(Id::Date).name, RowOf(Id::Source).name, RowOf(Id::Line).name}, {}};
        for (const history::ReportAt& at : store.changes().ReportsOf(key))
            reports.rows.push_back({history::DateText(at.dateKey), at.source, std::to_string(at.line)});
        // changes.csv's columns but the machine's own.
        const history::History::Row& header = history::History::ChangesHeader();
        // The first column of the header is dropped, and the five cells below must follow the
        // order of those that remain.
        page::Table changes{txt::kChangesTable, {header.begin() + 1, header.end()}, {}};
        auto name = [this](std::uint32_t id) -> const std::string& { return store.ProgramName(id); };
        for (const history::Change& c : store.changes().ChangesOf(key, name)) {
            // The link below goes by position in this list: 3 is the value before, 4 the value
            // after. An added program is linked at 4, a removed one at 3; reordering the cells
            // would move the link to the wrong one.
            std::vector<page::Cell> cells = {c.before, c.after, c.item, c.was, c.is};
            // An added or removed program leads to its page, while one is made for it.
            if (c.kind != history::Change::Kind::Value)
                cells[c.kind == history::Change::Kind::ProgramAdded ? 4 : 3].link = ProgramLink(c.program);
            changes.rows.push_back(std::move(cells));
        }
        past.tables = {reports, changes};
    } else {
        past.paragraphs.push_back(txt::kNoHistory);
    }
    p.sections.push_back(past);

    // This section is shown even with no findings; the table then has the row saying that nothing
    // is listed.
    page::Table unusual{txt::kUnusualTable, {txt::kUnusualItem, txt::kUnusualDetail}, {}};
    for (const Finding& f : Unusual(row, r))
        unusual.rows.push_back({f.what, f.detail});
    p.sections.push_back({txt::kUnusualHeading, {}, {}, {unusual}});
    return p;
}

// Everything MachinePage shows comes from the machine's row, its history,
// the figures of its programs and what Unusual finds: all of it is taken
// here, so that the same digest means the same page.
void Site::DigestOf(size_t row, Digest& digest) const
{
    // The order of what goes into the digest is part of it: moving a step changes the digest of
    // machines that have not changed.
    store.DigestRow(row, digest);
    Span programs = store.ProgramsAt(row);
    // The count goes in ahead of the items, here and for the findings, so that the end of one list
    // cannot be mistaken for the start of the next.
    digest.Number(programs.size());
    for (std::uint32_t id : programs)
        digest.Number(shown[id]);
    const MachineReport r = store.NamedAt(row);
    // The condition is the one MachinePage uses for its history. Without an identity the page
    // shows a fixed sentence, so there is nothing to take in.
    if (r.identitySource != IdentitySource::None)
        store.changes().DigestOf(IdentityKey(r), digest, [&](std::uint32_t id) { digest.Number(shown[id]); });
    const std::vector<Finding>& unusual = FindingsOf(row, store.ReportAt(row));
    digest.Number(unusual.size());
    // The link counts as well as the words: a finding that reads the same but leads to another
    // page makes a different page.
    for (const Finding& f : unusual)
        digest.Text(f.what).Text(f.detail.text).Text(f.detail.link);
}

}  // namespace site

}  // namespace zkrsum
