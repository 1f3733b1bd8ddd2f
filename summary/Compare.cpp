#include "Compare.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_set>

#include "Files.h"
#include "History.h"
#include "Messages.h"
#include "Page.h"
#include "PageNames.h"
#include "Paths.h"
#include "ReportValues.h"
#include "SummaryTable.h"
#include "Text.h"
#include "Versions.h"

namespace zkrsum {

namespace compare {

namespace {

using text::Format;
using Value = std::optional<std::string>;

const DriveSpace* DriveOf(const MachineReport& r, char letter)
{
    auto d = std::find_if(r.drives.begin(), r.drives.end(), [letter](const DriveSpace& x) { return x.letter == letter; });
    return d != r.drives.end() ? &*d : nullptr;
}

// Whether part stands in s from the start of a character, never from the
// second byte of a double-byte one (山田's 田 ends in "c").
bool Holds(const std::string& s, const std::string& part)
{
    for (size_t at = 0; at + part.size() <= s.size(); at += text::IsLeadByte(s[at]) ? 2 : 1)
        if (s.compare(at, part.size(), part) == 0)
            return true;
    return false;
}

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
    if (!any)
        console.out(msg::kCompareSame);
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

std::vector<Item> Items(const MachineReport& a, const MachineReport& b)
{
    // The values' items, section by section as a report gives them; the
    // drives' as each drive's figures, the drives of either by letter.
    std::vector<Item> items;
    for (const values::Row* row : values::ComparedRows()) {
        std::string section = values::Title(*row);
        if (row->id != values::Id::Drives) {
            items.push_back({section, row->CompareLabel(), values::ComparedOf(*row, {a, a.programs.size()}),
                             values::ComparedOf(*row, {b, b.programs.size()})});
            continue;
        }
        std::string letters;
        for (const MachineReport* r : {&a, &b})
            for (const DriveSpace& d : r->drives)
                if (letters.find(d.letter) == std::string::npos)
                    letters += d.letter;
        std::sort(letters.begin(), letters.end());
        for (char letter : letters) {
            const DriveSpace* da = DriveOf(a, letter);
            const DriveSpace* db = DriveOf(b, letter);
            for (const values::DrivePart& part : values::kDriveParts)
                items.push_back({section, std::string(1, letter) + ":" + part.header,
                                 da ? Value(da->*part.value) : std::nullopt, db ? Value(db->*part.value) : std::nullopt});
        }
    }
    return items;
}

std::vector<std::string> Lacking(const std::vector<std::string>& of, const std::vector<std::string>& other)
{
    std::unordered_set<std::string> there(other.begin(), other.end());
    std::vector<std::string> lacks;
    for (const std::string& name : of)
        if (!there.count(name))
            lacks.push_back(name);
    return lacks;
}

std::vector<std::string> NearMisses(const std::string& given, const std::vector<std::string>& identifiers,
                                    size_t most)
{
    std::string key = text::NameKey(given);
    // The same name in another case first, then names that hold one another.
    std::vector<std::string> same, holding;
    for (const std::string& id : identifiers) {
        std::string other = text::NameKey(id);
        if (other == key)
            same.push_back(id);
        else if (!key.empty() && !other.empty() && (Holds(other, key) || Holds(key, other)))
            holding.push_back(id);
    }
    same.insert(same.end(), holding.begin(), holding.end());
    if (same.size() > most)
        same.resize(most);
    return same;
}

bool CompareMachines(const SummaryTable& table, const std::string& a, const std::string& b,
                     const std::string& outputFolder, const Console& console)
{
    Side sides[2];
    sides[0].identity = a;
    sides[1].identity = b;
    bool found = FindSide(table, &sides[0], console);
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
    if (!page.Open(outputFolder, path) || !page.Write(PageHtml(sides[0], sides[1])) || !page.Commit()) {
        console.err(Format(msg::kCannotWrite, path.c_str(), page.error()));
        return false;
    }
    console.out(Format(msg::kWrote, path.c_str()));
    return true;
}

}  // namespace compare

}  // namespace zkrsum
