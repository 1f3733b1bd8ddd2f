// The lines of the disks', monitors' and network adapters' sections, made
// from what the system gave, apart from SurveyContext so that tests can
// give them records of their own.
#pragma once
#include <windows.h>
#include <iptypes.h>

#include <string>
#include <vector>

#include "Edid.h"
#include "Wmi.h"

namespace zkr {

namespace devices {

// One physical disk, \\.\PhysicalDrive<number>.
struct Disk {
    unsigned number = 0;
    bool described = false;  // the storage query answered: model, serial and bus are known
    std::string model, serial;
    const char* bus = "";
    bool sized = false;
    unsigned long long bytes = 0;
};

// The report's name of a STORAGE_BUS_TYPE ("その他" for one it does not name).
const char* BusName(unsigned busType);

// A STORAGE_DEVICE_DESCRIPTOR as the system returned it (its first got
// bytes): the model (vendor and product, a vendor "ATA" left out), the
// serial number and the bus into disk.  False when too short to hold the
// bus.  The texts are taken only within the bytes given.  hexSerial: the
// system may give an ATA disk's serial number as the hex digits of its
// identify words, each pair of characters swapped (XP and before): such a
// serial is decoded.
bool ReadDescriptor(const std::string& bytes, bool hexSerial, Disk* disk);

// The section's lines after its heading: each disk and the total, or the
// lines of no source when disks is empty.
std::string DiskLines(const std::vector<Disk>& disks);

// WMI's Win32_DiskDrive, where no disk opens (9x with WMI installed): the
// request, and the disks of its answer in the order of their numbers (each
// described, its bus by InterfaceType; sized when it gives a size).
wmi::Request DiskRequest();
std::vector<Disk> DisksFromWmi(const wmi::Answer& answer);

// A monitor of the registry's tree (Enum\DISPLAY\<device>\<instance>): the
// value Driver that ties it to EnumDisplayDevices' monitor, and its EDID.
struct MonitorKey {
    std::string driver;
    std::string edid;
};

// The EDIDs to show: of the keys whose Driver the display devices name
// (connected, case aside), else, when none of those has one, of every key;
// an EDID the same as one before is left out.
std::vector<std::string> ChosenEdids(const std::vector<MonitorKey>& keys, const std::vector<std::string>& connected);

// The driver part of an EnumDisplayDevices monitor's DeviceID
// ("MONITOR\DEL4058\{4d36e96e-...}\0001" → "{4d36e96e-...}\0001"); empty
// when it has none.
std::string DriverOfMonitorId(const std::string& deviceId);

// The monitors' lines: each EDID that parses, numbered from 1, or the line
// of none.
std::string MonitorLines(const std::vector<std::string>& edids);

// A video adapter and its memory, when known.
struct VideoAdapter {
    std::string name;
    bool memoryKnown = false;
    unsigned long long memory = 0;  // bytes
};

// The adapters' lines, or the line of none.
std::string VideoAdapterLines(const std::vector<VideoAdapter>& adapters);

// A registry path of the kernel's ("\Registry\Machine\System\...", any
// case) as a path under HKEY_LOCAL_MACHINE; empty for one elsewhere.
std::string MachineKeyOf(const std::string& kernelPath);

// The memory size a video driver writes (HardwareInformation.qwMemorySize or
// MemorySize: a DWORD, a QWORD or their bytes as binary); false for data of
// another size.
bool MemorySizeOf(const std::string& data, unsigned long long* bytes);

// A text of the registry that a driver may write as UTF-16 in binary
// (HardwareInformation.AdapterString): in the ANSI code page, up to its
// terminator.  Data of type REG_SZ is taken as it is.
std::string AdapterStringOf(DWORD type, const std::string& data);

// One adapter's lines of GetAdaptersInfo's record: dns are the DNS servers
// (dnsKnown false: neither call answered).
std::string NetAdapterLines(const IP_ADAPTER_INFO& adapter, const std::vector<std::string>& dns, bool dnsKnown);

// The addresses of a list of IP_ADDR_STRING, blank ones left out.
std::vector<std::string> AddressesOf(const IP_ADDR_STRING* list);

}  // namespace devices

}  // namespace zkr
