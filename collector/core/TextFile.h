// Reading text files the way both programs read them.
#pragma once
#include <string>

// Reads a whole file shared for reading and writing; false when it cannot be
// opened or read.
bool ReadWholeFile(const char* path, std::string& bytes);

// Calls line(text) for each line of bytes.  A line ends at LF, with a CR just
// before it dropped; a last line without a line end counts too.
template <typename F>
void ForEachLine(const std::string& bytes, F line)
{
    std::string text;  // reused: no allocation per line
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos)
            end = bytes.size();
        else if (end > start && bytes[end - 1] == '\r')
            --end;
        text.assign(bytes, start, end - start);
        line(static_cast<const std::string&>(text));
        start = next;
    }
}
