// What is unusual about a machine against its fleet: a report cut or
// doubtful, a clock ahead, programs most machines have and it lacks or
// that almost none has, an old Windows or IE, a full drive C:, a long
// quiet, a name two machines seem to share.
#include <algorithm>
#include <cstdio>

#include "core/Text.h"
#include "report/ReportValues.h"
#include "report/Versions.h"
#include "site/PageTexts.h"
#include "site/Site.h"

namespace zkrsum {

namespace site {

namespace {

// How a program is rare, in per cent of the machines that list programs;
// a rare program is on no more than kRareMost machines too.
const unsigned kRarePercent = 2, kRareMost = 3;
const unsigned kLowFreePercent = 10;  // of drive C:

}  // namespace

const std::vector<Site::Finding>& Site::FindingsOf(size_t row, const MachineReport& r) const
{
    if (!found[row]) {
        findings[row] = Unusual(row, r);
        found[row] = 1;
    }
    return findings[row];
}

std::vector<Site::Finding> Site::Unusual(size_t row, const MachineReport& r) const
{
    using text::Format;
    std::vector<Finding> found;
    Span programs = store.ProgramsAt(row);
    // A program's name leads to its page, which the program has while a machine has it.
    auto program = [&](std::uint32_t id, const std::string& note) {
        return page::Cell(store.ProgramName(id) + note, ProgramLink(id));
    };
    if (!r.sound())
        found.push_back({txt::kNoSoundReport, txt::kNoSoundReportDetail});
    if (store.DatedAhead(r.dateKey))
        found.push_back({txt::kDatedAhead, Format(txt::kDatedAheadDetail, r.date.c_str())});
    if (r.hasPrograms) {
        for (std::uint32_t id : fleet.common) {
            if (std::binary_search(programs.begin(), programs.end(), id))
                continue;
            found.push_back({txt::kLacksCommon, program(id, Format(txt::kLacksCommonNote,
                                                                   static_cast<unsigned>(fleet.listing),
                                                                   fleet.holders[id]))});
        }
        for (std::uint32_t id : programs) {
            unsigned n = fleet.holders[id];
            if (n <= kRareMost && n * 100 <= kRarePercent * fleet.listing)
                found.push_back(
                    {txt::kRare, program(id, Format(txt::kRareNote, static_cast<unsigned>(fleet.listing), n))});
        }
    }
    std::string windows = WindowsName(r.osKind, r.version);
    Version version = VersionOf(r.version);
    if (!version.empty() && windows != fleet.windows && version < fleet.windowsLeast)
        found.push_back({txt::kOldWindows, Format(txt::kMostCommon, windows.c_str(), fleet.windows.c_str())});
    std::string ie = IeRelease(r.ieRelease, r.ieVersion);
    Version ieVersion = VersionOf(r.ieVersion);
    if (!ieVersion.empty() && ie != fleet.ie && ieVersion < fleet.ieLeast)
        found.push_back({txt::kOldIe, Format(txt::kMostCommon, ie.c_str(), fleet.ie.c_str())});
    for (const DriveSpace& d : r.drives) {
        std::uint64_t total = Figure(d.totalMB), free = Figure(d.freeMB);
        if (d.letter == 'C' && total && !d.freeMB.empty() && free * 100 < kLowFreePercent * total)
            found.push_back({txt::kLowFree, Format(txt::kLowFreeDetail, text::Grouped(free).c_str(),
                                                   text::Grouped(total).c_str(), Percent(free, total).c_str())});
    }
    if (r.dateKey && fleet.newest &&
        history::DayNumber(fleet.newest) - history::DayNumber(r.dateKey) >= quietDays)
        found.push_back({Format(txt::kQuiet, quietDays),
                         Format(txt::kQuietDetail, r.date.c_str(),
                                history::DayNumber(fleet.newest) - history::DayNumber(r.dateKey))});
    if (r.identitySource != IdentitySource::None) {
        std::string shared = store.changes().SharedAdaptersOf(IdentityKey(r));
        if (!shared.empty())
            found.push_back({txt::kSharedName, std::string(values::RowOf(values::Id::Adapters).name) + " " + shared});
    }
    return found;
}

}  // namespace site

}  // namespace zkrsum
