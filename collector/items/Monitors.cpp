// The monitors, from their EDID, and the video adapters.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Devices.h"
#include "Edid.h"
#include "Items.h"
#include "RegKey.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

namespace devices {

namespace {

bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool StartsWithText(const std::string& text, const char* prefix)
{
    size_t n = std::strlen(prefix);
    return text.size() >= n && SameText(text.substr(0, n), prefix);
}

// "24.1インチ" from tenths of an inch.
std::string Inches(unsigned tenths)
{
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "インチ";
}

}  // namespace

std::vector<std::string> ChosenEdids(const std::vector<MonitorKey>& keys, const std::vector<std::string>& connected)
{
    auto isConnected = [&](const MonitorKey& key) {
        return !key.driver.empty() && std::any_of(connected.begin(), connected.end(), [&](const std::string& driver) {
                   return SameText(driver, key.driver);
               });
    };
    bool anyConnected = std::any_of(keys.begin(), keys.end(),
                                    [&](const MonitorKey& key) { return !key.edid.empty() && isConnected(key); });
    std::vector<std::string> chosen;
    for (const MonitorKey& key : keys) {
        if (key.edid.empty() || (anyConnected && !isConnected(key)))
            continue;
        if (std::find(chosen.begin(), chosen.end(), key.edid) == chosen.end())
            chosen.push_back(key.edid);
    }
    return chosen;
}

std::string DriverOfMonitorId(const std::string& deviceId)
{
    // MONITOR\<id>\<driver>: the driver itself holds a backslash.
    size_t first = deviceId.find('\\');
    size_t second = first == std::string::npos ? first : deviceId.find('\\', first + 1);
    return second == std::string::npos ? std::string() : deviceId.substr(second + 1);
}

std::string MonitorLines(const std::vector<std::string>& edids)
{
    std::string lines;
    unsigned number = 0;
    for (const std::string& bytes : edids) {
        edid::Monitor monitor;
        if (!edid::Parse(bytes, &monitor))
            continue;
        lines += "  モニタ：" + std::to_string(++number) + "\n";
        lines += "    メーカ：" + monitor.maker + "\n";
        lines += "    モデル：" + monitor.model + "\n";
        lines += "    シリアル番号：" + monitor.serial + "\n";
        lines += "    サイズ：" + (monitor.tenthsOfInch ? Inches(monitor.tenthsOfInch) : std::string(kUnavailable)) + "\n";
        lines += "    製造年：" + (monitor.year ? std::to_string(monitor.year) : std::string(kUnavailable)) + "\n";
    }
    return number ? lines : std::string("  モニタ：") + kUnavailable + "\n";
}

std::string VideoAdapterLines(const std::vector<VideoAdapter>& adapters)
{
    if (adapters.empty())
        return std::string("  ビデオアダプタ：") + kUnavailable + "\n";
    std::string lines;
    for (const VideoAdapter& adapter : adapters) {
        lines += "  ビデオアダプタ：" + OneLine(adapter.name) + "\n";
        lines += "    ビデオメモリ：" +
                 (adapter.memoryKnown ? std::to_string(adapter.memory >> 20) + "MB" : std::string(kUnavailable)) + "\n";
    }
    return lines;
}

std::string MachineKeyOf(const std::string& kernelPath)
{
    const char kMachine[] = "\\Registry\\Machine\\";
    return StartsWithText(kernelPath, kMachine) ? kernelPath.substr(sizeof kMachine - 1) : std::string();
}

bool MemorySizeOf(const std::string& data, unsigned long long* bytes)
{
    if (data.size() == 4) {
        DWORD value;
        std::memcpy(&value, data.data(), sizeof value);
        *bytes = value;
        return true;
    }
    if (data.size() == 8) {
        unsigned long long value;
        std::memcpy(&value, data.data(), sizeof value);
        *bytes = value;
        return true;
    }
    return false;
}

std::string AdapterStringOf(DWORD type, const std::string& data)
{
    if (type == REG_SZ || type == REG_EXPAND_SZ)
        return std::string(data.c_str());
    std::wstring wide;
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        wchar_t c = static_cast<wchar_t>(static_cast<unsigned char>(data[i]) | static_cast<unsigned char>(data[i + 1]) << 8);
        if (c == 0)
            break;
        wide += c;
    }
    if (wide.empty())
        return std::string();
    int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &text[0], size, nullptr, nullptr);
    return text;
}

}  // namespace devices

namespace {

using EnumDisplayDevicesFunction = BOOL(WINAPI*)(LPCSTR, DWORD, PDISPLAY_DEVICEA, DWORD);

const char kDisplayTree[] = "SYSTEM\\CurrentControlSet\\Enum\\DISPLAY";
const char kMemorySize[] = "HardwareInformation.MemorySize";
const char kMemorySize64[] = "HardwareInformation.qwMemorySize";
// The display's class key of Windows 95 and the video devices of NT 4.0.
const char kDisplayClass[] = "System\\CurrentControlSet\\Services\\Class\\Display";
const char kVideoMap[] = "HARDWARE\\DEVICEMAP\\VIDEO";
const char kFirstVideo[] = "\\Device\\Video0";

// Every monitor of the tree: Enum\DISPLAY\<device>\<instance>, its Driver and
// its Device Parameters' EDID.
std::vector<devices::MonitorKey> MonitorKeys()
{
    std::vector<devices::MonitorKey> keys;
    RegKey tree;
    if (tree.Open(HKEY_LOCAL_MACHINE, kDisplayTree) != ERROR_SUCCESS)
        return keys;
    std::string device;
    for (DWORD i = 0; tree.EnumKey(i, device) == ERROR_SUCCESS; ++i) {
        RegKey deviceKey;
        if (deviceKey.OpenIn(tree, device.c_str()) != ERROR_SUCCESS)
            continue;
        std::string instance;
        for (DWORD j = 0; deviceKey.EnumKey(j, instance) == ERROR_SUCCESS; ++j) {
            RegKey instanceKey, parameters;
            if (instanceKey.OpenIn(deviceKey, instance.c_str()) != ERROR_SUCCESS)
                continue;
            devices::MonitorKey key;
            key.driver = instanceKey.ReadText("Driver");
            if (parameters.OpenIn(instanceKey, "Device Parameters") == ERROR_SUCCESS)
                parameters.QueryValue("EDID", key.edid);
            keys.push_back(key);
        }
    }
    return keys;
}

// The adapter's memory from its key of the registry, as its driver wrote it.
void ReadMemory(const std::string& machineKey, devices::VideoAdapter* adapter)
{
    RegKey key;
    if (machineKey.empty() || key.Open(HKEY_LOCAL_MACHINE, machineKey.c_str()) != ERROR_SUCCESS)
        return;
    for (const char* name : {kMemorySize64, kMemorySize}) {
        std::string data;
        if (key.QueryValue(name, data) == ERROR_SUCCESS && devices::MemorySizeOf(data, &adapter->memory)) {
            adapter->memoryKnown = true;
            return;
        }
    }
}

// Each adapter that EnumDisplayDevices lists (the outputs of one adapter,
// which share its id and name, once; mirroring drivers left out), and the
// drivers of the monitors on them.
void EnumeratedDevices(EnumDisplayDevicesFunction enumDevices, std::vector<devices::VideoAdapter>* adapters,
                       std::vector<std::string>* monitors)
{
    std::vector<std::string> seen;
    DISPLAY_DEVICEA adapter = {};
    adapter.cb = sizeof adapter;
    for (DWORD i = 0; enumDevices(nullptr, i, &adapter, 0); ++i, adapter.cb = sizeof adapter) {
        const std::string name = FixedText(adapter.DeviceName);
        DISPLAY_DEVICEA monitor = {};
        monitor.cb = sizeof monitor;
        for (DWORD j = 0; enumDevices(name.c_str(), j, &monitor, 0); ++j, monitor.cb = sizeof monitor) {
            std::string driver = devices::DriverOfMonitorId(FixedText(monitor.DeviceID));
            if (!driver.empty())
                monitors->push_back(driver);
        }
        if (adapter.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER)
            continue;
        const std::string identity = FixedText(adapter.DeviceID) + "\n" + FixedText(adapter.DeviceString);
        if (std::find(seen.begin(), seen.end(), identity) != seen.end())
            continue;
        seen.push_back(identity);
        devices::VideoAdapter found;
        found.name = FixedText(adapter.DeviceString);
        ReadMemory(devices::MachineKeyOf(FixedText(adapter.DeviceKey)), &found);
        adapters->push_back(found);
    }
}

// Windows 95: the first adapter of the display's class key.
bool ClassAdapter(devices::VideoAdapter* adapter)
{
    RegKey displays;
    if (displays.Open(HKEY_LOCAL_MACHINE, kDisplayClass) != ERROR_SUCCESS)
        return false;
    std::string name;
    for (DWORD i = 0; displays.EnumKey(i, name) == ERROR_SUCCESS; ++i) {
        RegKey key;
        if (key.OpenIn(displays, name.c_str()) != ERROR_SUCCESS)
            continue;
        std::string description = key.ReadText("DriverDesc");
        if (!description.empty()) {
            adapter->name = description;
            return true;
        }
    }
    return false;
}

// NT 4.0: the first video device's key of its service, which its driver
// gives its name and memory.
bool MappedAdapter(devices::VideoAdapter* adapter)
{
    RegKey map, key;
    if (map.Open(HKEY_LOCAL_MACHINE, kVideoMap) != ERROR_SUCCESS)
        return false;
    std::string machineKey = devices::MachineKeyOf(map.ReadText(kFirstVideo));
    if (machineKey.empty() || key.Open(HKEY_LOCAL_MACHINE, machineKey.c_str()) != ERROR_SUCCESS)
        return false;
    std::string data;
    DWORD type = REG_NONE;
    if (key.QueryValue("HardwareInformation.AdapterString", data, &type) != ERROR_SUCCESS)
        return false;
    adapter->name = devices::AdapterStringOf(type, data);
    ReadMemory(machineKey, adapter);
    return true;
}

}  // namespace

void SurveyContext::CollectMonitors()
{
    report.Append("モニタとビデオアダプタの情報\n");
    std::vector<devices::VideoAdapter> adapters;
    std::vector<std::string> connected;
    // user32 is loaded with the program's window.
    auto enumDevices = LookUpLoaded<EnumDisplayDevicesFunction>(RunTimeFunction::DisplayDevices);
    if (enumDevices) {
        EnumeratedDevices(enumDevices, &adapters, &connected);
    } else {
        devices::VideoAdapter primary;
        if (IsNTPlatform(osVersion) ? MappedAdapter(&primary) : ClassAdapter(&primary))
            adapters.push_back(primary);
    }
    // The tree of EDIDs is 2000's and later's.
    std::vector<std::string> edids;
    if (IsNTPlatform(osVersion) && osVersion.dwMajorVersion >= 5)
        edids = devices::ChosenEdids(MonitorKeys(), connected);
    report.Append(devices::MonitorLines(edids));
    report.Append(devices::VideoAdapterLines(adapters)).Append("\n");
}

}  // namespace zkr
