// Two machines' newest reports compared value by value (the values' rows
// that /compare shows) and program by program.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "report/MachineReport.h"

namespace zkrsum {

namespace compare {

// One item of the two reports: its section (as the report heads it), its
// name, and each report's value (none when the report lacks the section).
struct Item {
    std::string section;
    std::string name;
    std::optional<std::string> a, b;
    bool differs() const { return a != b; }
};

// Every item of the two reports in the order of a report's sections, the
// drives of either by letter.
std::vector<Item> Items(const MachineReport& a, const MachineReport& b);
// The names of `of` that `other` lacks, in the order of `of`; names are
// compared exactly, as programs.csv tells them apart.
std::vector<std::string> Lacking(const std::vector<std::string>& of, const std::vector<std::string>& other);
// The identifiers that come near a given one that names no machine: the
// same in another case, or one holding the other (ASCII case aside); the
// first `most` in the order given.
std::vector<std::string> NearMisses(const std::string& given, const std::vector<std::string>& identifiers,
                                    size_t most = 5);

// A machine as the comparison shows it.
struct Side {
    std::string identity;
    MachineReport report;  // its programs as names, in programs.csv's order
};

}  // namespace compare

}  // namespace zkrsum
