// The whole run of ZKRSum: which reports to read, reading them into the
// table, and writing machines.csv and programs.csv.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct Console {
    std::function<void(const std::string&)> out;  // a line of progress
    std::function<void(const std::string&)> err;  // a line about a fault
};

// What the arguments ask for: the report files in reading order and the
// folder the tables go to.
struct SummaryInputs {
    std::vector<std::string> files;
    std::string outputFolder;
    std::vector<std::string> folders;  // the folders searched, for messages
};

// Fills inputs from the command line's arguments; false, after a message,
// when a path does not exist.
bool ResolveInputs(const std::vector<std::string>& args, SummaryInputs* inputs, const Console& console);
// The ".txt" files of a folder (not of its subfolders), in name order.
std::vector<std::string> ReportFilesIn(const std::string& folder);
std::string JoinPath(const std::string& folder, const std::string& name);

// Reads, summarises and writes; the process's exit code: 0 when both tables
// were written, 1 on a usage or output error.
int RunSummary(const std::vector<std::string>& args, const Console& console);
