// The lines of a written report: the bytes cut at each CR LF; what follows
// the last CR LF is left out, and *rest (when given) tells how many bytes that was.
#pragma once
#include <string>
#include <vector>

inline std::vector<std::string> SplitCrLf(const std::string& bytes, size_t* rest = nullptr)
{
    std::vector<std::string> lines;
    size_t at = 0, end;
    while ((end = bytes.find("\r\n", at)) != std::string::npos) {
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    if (rest)
        *rest = bytes.size() - at;
    return lines;
}
