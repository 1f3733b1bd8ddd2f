// The reading's progress for a person at a console: one line, rewritten at
// most once a second once reading has taken a second, and erased at the
// end, so that a short run shows nothing and a long one shows it is alive.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace zkrsum {

// 「読んでいます: 12,345 / 100,000 ファイル（1.2 GB）」
std::string ReadingText(std::uint64_t done, std::uint64_t files, std::uint64_t bytes);

class ReadingProgress {
public:
    using Show = std::function<void(const std::string&)>;  // "" erases
    using Clock = std::function<DWORD()>;                   // milliseconds

    // show may be empty (the output is not a console): nothing is shown.
    ReadingProgress(const Show& show, size_t files, const Clock& clock = GetTickCount);
    // Erases the line, if it was shown.
    ~ReadingProgress();
    ReadingProgress(const ReadingProgress&) = delete;
    ReadingProgress& operator=(const ReadingProgress&) = delete;

    // One more file read, of this many bytes.
    void Step(std::uint64_t fileBytes);

    static const DWORD kInterval = 1000;  // ms before the first line, and between lines

private:
    Show show;
    Clock clock;
    std::uint64_t files, done = 0, bytes = 0;
    DWORD started, shownAt = 0;
    bool shown = false;
};

}  // namespace zkrsum
