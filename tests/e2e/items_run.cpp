/*
 * Drives one run of the collector from end to end and cuts its report into comparable pieces. The
 * run copies the program into a test directory, writes the settings beside it, clicks the button
 * once it is enabled, waits for the exit and returns the lines after the header. Section and Shape
 * then narrow those lines down for a test to compare. A PretendedVersion works by file name, so it
 * must be alive before the run starts and be given the same exeName.
 */
#include "items_run.h"

#include <gtest/gtest.h>

#include <cstring>

#include "crlf_lines.h"
#include "registry.h"

namespace items {

namespace {

const char kClass[] = "Zu_Kestova_Researcher_Winclass";
const int kOkId = 1007;
const int kHeaderLines = 4;

Lines ReportFileLines(const std::string& bytes)
{
    size_t rest = 0;
    Lines lines = SplitCrLf(bytes, &rest);
    EXPECT_EQ(0u, rest) << "the report ends with a line end";
    return lines;
}

}  // namespace

Lines RunReport(const std::string& name, const std::string& iniLines, const std::string& exeName)
{
    // The temporary directory lives until this full expression ends, so it outlasts the whole run.
    return RunReportIn(e2e::TestDir(name), iniLines, exeName);
}

Lines RunReportIn(const e2e::TestDir& dir, const std::string& iniLines, const std::string& exeName,
                  DWORD questionWaitMs)
{
    const std::string& name = dir.path();
    std::string exe = dir.CopyProgram("ZKR.exe", exeName);
    std::string report = dir.File("report.txt");
    // The output lines are appended directly, so iniLines must be empty or end with CR LF;
    // otherwise its last line would run into SaveType.
    dir.Write("ZKR.ini", iniLines + "SaveType=1\r\nSaveFileName=" + report + "\r\n");

    e2e::Process process(exe, dir.path());
    HWND window = process.WaitWindow(kClass);
    HWND ok = window ? e2e::WaitEnabled(window, kOkId, questionWaitMs) : nullptr;
    EXPECT_NE(nullptr, ok) << name << ": no question";
    if (!ok)
        return Lines();
    e2e::Click(ok);
    EXPECT_EQ(0, process.WaitExit());

    Lines lines = ReportFileLines(ReadFileBytes(report));
    EXPECT_GE(lines.size(), static_cast<size_t>(kHeaderLines)) << name;
    // EXPECT_GE does not stop the function, so this check keeps begin() + kHeaderLines from going
    // past the end.
    if (lines.size() < static_cast<size_t>(kHeaderLines))
        return Lines();
    return Lines(lines.begin() + kHeaderLines, lines.end());
}

std::string Flags(const std::vector<const char*>& keys)
{
    std::string ini;
    for (const char* key : keys)
        ini += std::string(key) + "=1\r\n";
    return ini;
}

Lines Section(const Lines& lines, const std::string& heading)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, heading.size(), heading) != 0)
            continue;
        size_t end = i;
        while (end < lines.size() && !lines[end].empty())
            ++end;
        return Lines(lines.begin() + i, lines.begin() + std::min(end + 1, lines.size()));
    }
    return Lines();
}

std::string Shape(const std::string& line, std::vector<unsigned long long>* figures)
{
    std::string shape;
    for (size_t i = 0; i < line.size();) {
        // Shift-JIS trail bytes are never digits, so a digit is a digit.
        if (line[i] >= '0' && line[i] <= '9') {
            size_t end = line.find_first_not_of("0123456789", i);
            if (end == std::string::npos)
                end = line.size();
            // "10.0 MB" becomes "#.# MB" with figures 10 and 0. Leading zeros are lost, and a run
            // too big for unsigned long long makes stoull throw.
            if (figures)
                figures->push_back(std::stoull(line.substr(i, end - i)));
            shape += '#';
            i = end;
        } else {
            shape += line[i++];
        }
    }
    return shape;
}

PretendedVersion::PretendedVersion(const std::string& exeName, const char* version)
    : key("Software\\Wine\\AppDefaults\\" + exeName)
{
    registry::SetText(HKEY_CURRENT_USER, key, "Version", version);
}

PretendedVersion::~PretendedVersion() { RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str()); }

}  // namespace items
