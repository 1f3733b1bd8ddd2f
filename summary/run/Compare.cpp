/*
 * Looks two machines up in the summary table, tells their differences on the console and writes
 * the same pair as an HTML page. CompareMachines drives it: both sides must be found before
 * anything is compared, since the later steps read the report that FindSide fills in. Tell then
 * prints the differing items and the programs, and the page goes out through a ReplacingFile.
 */
#include "run/Compare.h"
#include "site/ComparePage.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_set>

#include "core/Messages.h"
#include "core/Text.h"
#include "files/Paths.h"
#include "files/ReplacingFile.h"
#include "report/ReportValues.h"
#include "report/Versions.h"
#include "site/Page.h"
#include "site/PageNames.h"
#include "store/History.h"
#include "store/SummaryTable.h"

namespace zkrsum {

namespace compare {

namespace {

using text::Format;
using Value = std::optional<std::string>;

// The pointer is into v's own text, so v must outlive its use. A value that is present but empty
// shows as empty, not as absent.
const char* Shown(const Value& v)
{
    return v ? v->c_str() : msg::kCompareAbsent;
}

// Looks an identifier up; names it and the near misses when it is not found.
bool FindSide(const SummaryTable& table, Side* side, const Console& console)
{
    if (table.Find(side->identity, &side->report)) {
        side->identity = side->report.identity;  // as its row spells it
        return true;
    }
    console.err(Format(msg::kCompareNotFound, side->identity.c_str()));
    std::string similar;
    for (const std::string& id : NearMisses(side->identity, table.Identifiers()))
        similar += (similar.empty() ? "" : "、") + id;
    if (!similar.empty())
        console.err(Format(msg::kCompareNearMiss, similar.c_str()));
    return false;
}

// Tells one direction only, so Tell calls it twice with the sides swapped: with programs {X, Y} on
// A and {Y, Z} on B, the first call names X and the second Z.
void TellPrograms(const Side& having, const Side& lacking, const Console& console)
{
    std::vector<std::string> lacks = Lacking(having.report.programs, lacking.report.programs);
    if (lacks.empty()) {
        console.out(Format(msg::kCompareLacksNone, lacking.identity.c_str(), having.identity.c_str()));
        return;
    }
    console.out(Format(msg::kCompareLacks, lacking.identity.c_str(), static_cast<unsigned>(lacks.size()),
                       having.identity.c_str()));
    for (const std::string& name : lacks)
        console.out(Format(msg::kCompareProgram, name.c_str()));
}

void Tell(const Side& a, const Side& b, const std::vector<Item>& items, const Console& console)
{
    console.out(Format(msg::kCompareHeading, a.identity.c_str(), a.report.date.c_str(), b.identity.c_str(),
                       b.report.date.c_str()));
    bool any = false;
    for (const Item& item : items) {
        if (!item.differs())
            continue;
        any = true;
        console.out(Format(msg::kCompareItem, item.name.c_str(), a.identity.c_str(), Shown(item.a),
                           b.identity.c_str(), Shown(item.b)));
    }
    // This speaks for the items alone; differing programs may still be told below.
    if (!any)
        console.out(msg::kCompareSame);
    // Programs are compared only when both reports have a list; otherwise every program of one
    // side would seem to be lacking on the other.
    bool lists = true;
    for (const Side* side : {&a, &b})
        if (!side->report.hasPrograms) {
            console.out(Format(msg::kCompareNoPrograms, side->identity.c_str()));
            lists = false;
        }
    if (lists) {
        TellPrograms(a, b, console);
        TellPrograms(b, a, console);
    }
}

}  // namespace

bool CompareMachines(const SummaryTable& table, const std::string& a, const std::string& b,
                     const std::string& outputFolder, const Console& console)
{
    Side sides[2];
    sides[0].identity = a;
    sides[1].identity = b;
    bool found = FindSide(table, &sides[0], console);
    // FindSide stands before found so that the second name is looked up, and its message told,
    // even when the first has failed.
    found = FindSide(table, &sides[1], console) && found;
    if (!found) {
        console.err(msg::kCompareNone);
        return false;
    }
    Tell(sides[0], sides[1], Items(sides[0].report, sides[1].report), console);
    // The ids as the pages of an output folder of ordinary length have them.
    const page::Naming ordinary;
    std::string path = JoinPath(outputFolder, "compare-" + page::MachineId(sides[0].report, ordinary) + "-" +
                                                  page::MachineId(sides[1].report, ordinary) + ".html");
    ReplacingFile page;
    // The chain stops at the first step that fails, so Commit runs only after a complete write.
    // The differences are already on the console by then, though the result is false.
    if (!page.Open(outputFolder, path) || !page.Write(PageHtml(sides[0], sides[1])) || !page.Commit()) {
        console.err(Format(msg::kCannotWrite, path.c_str(), page.error()));
        return false;
    }
    console.out(Format(msg::kWrote, path.c_str()));
    return true;
}

}  // namespace compare

}  // namespace zkrsum
