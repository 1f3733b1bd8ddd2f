// Two machines side by side (/compare A B): what differs between their
// newest sound reports, item by item and program by program, on the console
// and in compare-<idA>-<idB>.html beside summary.html.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "MachineReport.h"
#include "Console.h"

namespace zkrsum {

class SummaryTable;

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

// The comparison page, UTF-8; it links back to summary.html beside it.
std::string PageHtml(const Side& a, const Side& b);

// Finds the two identifiers in the table, tells the differences on the
// console and writes the page into the output folder; false, after a
// message, when either names no machine or the page cannot be written.
bool CompareMachines(const SummaryTable& table, const std::string& a, const std::string& b,
                     const std::string& outputFolder, const Console& console);

}  // namespace compare

}  // namespace zkrsum
