// Runs the real ZKR.exe for the item tests and hands back its report.
#pragma once
#include <string>
#include <vector>

#include "driver.h"

namespace items {

using Lines = std::vector<std::string>;

// The report of one run of ZKR.exe, copied as exeName into a fresh test
// directory, with the given ZKR.ini lines (the output lines are added):
// its lines without CR LF and without the four header lines.  Empty when
// the run did not reach its question or wrote nothing.
Lines RunReport(const std::string& name, const std::string& iniLines, const std::string& exeName = "ZKR.exe");
// The same in a test directory the caller has prepared, waiting up to
// questionWaitMs for the question.
Lines RunReportIn(const e2e::TestDir& dir, const std::string& iniLines, const std::string& exeName = "ZKR.exe",
                  DWORD questionWaitMs = 60000);

// The ZKR.ini lines that turn the given items on, e.g. Flags({"OSVer", "Drive"}).
std::string Flags(const std::vector<const char*>& keys);

// The lines of the section that begins with the line starting with heading,
// up to and including its empty line; empty when there is none.
Lines Section(const Lines& lines, const std::string& heading);

// The line with every run of digits replaced by "#"; the numbers go to figures.
std::string Shape(const std::string& line, std::vector<unsigned long long>* figures = nullptr);

// Wine's per-program Windows version (win98, nt40, win2k ...), keyed by
// the program's file name, for as long as the object lives.
class PretendedVersion {
public:
    PretendedVersion(const std::string& exeName, const char* version);
    ~PretendedVersion();
    PretendedVersion(const PretendedVersion&) = delete;
    PretendedVersion& operator=(const PretendedVersion&) = delete;

private:
    std::string key;
};

}  // namespace items
