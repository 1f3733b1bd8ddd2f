// Writes real reports for the summary's end-to-end test: the shipped
// ZKR.exe with every item on, once for each Windows that Wine pretends to
// be, on a prefix copy (items-prefix.sh) given printers and installed
// programs whose names hold commas, quotes, Japanese text and leading zeros.
// Then once more, as hostile.txt, with a program and a dumped registry
// value that hold the report header's three lines; and as machine.txt,
// under Windows 10 with the machine's six items on as well.
//   make_reports OUTPUT-FOLDER    (writes <version>.txt, hostile.txt and machine.txt there)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "driver.h"
#include "zkr_survey.h"

namespace {

const char* const kItems[] = {"OEMInfo", "OSVer", "OSDir", "IEVer", "ComputerName", "UserName", "Screen",
                              "Memory", "Drive", "Printer", "Ras", "TCPIPReg", "Winsock", "Netbios",
                              "Winipcfg", "Workgroup", "RootDir", "ProgramFiles", "StartMenu", "Application"};
const char* const kVersions[] = {"win95", "win98", "nt40", "win2k", "win10"};

// What the machine of the copy has installed and can print to.
bool FurnishMachine()
{
    const std::string uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    const struct {
        const char* key;
        const char* name;
        bool removable;
    } programs[] = {
        {"Office", "Microsoft Office 2000", true},
        {"Ichitaro", "一太郎 10", true},
        {"Quoted", "Setup, \"Pro\" Edition", true},
        {"Agent", "007 Agent", true},
        {"Formula", "=HYPERLINK(\"http://example.com\")", true},
        {"Update", "更新プログラム (削除できない)", false},
    };
    bool ok = true;
    for (const auto& p : programs) {
        ok &= survey::SetText(HKEY_LOCAL_MACHINE, uninstall + p.key, "DisplayName", p.name);
        if (p.removable)
            ok &= survey::SetText(HKEY_LOCAL_MACHINE, uninstall + p.key, "UninstallString", "C:\\uninstall.exe");
    }
    // Wine keeps a printer's attributes as stored: 0x4 marks the default, 0x20 hides.
    const std::string printers = "System\\CurrentControlSet\\Control\\Print\\Printers\\";
    const struct {
        const char* name;
        DWORD attributes;
    } queue[] = {{"経理部 LP-9000", 0x4}, {"Canon 2F", 0}, {"Hidden", 0x20}};
    for (const auto& q : queue) {
        ok &= survey::SetText(HKEY_LOCAL_MACHINE, printers + q.name, "Port", "LPT1:");
        ok &= survey::SetNumber(HKEY_LOCAL_MACHINE, printers + q.name, "Attributes", q.attributes);
    }
    return ok;
}

// The report header's first line, and all three as a user may put them
// into a value (the collector writes each line end as a blank).
const char kHeaderLine[] = "This report is made by software \"Zu! Kestova Zuredezadu 1.00\"";
const std::string kHeaderText = std::string(kHeaderLine) + "\r\n  in http://www.example.com/zkr/\r\n"
                                                           "2027/01/01(金) 00:00:00 調査結果";
const char kHostileKey[] = "Software\\ZKR-hostile";

// Programs and registry values holding the header's text, whole or as
// its first line: added after the other reports are made, so that only
// hostile.txt shows them.
bool FurnishHostile()
{
    const std::string uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    const struct {
        const char* key;
        std::string name;
    } programs[] = {{"Hostile", "Tool " + kHeaderText}, {"HostileLine", kHeaderLine}};
    bool ok = true;
    for (const auto& p : programs) {
        ok &= survey::SetText(HKEY_LOCAL_MACHINE, uninstall + p.key, "DisplayName", p.name);
        ok &= survey::SetText(HKEY_LOCAL_MACHINE, uninstall + p.key, "UninstallString", "C:\\uninstall.exe");
    }
    // The dump writes a value as Name="text": the first line's text ends
    // its line with the header's closing quote.
    std::string line = kHeaderLine;
    ok &= survey::SetText(HKEY_LOCAL_MACHINE, kHostileKey, "Note", kHeaderText);
    ok &= survey::SetText(HKEY_LOCAL_MACHINE, kHostileKey, "Quoted", line.substr(0, line.size() - 1));
    return ok;
}

// ZKR.exe's report under one pretended version, copied to outputFolder as
// name.txt; extraIni adds to its ZKR.ini.
bool MakeReport(const char* version, const std::string& outputFolder, const std::string& name,
                const std::string& extraIni = std::string())
{
    std::string exeName = "ZKR-sum-" + name + ".exe";
    std::string versionKey = "Software\\Wine\\AppDefaults\\" + exeName;
    survey::SetText(HKEY_CURRENT_USER, versionKey, "Version", version);

    e2e::TestDir dir("summary-" + name);
    std::string exe = dir.CopyProgram("ZKR.exe", exeName);
    // An older report embedded in this one: its lines must not count as a report.
    std::string old = dir.Write("old.txt", "This report is made by software \"Zu! Kestova Zuredezadu 1.00\"\r\n"
                                           "  in http://www.example.com/zkr/\r\n"
                                           "1999/01/01(金) 00:00:00 調査結果\r\n\r\nコンピュータ名：OLD\r\n\r\n");
    std::string report = dir.File("report.txt");
    std::string ini = survey::Flags(kItems);
    ini += "Directory1=%WindowsDir%\r\nFile1=%SystemDir%\\kernel32.dll\r\nInclude1=" + old +
           "\r\nRegistry1=HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quoted\r\n";
    dir.Write("ZKR.ini", ini + extraIni + "SaveType=1\r\nSaveFileName=" + report + "\r\n");

    bool ok = survey::Survey(exe, dir.path());
    RegDeleteKeyA(HKEY_CURRENT_USER, versionKey.c_str());
    std::string target = outputFolder + "\\" + name + ".txt";
    ok = ok && CopyFileA(report.c_str(), target.c_str(), FALSE);
    std::printf("%s: %s\n", name.c_str(), ok ? target.c_str() : "no report");
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    // The prefix script first lists a test program's tests: nothing to do.
    if (argc == 2 && std::strncmp(argv[1], "--gtest", 7) == 0)
        return 0;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_reports OUTPUT-FOLDER\n");
        return 2;
    }
    CreateDirectoryA(argv[1], nullptr);
    if (!FurnishMachine()) {
        std::fprintf(stderr, "the registry fixtures could not be written\n");
        return 1;
    }
    int failed = 0;
    for (const char* version : kVersions)
        failed += !MakeReport(version, argv[1], version);
    if (!FurnishHostile()) {
        std::fprintf(stderr, "the hostile registry fixtures could not be written\n");
        return 1;
    }
    failed += !MakeReport("win2k", argv[1], "hostile", std::string("Registry2=HKEY_LOCAL_MACHINE\\") + kHostileKey + "\r\n");
    failed += !MakeReport("win10", argv[1], "machine",
                          "Firmware=1\r\nProcessor=1\r\nMemoryModules=1\r\nDisks=1\r\nMonitors=1\r\nNetAdapters=1\r\n");
    return failed ? 1 : 0;
}
