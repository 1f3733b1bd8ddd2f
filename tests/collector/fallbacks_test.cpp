// The old systems' paths of the items: each function the items look up at
// run time, hidden as on a Windows 95 or NT 4.0 that lacks it (Wine exports
// them all under every version it pretends), against the same item with the
// function there.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <iphlpapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Items.h"
#include "registry.h"
#include "survey_fixture.h"
#include "wow64.h"

using namespace zkr;

namespace {

// The function hidden, or not, for the scope of one case.
class Hidden {
public:
    Hidden(RunTimeFunction function, bool hide) : function(function) { HideRunTimeFunction(function, hide); }
    ~Hidden() { HideRunTimeFunction(function, false); }
    Hidden(const Hidden&) = delete;
    Hidden& operator=(const Hidden&) = delete;

private:
    RunTimeFunction function;
};

const OSVERSIONINFOA kWindows95 = VersionRecord(VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0x040003B6);
const OSVERSIONINFOA kNT40 = VersionRecord(VER_PLATFORM_WIN32_NT, 4, 0, 1381, "Service Pack 6a");

// A space line up to its total, "    合計：<MB>MB".
std::string TotalOf(const std::string& line) { return line.substr(0, line.find(" 使用：")); }

// Programs of the machine in one registry view or the other, gone again
// afterwards (and any a stopped run left).
class MachinePrograms {
public:
    MachinePrograms() { Clear(); }
    ~MachinePrograms() { Clear(); }
    MachinePrograms(const MachinePrograms&) = delete;
    MachinePrograms& operator=(const MachinePrograms&) = delete;

    void Add(REGSAM view, const std::string& name)
    {
        std::string key = std::string(kUninstall) + "\\" + kOurs + name;
        ASSERT_EQ(ERROR_SUCCESS, registry::SetText(HKEY_LOCAL_MACHINE, key, "DisplayName", name, view));
        ASSERT_EQ(ERROR_SUCCESS, registry::SetText(HKEY_LOCAL_MACHINE, key, "UninstallString", "x.exe", view));
    }

private:
    static void Clear()
    {
        for (REGSAM view : {kView64, kView32})
            registry::ClearKey(HKEY_LOCAL_MACHINE, kUninstall, kOurs, view);
    }
    static constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    static constexpr const char* kOurs = "ZKR-RunTime-";
};

using RunTimeFunctions = SurveyItemTest;

}  // namespace

// The 9x builds past 1000 ask for the 64-bit figures, and without them write
// zeros and no error line; Windows 95 and NT 4.0 take the plain call, which
// needs nothing looked up.
TEST_F(RunTimeFunctions, DiskSpace)
{
    ULARGE_INTEGER available, total, free;
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &available, &total, &free));
    const std::string figures = "    合計：" + std::to_string(total.QuadPart >> 20) + "MB";
    const std::string zeros = "    合計：0MB 使用：0MB 空き：0MB";
    const struct {
        const char* system;
        OSVERSIONINFOA version;
        bool hidden;
        std::string total;  // the line up to its total; the zeros whole
    } cases[] = {
        {"98", Windows98(), false, figures},
        {"98", Windows98(), true, zeros},
        {"95", kWindows95, false, figures},
        {"95", kWindows95, true, figures},
        {"NT 4.0", kNT40, true, figures},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.system) + (c.hidden ? " without" : " with") + " GetDiskFreeSpaceExA");
        Hidden hidden(RunTimeFunction::DiskFreeSpaceEx, c.hidden);
        survey.report.Clear();
        survey.osVersion = c.version;
        survey.AppendDiskSpace("C:\\");
        Lines lines = ReportLines();
        ASSERT_EQ(1u, lines.size()) << "no error line";
        EXPECT_EQ(c.total, c.total == zeros ? lines[0] : TotalOf(lines[0]));
    }
}

// Without GlobalMemoryStatusEx (95, 98, NT 4.0) the memory is
// GlobalMemoryStatus's 32-bit figure, capped on a larger machine.
TEST_F(RunTimeFunctions, Memory)
{
    MEMORYSTATUSEX extended = {};
    extended.dwLength = sizeof extended;
    ASSERT_TRUE(GlobalMemoryStatusEx(&extended));
    MEMORYSTATUS plain = {};
    plain.dwLength = sizeof plain;
    GlobalMemoryStatus(&plain);
    ASSERT_NE(extended.ullTotalPhys >> 20, plain.dwTotalPhys >> 20)
        << "the test needs more memory than the 32-bit figure holds, to tell the calls apart";
    const struct {
        bool hidden;
        unsigned long long bytes;
    } cases[] = {
        {false, extended.ullTotalPhys},
        {true, plain.dwTotalPhys},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hidden ? "without GlobalMemoryStatusEx" : "with GlobalMemoryStatusEx");
        Hidden hidden(RunTimeFunction::MemoryStatusEx, c.hidden);
        survey.report.Clear();
        survey.CollectMemory();
        EXPECT_EQ((Lines{"メモリー：" + std::to_string(c.bytes >> 20) + "MB", ""}), ReportLines());
    }
}

// A remote-access library without RasEnumEntriesA lists no entry.  The
// fixture library stands in for the system's: loaded from its own folder,
// it names the one entry "planted rasapi32".  Wine takes it from the disk
// only with the DLL override that CTest gives this program at its start
// (WINEDLLOVERRIDES rasapi32=n,b); without, its own library lists none.
TEST_F(RunTimeFunctions, DialUpEntries)
{
    const char* fixtures = std::getenv("ZKR_FIXTURE_DIR");
    ASSERT_NE(nullptr, fixtures) << "ZKR_FIXTURE_DIR names the fixture library";
    std::string folder = std::string("Z:") + fixtures;
    for (char& c : folder)
        c = c == '/' ? '\\' : c;
    ASSERT_LT(folder.size(), sizeof survey.systemDir);
    std::snprintf(survey.systemDir, sizeof survey.systemDir, "%s", folder.c_str());

    const struct {
        bool hidden;
        Lines lines;
    } cases[] = {
        {false, {"ダイアルアップネットワーク情報", "  planted rasapi32", ""}},
        {true, {"ダイアルアップネットワーク情報", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hidden ? "without RasEnumEntriesA" : "with RasEnumEntriesA");
        Hidden hidden(RunTimeFunction::RasEntries, c.hidden);
        survey.report.Clear();
        survey.CollectRas();
        EXPECT_EQ(c.lines, ReportLines());
    }
}

// Under WOW64 the machine's programs of both registry views; without
// IsWow64Process, as before XP SP2, the 32-bit view alone.  Only a 64-bit
// prefix tells the two apart (collector_fallback_wow64_tests runs this there).
TEST_F(RunTimeFunctions, ProgramsUnderWow64)
{
    if (!UnderWow64())
        GTEST_SKIP() << "needs the 64-bit prefix";
    MachinePrograms programs;
    programs.Add(kView64, "ZKR run-time 64-bit");
    programs.Add(kView32, "ZKR run-time 32-bit");

    const struct {
        bool hidden;
        Lines ours;
    } cases[] = {
        {false, {"  ZKR run-time 32-bit", "  ZKR run-time 64-bit"}},
        {true, {"  ZKR run-time 32-bit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hidden ? "without IsWow64Process" : "with IsWow64Process");
        Hidden hidden(RunTimeFunction::IsWow64, c.hidden);
        survey.report.Clear();
        survey.CollectApplication();
        Lines lines = ReportLines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ("アプリケーションの追加と削除情報", lines.front());
        EXPECT_EQ("", lines.back());
        Lines ours;
        for (const std::string& line : lines) {
            if (line.compare(0, 15, "  ZKR run-time ") == 0)
                ours.push_back(line);
        }
        EXPECT_EQ(c.ours, ours);
    }
}

namespace {

// The value of a section's line with the label given ("  取得元"), or "" when
// the section has no such line.
std::string ValueOf(const Lines& lines, const std::string& label)
{
    const std::string start = label + "：";
    for (const std::string& line : lines)
        if (line.compare(0, start.size(), start) == 0)
            return line.substr(start.size());
    return std::string();
}

// Hides a set of functions for the scope of one case.
class HiddenSet {
public:
    explicit HiddenSet(std::initializer_list<RunTimeFunction> functions) : functions(functions)
    {
        for (RunTimeFunction f : functions)
            HideRunTimeFunction(f, true);
    }
    ~HiddenSet()
    {
        for (RunTimeFunction f : functions)
            HideRunTimeFunction(f, false);
    }
    HiddenSet(const HiddenSet&) = delete;
    HiddenSet& operator=(const HiddenSet&) = delete;

private:
    std::vector<RunTimeFunction> functions;
};

// oleaut32's functions, without any of which WMI is not asked.
const RunTimeFunction kAutomation[] = {RunTimeFunction::SysAllocString, RunTimeFunction::SysFreeString,
                                       RunTimeFunction::VariantClear};

}  // namespace

// The firmware's sources one after the other as the old systems lack them:
// without GetSystemFirmwareTable (before Vista) WMI; without WMI (no
// oleaut32 functions) NT's registry; on 9x, without both, nothing.  Without
// CoSetProxyBlanket WMI still answers in-process.
TEST_F(RunTimeFunctions, FirmwareSources)
{
    const struct {
        const char* what;
        OSVERSIONINFOA version;
        std::vector<RunTimeFunction> hidden;
        const char* source;  // its start
    } cases[] = {
        {"all there", Windows2000(), {}, "SMBIOS "},
        {"no firmware table", Windows2000(), {RunTimeFunction::FirmwareTable}, "WMI"},
        {"no proxy blanket", Windows2000(), {RunTimeFunction::FirmwareTable, RunTimeFunction::CoSetProxyBlanket}, "WMI"},
        {"no SysAllocString", kNT40, {RunTimeFunction::FirmwareTable, kAutomation[0]}, "レジストリ"},
        {"no SysFreeString", kNT40, {RunTimeFunction::FirmwareTable, kAutomation[1]}, "レジストリ"},
        {"no VariantClear", kNT40, {RunTimeFunction::FirmwareTable, kAutomation[2]}, "レジストリ"},
        {"95 without either", kWindows95, {RunTimeFunction::FirmwareTable, kAutomation[0]}, "取得不能"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (RunTimeFunction f : c.hidden)
            HideRunTimeFunction(f, true);
        survey.report.Clear();
        survey.osVersion = c.version;
        survey.CollectFirmware();
        for (RunTimeFunction f : c.hidden)
            HideRunTimeFunction(f, false);
        Lines lines = ReportLines();
        ASSERT_EQ(19u, lines.size());
        EXPECT_EQ(0u, ValueOf(lines, "  取得元").rfind(c.source, 0)) << lines[1];
        if (std::string(c.source) == "取得不能") {
            for (size_t i = 1; i < 18; ++i)
                EXPECT_EQ("取得不能", lines[i].substr(lines[i].find("：") + std::string("：").size())) << lines[i];
        }
        if (std::string(c.source) == "レジストリ") {
            EXPECT_EQ("取得不能", ValueOf(lines, "  シリアル番号")) << "the registry holds none";
            EXPECT_EQ("なし", ValueOf(lines, "  識別子"));
        }
    }
}

// The processor's counts: GetLogicalProcessorInformation's, else (this
// Wine's tables have no processor) WMI's, else the logical processors
// alone from GetSystemInfo.
TEST_F(RunTimeFunctions, ProcessorCounts)
{
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    const std::string logical = std::to_string(system.dwNumberOfProcessors);
    survey.osVersion = Windows2000();
    survey.CollectProcessor();
    const Lines all = ReportLines();
    ASSERT_EQ(9u, all.size());
    EXPECT_EQ(logical, ValueOf(all, "  論理プロセッサ数"));
    EXPECT_NE("取得不能", ValueOf(all, "  コア数"));
    EXPECT_NE("取得不能", ValueOf(all, "  クロック"));
    {
        Hidden hidden(RunTimeFunction::LogicalProcessorInfo, true);
        survey.report.Clear();
        survey.CollectProcessor();
        Lines lines = ReportLines();
        EXPECT_EQ(all, lines) << "WMI's counts are the system's";
    }
    {
        HiddenSet hidden({RunTimeFunction::LogicalProcessorInfo, kAutomation[0]});
        survey.report.Clear();
        survey.CollectProcessor();
        Lines lines = ReportLines();
        ASSERT_EQ(9u, lines.size());
        EXPECT_EQ(ValueOf(all, "  名前"), ValueOf(lines, "  名前"));
        EXPECT_EQ("取得不能", ValueOf(lines, "  パッケージ数"));
        EXPECT_EQ("取得不能", ValueOf(lines, "  コア数"));
        EXPECT_EQ(logical, ValueOf(lines, "  論理プロセッサ数"));
    }
    {
        // On 9x the registry tells no clock: WMI's, and without WMI none.
        HiddenSet hidden({kAutomation[0]});
        survey.osVersion = Windows98();
        survey.report.Clear();
        survey.CollectProcessor();
        EXPECT_EQ("取得不能", ValueOf(ReportLines(), "  クロック"));
    }
}

// The modules: this Wine's tables have none, so WMI's; without WMI the one
// line of no source; the system's memory by GlobalMemoryStatus without the
// 64-bit call.
TEST_F(RunTimeFunctions, MemoryModules)
{
    MEMORYSTATUS plain = {};
    plain.dwLength = sizeof plain;
    GlobalMemoryStatus(&plain);
    survey.CollectMemoryModules();
    Lines lines = ReportLines();
    ASSERT_GE(lines.size(), 11u);
    EXPECT_NE("取得不能", ValueOf(lines, "  スロット"));
    EXPECT_NE("取得不能", ValueOf(lines, "  モジュールの合計"));
    HiddenSet hidden({kAutomation[0], RunTimeFunction::MemoryStatusEx});
    survey.report.Clear();
    survey.CollectMemoryModules();
    EXPECT_EQ((Lines{"メモリモジュールの情報", "  スロット：取得不能", "  モジュールの合計：取得不能",
                     "  システムのメモリ：" + std::to_string(plain.dwTotalPhys >> 20) + "MB", ""}),
              ReportLines());
}

namespace {

const char kDisplayClass[] = "System\\CurrentControlSet\\Services\\Class\\Display";

// The key of Wine's adapter, which its video map names as NT 4.0's does.
std::string MappedVideoKey()
{
    HKEY map = nullptr;
    char path[512] = {};
    DWORD size = sizeof path - 1;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\VIDEO", 0, KEY_READ, &map) != ERROR_SUCCESS)
        return std::string();
    RegQueryValueExA(map, "\\Device\\Video0", nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size);
    RegCloseKey(map);
    const char kMachine[] = "\\Registry\\Machine\\";
    return _strnicmp(path, kMachine, sizeof kMachine - 1) == 0 ? path + sizeof kMachine - 1 : std::string();
}

void DeleteValue(const std::string& key, const char* name)
{
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
        RegDeleteValueA(k, name);
        RegCloseKey(k);
    }
}

}  // namespace

// Without EnumDisplayDevicesA the primary adapter comes from the registry:
// on 95 the display class key's first DriverDesc, on NT 4.0 the first
// video device's key, whose AdapterString Wine writes in UTF-16 as NT's
// drivers do.
TEST_F(RunTimeFunctions, VideoAdapters)
{
    const std::string videoKey = MappedVideoKey();
    ASSERT_NE("", videoKey);
    const DWORD fourMB = 4u << 20;
    ASSERT_EQ(ERROR_SUCCESS, registry::SetValue(HKEY_LOCAL_MACHINE, videoKey, "HardwareInformation.MemorySize",
                                                REG_BINARY, &fourMB, sizeof fourMB));
    const struct {
        const char* what;
        OSVERSIONINFOA version;
        bool hidden;
        bool classKey;
        Lines adapter;
    } cases[] = {
        {"98 with the function", Windows98(), false, true, {"  ビデオアダプタ：Wine Adapter", "    ビデオメモリ：4MB"}},
        {"95", kWindows95, true, true, {"  ビデオアダプタ：S3 Trio64V+ (日本語)", "    ビデオメモリ：取得不能"}},
        {"95 without a class key", kWindows95, true, false, {"  ビデオアダプタ：取得不能"}},
        {"NT 4.0", kNT40, true, true, {"  ビデオアダプタ：Wine Adapter", "    ビデオメモリ：4MB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        registry::DeleteTree(HKEY_LOCAL_MACHINE, kDisplayClass);
        if (c.classKey) {
            // A key without a description first, as an old driver's can be.
            ASSERT_EQ(ERROR_SUCCESS, registry::CreateKey(HKEY_LOCAL_MACHINE, std::string(kDisplayClass) + "\\0000"));
            ASSERT_EQ(ERROR_SUCCESS, registry::SetText(HKEY_LOCAL_MACHINE, std::string(kDisplayClass) + "\\0001",
                                                       "DriverDesc", "S3 Trio64V+ (日本語)"));
        }
        Hidden hidden(RunTimeFunction::DisplayDevices, c.hidden);
        survey.report.Clear();
        survey.osVersion = c.version;
        survey.CollectMonitors();
        Lines expected = {"モニタとビデオアダプタの情報", "  モニタ：取得不能"};
        expected.insert(expected.end(), c.adapter.begin(), c.adapter.end());
        expected.push_back("");
        EXPECT_EQ(expected, ReportLines());
    }
    registry::DeleteTree(HKEY_LOCAL_MACHINE, kDisplayClass);
    DeleteValue(videoKey, "HardwareInformation.MemorySize");
}

// Without GetAdaptersInfo nothing is known; each adapter's DNS servers are
// its own (GetPerAdapterInfo), else the machine's (GetNetworkParams), else
// 取得不能.  Wine gives every adapter the machine's, so the lines are the
// same until both are hidden.
TEST_F(RunTimeFunctions, NetworkAdapters)
{
    {
        Hidden hidden(RunTimeFunction::AdaptersInfo, true);
        survey.CollectNetAdapters();
        EXPECT_EQ((Lines{"ネットワークアダプタの情報", "  アダプタ：取得不能", ""}), ReportLines());
    }
    ULONG size = 0;
    ASSERT_EQ(ERROR_BUFFER_OVERFLOW, GetNetworkParams(nullptr, &size));
    std::vector<unsigned long long> fixed(size / 8 + 1);
    ASSERT_EQ(ERROR_SUCCESS, GetNetworkParams(reinterpret_cast<FIXED_INFO*>(fixed.data()), &size));
    Lines machineDns;
    for (const IP_ADDR_STRING* s = &reinterpret_cast<FIXED_INFO*>(fixed.data())->DnsServerList; s; s = s->Next)
        machineDns.push_back(std::string("    ＤＮＳサーバ：") + s->IpAddress.String);
    ASSERT_FALSE(machineDns.empty() || machineDns[0] == "    ＤＮＳサーバ：") << "the host names a DNS server";

    const struct {
        bool perAdapterHidden, networkParamsHidden;
        Lines dns;
    } cases[] = {
        {false, false, machineDns},
        {true, false, machineDns},
        {false, true, machineDns},
        {true, true, {"    ＤＮＳサーバ：取得不能"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.perAdapterHidden ? "without" : "with") + " GetPerAdapterInfo, " +
                     (c.networkParamsHidden ? "without" : "with") + " GetNetworkParams");
        Hidden perAdapter(RunTimeFunction::PerAdapterInfo, c.perAdapterHidden);
        Hidden networkParams(RunTimeFunction::NetworkParams, c.networkParamsHidden);
        survey.report.Clear();
        survey.CollectNetAdapters();
        Lines lines = ReportLines();
        // Each adapter's DNS lines stand at its end, before the next adapter.
        std::vector<Lines> dnsOfAdapters;
        for (const std::string& line : lines) {
            if (line.rfind("  アダプタ：", 0) == 0)
                dnsOfAdapters.emplace_back();
            else if (line.rfind("    ＤＮＳサーバ：", 0) == 0 && !dnsOfAdapters.empty())
                dnsOfAdapters.back().push_back(line);
        }
        ASSERT_FALSE(dnsOfAdapters.empty()) << "Wine lists the host's interfaces";
        for (const Lines& dns : dnsOfAdapters)
            EXPECT_EQ(c.dns, dns);
    }
}
