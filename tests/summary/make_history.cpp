// Writes one machine's history for the summary's history test: the shipped
// ZKR.exe appending its report to one file, one run per step, the machine
// of the prefix copy changed before each.  history-prefix.sh runs the steps
// in order and grows drive R: between them; this program changes the
// registry and the pretended Windows.
//   make_history STEP REPORT-FILE    (STEP 1 furnishes the machine)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver.h"
#include "wine_settings.h"
#include "zkr_survey.h"

namespace {

const char kUninstall[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// Only what changes.csv compares, so that each run is short.
const char* const kItems[] = {"OSVer", "IEVer", "ComputerName", "UserName", "Screen", "Memory",
                              "Drive", "Winsock", "Netbios", "Application"};
const struct Program {
    const char* key;
    const char* name;
} kFurnished[] = {{"Office", "Microsoft Office 2000"}, {"Ichitaro", "一太郎 10"}, {"Agent", "007 Agent"}},
  kInstalled = {"Viewer", "画像ビューア 2.0"};

// What each step changes before its run (drive R: is the script's).
const struct Step {
    const char* version;
    const Program* install;
    const char* removeKey;
} kSteps[] = {
    {"win2k", nullptr, nullptr},      // the machine as furnished
    {"win2k", &kInstalled, nullptr},  // a program installed
    {"win2k", nullptr, "Agent"},      // one removed; R: grown
    {"win10", nullptr, nullptr},      // a new Windows on the same machine
};

bool Install(const Program& p)
{
    const std::string key = std::string(kUninstall) + p.key;
    return survey::SetText(HKEY_LOCAL_MACHINE, key, "DisplayName", p.name) &&
           survey::SetText(HKEY_LOCAL_MACHINE, key, "UninstallString", "C:\\uninstall.exe");
}

bool Prepare(int step)
{
    bool ok = true;
    if (step == 1)
        for (const Program& p : kFurnished)
            ok &= Install(p);
    const Step& s = kSteps[step - 1];
    if (s.install)
        ok &= Install(*s.install);
    if (s.removeKey)
        ok &= RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kUninstall) + s.removeKey).c_str()) == ERROR_SUCCESS;
    return ok;
}

// One run of ZKR.exe appending to the report file.
bool Run(int step, std::string report)
{
    for (char& c : report)
        if (c == '/')
            c = '\\';
    const char exeName[] = "ZKR-history.exe";
    e2e::PretendedVersion version(exeName, kSteps[step - 1].version);
    e2e::TestDir dir("summary-history");
    std::string exe = dir.CopyProgram("ZKR.exe", exeName);
    dir.Write("ZKR.ini", survey::Flags(kItems) + "SaveType=1\r\nSaveAppend=1\r\nSaveFileName=" + report + "\r\n");
    return survey::Survey(exe, dir.path());
}

}  // namespace

int main(int argc, char** argv)
{
    // The prefix script first lists a test program's tests: nothing to do.
    if (argc == 2 && std::strncmp(argv[1], "--gtest", 7) == 0)
        return 0;
    const int steps = sizeof kSteps / sizeof kSteps[0];
    int step = argc == 3 ? std::atoi(argv[1]) : 0;
    if (step < 1 || step > steps) {
        std::fprintf(stderr, "usage: make_history STEP(1-%d) REPORT-FILE\n", steps);
        return 2;
    }
    if (!Prepare(step)) {
        std::fprintf(stderr, "step %d: the registry could not be changed\n", step);
        return 1;
    }
    bool ok = Run(step, argv[2]);
    std::printf("step %d (%s): %s\n", step, kSteps[step - 1].version, ok ? "appended" : "no report");
    return ok ? 0 : 1;
}
