// Helpers of the survey items that stand apart from SurveyContext, so that
// tests can call them directly.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

namespace zkr {

// Size of the buffers the items read short texts into: 49 bytes and the
// terminator.
const size_t kShortTextSize = 50;

// The value of a line the system cannot give.
extern const char kUnavailable[];

// The Internet Explorer release named by the three registry values, "不明"
// when no known release matches.  Later rows of the table override earlier
// ones.  releaseName has size bytes (size > 0).
void IdentifyIEVersion(const char* version, const char* build, const char* iver, char* releaseName,
                       size_t size);

// The OS kind line of the report, e.g. "ＯＳ：Windows98\n".
const char* OSKindLine(const OSVERSIONINFOA& version);
// The build number as the report shows it: the 9x platform keeps its version
// in the high word, so only the low word is the build.
DWORD ShownBuildNumber(const OSVERSIONINFOA& version);
// True when GetDiskFreeSpaceExA is to be used: 9x builds after 1000 (OSR2
// and later), whose plain call is capped at 2 GiB.
bool UsesExtendedDiskSpace(const OSVERSIONINFOA& version);

// The name of a GetDriveTypeA result in the report.
const char* DriveTypeName(UINT type);

// The functions the items look up at run time, each a row of the table in
// ItemSupport.cpp (its module and name): an older system the collector runs
// on lacks each, and a static import of one would keep the program from
// loading there.
enum class RunTimeFunction {
    DiskFreeSpaceEx,  // GetDiskFreeSpaceExA: from 95 OSR2 and NT 4.0
    MemoryStatusEx,   // GlobalMemoryStatusEx: from 2000
    IsWow64,          // IsWow64Process: from XP SP2
    RasEntries,       // RasEnumEntriesA, in the library that dial-up networking installs
    // The machine's firmware, processor and WMI.
    FirmwareTable,           // GetSystemFirmwareTable: from XP x64 and Vista
    LogicalProcessorInfo,    // GetLogicalProcessorInformation: from XP SP3
    CoSetProxyBlanket,       // ole32's, with DCOM: from NT 4.0 and 98
    SysAllocString,          // oleaut32's strings and variants, which WMI's callers need
    SysFreeString,
    VariantClear,
    // The monitors' and network adapters' items.
    DisplayDevices,  // EnumDisplayDevicesA: from 98 and 2000
    AdaptersInfo,    // GetAdaptersInfo of the IP helper library: from 98 and 2000
    PerAdapterInfo,  // GetPerAdapterInfo: from 98 and 2000
    NetworkParams,   // GetNetworkParams: from 98 and 2000
    Count
};

// The file name of the module that exports the function.
const char* RunTimeFunctionModule(RunTimeFunction function);

// The function in a module the caller holds, or nullptr when the module
// (null here) lacks it or a test hides it.
FARPROC RunTimeProcedure(RunTimeFunction function, HMODULE module);

// For the tests of the old systems' paths: while hidden, every look-up of
// the function gives nullptr, as on a system that lacks it.
void HideRunTimeFunction(RunTimeFunction function, bool hidden);

// Through void(*)(): the one cast between function types GCC accepts
// without a warning.
template <typename Function>
Function LookUpIn(HMODULE module, RunTimeFunction function)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(RunTimeProcedure(function, module)));
}

// The library of a function's row from the system directory, by its full
// path, so that no copy in the program's or the current directory can stand
// in for it; freed at the end of its scope.  systemDir is the survey's
// system directory, or null to ask the system for it.
class SystemLibrary {
public:
    SystemLibrary(const char* systemDir, RunTimeFunction function);
    ~SystemLibrary();
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    // A function of the library, or nullptr (no library, no such function).
    template <typename Function>
    Function Get(RunTimeFunction function) const
    {
        return LookUpIn<Function>(module, function);
    }

private:
    HMODULE module = nullptr;
};

// A function of a module mapped into every process before its first
// instruction (kernel32): asking for the loaded module never searches the
// disk, so no DLL of the current directory can stand in for it.
template <typename Function>
Function LookUpLoaded(RunTimeFunction function)
{
    return LookUpIn<Function>(GetModuleHandleA(RunTimeFunctionModule(function)), function);
}

// Bytes of physical memory: GlobalMemoryStatusEx's where the system has
// it, else GlobalMemoryStatus's (capped at 2 GiB).
unsigned long long TotalPhysicalMemory();

// A value of a private profile file, read whole however long it is.
std::string ReadProfileText(const char* path, const char* section, const char* key,
                            const char* fallback);

// An entry of the Directory, File or Include list with "%WindowsDir%" and
// "%SystemDir%" (written exactly so) replaced by the two directories.  The
// result is whole, however long: callers never cut a path into another.
std::string ExpandEntryVariables(const std::string& entry, const char* windowsDir, const char* systemDir);

// One value line of a registry key's section: the name ("(標準)" for the
// default value), "=" and the data in the form of its type (text in quotes,
// a number in hex and decimal, or up to 30 bytes in hex).  Never cut.
std::string RegistryValueLine(const std::string& name, DWORD type, const std::string& data);
// A byte count with a comma between groups of three digits (5,368,709,120);
// empty for a negative value.
std::string FormatThousands(long long value);
// The search pattern of a Directory entry: a drive root such as "C:\" loses
// its backslash, then "\*" follows.
std::string DirectoryPattern(const std::string& directory);
// A listing line of a found entry: with a size for a subdirectory (size not
// null), the name and its last-write time alone for a file.  Never cut.
std::string ListingLine(const WIN32_FIND_DATAA& found, const unsigned long long* size);
// The detail lines of a found file after its heading: size and times, then
// the attributes, each line ended.
std::string FileDetailLines(const WIN32_FIND_DATAA& found);

// The refusal of the items that exist only on the Windows 95/98 platform.
extern const char kNTRefusal[];
// True on the Windows NT platform (NT 4.0, 2000 and later).
bool IsNTPlatform(const OSVERSIONINFOA& version);

// An adapter's six address bytes as "00-40-05-1A-2B-FF".
std::string FormatAdapterAddress(const unsigned char address[6]);

// winipcfg's command line with its output file, whole however long.
std::string WinipcfgCommandLine(const char* outputFile);

}  // namespace zkr
