// The completed lines of a report (or any entry list), for comparing with
// the expected lines.
#pragma once
#include <string>
#include <vector>

#include "entry_strings.h"

using Lines = std::vector<std::string>;

inline Lines ReportLines(const zkr::EntryList& report) { return EntryStrings(report); }
