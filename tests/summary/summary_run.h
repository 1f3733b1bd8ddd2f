// The whole run in-process, its console lines kept: for the tests of the run.
#pragma once
#include <string>
#include <vector>

#include "run/Summary.h"

struct Outcome {
    // Stays -1 until RunSummary returns, a code the tests expect of no run.
    int code = -1;
    std::vector<std::string> out, err;
    // Matches a whole line of either stream; part of a line is not enough.
    bool Said(const std::string& line) const
    {
        for (const auto* lines : {&out, &err})
            for (const std::string& l : *lines)
                if (l == line)
                    return true;
        return false;
    }
};

// The lambdas write into run by reference, so each stream keeps its own order, but not the order
// between the two.
inline Outcome Summarize(const std::vector<std::string>& args)
{
    Outcome run;
    zkrsum::Console console;
    console.out = [&](const std::string& line) { run.out.push_back(line); };
    console.err = [&](const std::string& line) { run.err.push_back(line); };
    run.code = zkrsum::RunSummary(args, console);
    return run;
}
