// What a run is asked for, from its command line (ResolveInputs in
// Summary.h): what the reading and the writing of the tables take.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "reading/Cache.h"

namespace zkrsum {

// What the command line asks for.  Every argument that is not an option is
// an input: a folder (its .txt files are read) or a report file.
struct SummaryInputs {
    std::vector<std::string> files;    // the report files in reading order, each once
    std::vector<std::string> folders;  // the folders searched, each once, for messages
    std::string outputFolder;          // /o, else beside the first input
    bool utf8 = false;                 // /utf8: the tables in UTF-8
    int quietDays = 30;                // /days N: a machine is quiet after N days
    // The run's date, yyyymmdd000000: the local date when the command line
    // is resolved.  Days since a survey count to it, and a report dated more
    // than a day after it is taken as of a wrong clock.  0: the table's own.
    std::uint64_t today = 0;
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

}  // namespace zkrsum
