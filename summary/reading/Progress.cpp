/*
 * Counts files and bytes as they are read and hands a formatted line to a callback when the clock
 * allows; the destructor calls it only if a line went out.
 */
#include "reading/Progress.h"

#include <cstdio>

#include "core/Messages.h"
#include "core/Text.h"

namespace zkrsum {

namespace {

// "999 バイト", "12 KB", "1.2 GB": one decimal below ten of the unit.
std::string BytesText(std::uint64_t bytes)
{
    const size_t kUnits = sizeof msg::kByteUnits / sizeof msg::kByteUnits[0];
    size_t unit = 0;
    double value = static_cast<double>(bytes);
    // Stops at the last unit, however large the value; 1536 bytes take one division and give 1.5.
    while (value >= 1024 && unit + 1 < kUnits) {
        value /= 1024;
        ++unit;
    }
    char text[64];
    if (unit == 0)
        std::snprintf(text, sizeof text, "%s %s", text::Grouped(bytes).c_str(), msg::kByteUnits[0]);
    else
        std::snprintf(text, sizeof text, value < 10 ? "%.1f %s" : "%.0f %s", value, msg::kByteUnits[unit]);
    return text;
}

}  // namespace

std::string ReadingText(std::uint64_t done, std::uint64_t files, std::uint64_t bytes)
{
    char text[256];
    std::snprintf(text, sizeof text, msg::kReading, text::Grouped(done).c_str(), text::Grouped(files).c_str(),
                  BytesText(bytes).c_str());
    return text;
}

ReadingProgress::ReadingProgress(const Show& show, size_t files, const Clock& clock)
    : show(show), clock(clock), files(files), started(clock())
{
}

ReadingProgress::~ReadingProgress()
{
    if (shown)
        show(std::string());
}

void ReadingProgress::Step(std::uint64_t fileBytes)
{
    ++done;
    bytes += fileBytes;
    // Calling an empty std::function would throw; returning here also leaves shown false, so the
    // destructor makes no call either.
    if (!show)
        return;
    // Differences of tick counts stay right when the count wraps.
    DWORD now = clock();
    // shownAt counts only once shown is set. Steps 400, 1200, 1900 and 2300 ms after the start
    // show at 1200 and 2300.
    if (now - started < kInterval || (shown && now - shownAt < kInterval))
        return;
    show(ReadingText(done, files, bytes));
    shown = true;
    shownAt = now;
}

}  // namespace zkrsum
