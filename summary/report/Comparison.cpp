#include "report/Comparison.h"

#include <algorithm>
#include <unordered_set>

#include "core/Text.h"
#include "report/ReportValues.h"

namespace zkrsum {

namespace compare {

namespace {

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

}  // namespace compare

}  // namespace zkrsum
