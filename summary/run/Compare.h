// Two machines side by side (/compare A B): what differs between their
// newest sound reports, item by item and program by program, on the console
// and in compare-<idA>-<idB>.html beside summary.html.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Console.h"
#include "report/Comparison.h"

namespace zkrsum {

class SummaryTable;

namespace compare {

// Finds the two identifiers in the table, tells the differences on the
// console and writes the page into the output folder; false, after a
// message, when either names no machine or the page cannot be written.
bool CompareMachines(const SummaryTable& table, const std::string& a, const std::string& b,
                     const std::string& outputFolder, const Console& console);

}  // namespace compare

}  // namespace zkrsum
