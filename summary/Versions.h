// Today's names of what a report gives as numbers: the collector names
// Windows and Internet Explorer by tables of its own time (every NT 5 and
// later is "Windows2000", every IE after 5 unknown), but each report also
// carries the version numbers, which tell.
#pragma once
#include <optional>
#include <string>

namespace zkrsum {

// "Windows XP" from the OS kind line ("Windows2000") and the version
// ("5.1.2600"); the numbers themselves for a version no table row knows,
// empty without a version.
std::string WindowsName(const std::optional<std::string>& osKind, const std::optional<std::string>& version);

// The release the report names, or, when it names none ("不明"), the one
// its registry version gives: "11 (9.11.9600.18376)".
std::string IeName(const std::optional<std::string>& release, const std::optional<std::string>& version);

// The text without blanks at either end.
std::string Trimmed(const std::string& s);

}  // namespace zkrsum
