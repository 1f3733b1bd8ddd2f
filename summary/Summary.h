// The whole run of ZKRSum: which reports to read, reading them into the
// table, and writing machines.csv, programs.csv and installed.csv.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Cache.h"
#include "Console.h"

namespace zkrsum {

// What the command line asks for.  Every argument that is not an option is
// an input: a folder (its .txt files are read) or a report file.
struct SummaryInputs {
    std::vector<std::string> files;    // the report files in reading order, each once
    std::vector<std::string> folders;  // the folders searched, each once, for messages
    std::string outputFolder;          // /o, else beside the first input
    bool utf8 = false;                 // /utf8: the tables in UTF-8
    int quietDays = 30;                // /days N: a machine is quiet after N days
    bool usage = false;                // /?: only the usage is asked for
    bool history = true;               // off only to measure what the history costs
    bool pages = true;                 // /nopages: no pages/ (a million machines are a million files)
    int missing = 0;                   // inputs named that do not exist or are devices (each named)
    bool outputAmongInputs = false;    // the tables go into a folder the reports come from
    std::vector<std::string> compare;  // /compare A B: the two identifiers, and no table written
    // Beside files, each file's key and what the folder search saw of it;
    // the keys of the inputs named, in order: what the cache is checked by.
    std::vector<std::string> keys;
    std::vector<cache::Stamp> stamps;
    std::vector<std::string> named;
    bool full = false;  // /full: every file read whole, the cache of the last run not used
};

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
    kExitSomeUnread = 2,  // the tables written, but some input was missing or unreadable
};

// Reads, summarises and writes; the process's exit code.
int RunSummary(const std::vector<std::string>& args, const Console& console);
// The same for inputs already resolved.
int Summarize(const SummaryInputs& inputs, const Console& console);

}  // namespace zkrsum
