// The whole run of ZKRSum: which reports to read, reading them into the
// table, and writing machines.csv, programs.csv and installed.csv.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Console.h"
#include "reading/Cache.h"
#include "reading/Inputs.h"

namespace zkrsum {

// Fills inputs from the command line's arguments; false, after a message,
// on a usage error.  An input that does not exist is named and counted; a
// file named twice (by any spelling, or inside a folder also named) is
// named and read once.
bool ResolveInputs(const std::vector<std::string>& args, SummaryInputs* inputs, const Console& console);
// The ".txt" files of a folder (not of its subfolders), in name order.
// Names that open a device are left out, each with a line on the console.
// Each file's size and time go into *stamps, when given.
std::vector<std::string> ReportFilesIn(const std::string& folder, const Console& console,
                                       std::vector<cache::Stamp>* stamps = nullptr);

// The process's exit codes.
enum ExitCode {
    kExitDone = 0,        // every input read and the tables written (or the usage shown)
    kExitNoTables = 1,    // no table written: a usage error, no report, an output error, a machine to compare not found
    kExitSomeUnread = 2,  // the tables written, but some input was missing or unreadable, some page or the cache
                          // unwritten
};

// Reads, summarises and writes; the process's exit code.
int RunSummary(const std::vector<std::string>& args, const Console& console);
// The same for inputs already resolved.
int Summarize(const SummaryInputs& inputs, const Console& console);

}  // namespace zkrsum
