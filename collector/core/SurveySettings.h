// The collector's record of ZKR.ini.
#pragma once
#include <string>

#include "EntryList.h"

namespace zkr {

// One flag per survey item, named after its key, and nothing else: the item
// table (SurveyItems.cpp) is checked to take every flag here once.
struct SurveyFlags {
    bool OEMInfo = false, OSVer = false, OSDir = false, IEVer = false;
    bool ComputerName = false, UserName = false;
    bool Screen = false, Memory = false, Drive = false, DriveN = false;
    bool Printer = false, Ras = false;
    bool TCPIPReg = false, Winsock = false, Netbios = false, Winipcfg = false, Workgroup = false;
    bool RootDir = false, ProgramFiles = false, StartMenu = false, Application = false;
    // The machine's own parts, each off unless its key is 1.
    bool Firmware = false, Processor = false, MemoryModules = false, Disks = false, Monitors = false,
         NetAdapters = false;
};

struct SurveySettings : SurveyFlags {
    // Entries in file order.
    EntryList directoryEntries, fileEntries, includeEntries, registryEntries;

    int saveType = 0;
    std::string saveFileName;
    bool saveAppend = false;
    bool loaded = false;

    SurveySettings();

    // Resets every field to its default, then reads the file.  False (and
    // `loaded` off) when it cannot be opened.
    bool Load(const char* path);
    // Takes one line, without its line end, into the record.
    void ApplyLine(const char* line);
};

// ZKR.ini in the given directory: "C:\" gives "C:\ZKR.ini", "C:\tools" gives
// "C:\tools\ZKR.ini".
std::string SettingsPathIn(const std::string& directory);

}  // namespace zkr
