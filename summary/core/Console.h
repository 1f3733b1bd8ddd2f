// Where ZKRSum's lines go: the run and the comparison write through it, and
// main.cpp (or a test) decides where that is.
#pragma once
#include <functional>
#include <string>

namespace zkrsum {

struct Console {
    std::function<void(const std::string&)> out;  // a line of progress
    std::function<void(const std::string&)> err;  // a line about a fault
    // The reading's progress, one line shown in place ("" erases it); left
    // empty when the output goes to a file or a pipe.
    std::function<void(const std::string&)> progress;
};

}  // namespace zkrsum
