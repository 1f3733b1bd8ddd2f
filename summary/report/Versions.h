// Today's names of what a report gives as numbers: the collector names
// Windows and Internet Explorer by tables of its own time (every NT 5 and
// later is "Windows2000", every IE after 5 unknown), but each report also
// carries the version numbers, which tell.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace zkrsum {

// "Windows XP" from the OS kind line ("Windows2000") and the version
// ("5.1.2600"); the numbers themselves for a version no table row knows,
// empty without a version.
std::string WindowsName(const std::optional<std::string>& osKind, const std::optional<std::string>& version);

// The release the report names, or, when it names none ("不明"), the one
// its registry version gives: "11 (9.11.9600.18376)".
std::string IeName(const std::optional<std::string>& release, const std::optional<std::string>& version);

// The release alone, as the overview counts it: "IE 11"; empty when none.
std::string IeRelease(const std::optional<std::string>& release, const std::optional<std::string>& version);

// A version's numbers: "5.00.2314.1003" → {5, 0, 2314, 1003}; none for
// text that is no version.  Compared as numbers, part by part.
using Version = std::vector<unsigned long>;
Version VersionOf(const std::optional<std::string>& text);

// The text without blanks at either end.
std::string Trimmed(const std::string& s);

}  // namespace zkrsum
