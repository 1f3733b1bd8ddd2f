// Look-ups and readers shared by the survey items.
#include <vector>

#include "Items.h"

namespace zkr {

const char kUnavailable[] = "取得不能";
const char kNTRefusal[] = "  WindowsNT ではこの機能は使えません\n\n";

bool IsNTPlatform(const OSVERSIONINFOA& version)
{
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

namespace {

struct RunTimeFunctionRow {
    RunTimeFunction function;
    const char* module;
    const char* name;
};

// One row per function of the enumeration, in its order.
constexpr RunTimeFunctionRow kRunTimeFunctions[] = {
    {RunTimeFunction::DiskFreeSpaceEx, "kernel32.dll", "GetDiskFreeSpaceExA"},
    {RunTimeFunction::MemoryStatusEx, "kernel32.dll", "GlobalMemoryStatusEx"},
    {RunTimeFunction::IsWow64, "kernel32.dll", "IsWow64Process"},
    {RunTimeFunction::RasEntries, "RASAPI32.DLL", "RasEnumEntriesA"},
    {RunTimeFunction::FirmwareTable, "kernel32.dll", "GetSystemFirmwareTable"},
    {RunTimeFunction::LogicalProcessorInfo, "kernel32.dll", "GetLogicalProcessorInformation"},
    {RunTimeFunction::CoSetProxyBlanket, "ole32.dll", "CoSetProxyBlanket"},
    {RunTimeFunction::SysAllocString, "oleaut32.dll", "SysAllocString"},
    {RunTimeFunction::SysFreeString, "oleaut32.dll", "SysFreeString"},
    {RunTimeFunction::VariantClear, "oleaut32.dll", "VariantClear"},
    // The monitors' and network adapters' items.
    {RunTimeFunction::DisplayDevices, "user32.dll", "EnumDisplayDevicesA"},
    {RunTimeFunction::AdaptersInfo, "iphlpapi.dll", "GetAdaptersInfo"},
    {RunTimeFunction::PerAdapterInfo, "iphlpapi.dll", "GetPerAdapterInfo"},
    {RunTimeFunction::NetworkParams, "iphlpapi.dll", "GetNetworkParams"},
};

constexpr bool RowsInOrder()
{
    for (size_t i = 0; i < sizeof kRunTimeFunctions / sizeof kRunTimeFunctions[0]; ++i) {
        if (static_cast<size_t>(kRunTimeFunctions[i].function) != i)
            return false;
    }
    return true;
}
static_assert(sizeof kRunTimeFunctions / sizeof kRunTimeFunctions[0] == static_cast<size_t>(RunTimeFunction::Count),
              "a row for every run-time function");
static_assert(RowsInOrder(), "the rows in the order of the enumeration");

// A bit per function that a test hides.
unsigned hiddenFunctions = 0;

unsigned Bit(RunTimeFunction function) { return 1u << static_cast<unsigned>(function); }

const RunTimeFunctionRow& Row(RunTimeFunction function) { return kRunTimeFunctions[static_cast<size_t>(function)]; }

}  // namespace

const char* RunTimeFunctionModule(RunTimeFunction function) { return Row(function).module; }

FARPROC RunTimeProcedure(RunTimeFunction function, HMODULE module)
{
    if (!module || (hiddenFunctions & Bit(function)))
        return nullptr;
    return GetProcAddress(module, Row(function).name);
}

void HideRunTimeFunction(RunTimeFunction function, bool hidden)
{
    hiddenFunctions = hidden ? hiddenFunctions | Bit(function) : hiddenFunctions & ~Bit(function);
}

SystemLibrary::SystemLibrary(const char* systemDir, RunTimeFunction function)
{
    char asked[MAX_PATH] = {};
    if (!systemDir) {
        UINT length = GetSystemDirectoryA(asked, sizeof asked);
        if (length == 0 || length >= sizeof asked)
            return;
        systemDir = asked;
    }
    if (*systemDir)
        module = LoadLibraryA((std::string(systemDir) + "\\" + RunTimeFunctionModule(function)).c_str());
}

SystemLibrary::~SystemLibrary()
{
    if (module)
        FreeLibrary(module);
}

using GlobalMemoryStatusExFunction = BOOL(WINAPI*)(LPMEMORYSTATUSEX);

// GlobalMemoryStatus caps its 32-bit figure on machines with 2 GiB or more,
// so the 64-bit call is preferred where the system has it (not on Windows
// 95, 98 or NT 4).
unsigned long long TotalPhysicalMemory()
{
    auto statusEx = LookUpLoaded<GlobalMemoryStatusExFunction>(RunTimeFunction::MemoryStatusEx);
    if (statusEx) {
        MEMORYSTATUSEX status = {};
        status.dwLength = sizeof status;
        if (statusEx(&status))
            return status.ullTotalPhys;
    }
    MEMORYSTATUS status = {};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    return status.dwTotalPhys;
}

std::string ReadProfileText(const char* path, const char* section, const char* key,
                            const char* fallback)
{
    // The call cuts in bytes, which may split a double-byte character, so the
    // buffer grows until the whole value fits; the caller cuts it.
    std::vector<char> buffer(256);
    for (;;) {
        DWORD got = GetPrivateProfileStringA(section, key, fallback, buffer.data(),
                                             static_cast<DWORD>(buffer.size()), path);
        if (got + 1 < buffer.size() || buffer.size() >= 65536)
            return std::string(buffer.data(), got);
        buffer.resize(buffer.size() * 4);
    }
}

}  // namespace zkr
