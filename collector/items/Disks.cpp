// The physical disks: model, size, serial number and bus.
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Devices.h"
#include "Handles.h"
#include "Items.h"
#include "Machine.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

namespace devices {

namespace {

// The buses of STORAGE_BUS_TYPE as the report names them.
const struct {
    unsigned type;
    const char* name;
} kBuses[] = {
    {0x01, "SCSI"}, {0x02, "ATA"},  {0x03, "ATA"},   {0x04, "1394"},     {0x06, "ファイバーチャネル"},
    {0x07, "USB"},  {0x08, "RAID"}, {0x09, "iSCSI"}, {0x0A, "SAS"},      {0x0B, "SATA"},
    {0x0C, "SD"},   {0x0D, "MMC"},  {0x0E, "仮想"},  {0x0F, "仮想"},     {0x11, "NVMe"},
};
const char kOtherBus[] = "その他";

// The fixed part of STORAGE_DEVICE_DESCRIPTOR up to and with BusType.
const size_t kBusTypeAt = offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType);
const size_t kDescriptorHead = kBusTypeAt + sizeof(DWORD);

DWORD DwordAt(const std::string& bytes, size_t at)
{
    DWORD value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// The text at a descriptor's offset (0: none), up to its terminator or the
// end of the bytes given, blanks around it gone.
std::string TextAt(const std::string& bytes, DWORD offset)
{
    if (offset == 0 || offset >= bytes.size())
        return std::string();
    size_t end = bytes.find('\0', offset);
    return TrimBlanks(bytes.substr(offset, (end == std::string::npos ? bytes.size() : end) - offset));
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// An identify words' serial in hex ("3253..." for "S2"...): its characters,
// each pair swapped; the text itself when it is not one (of another length,
// not hex, or not printable once decoded).
std::string DecodedSerial(const std::string& serial)
{
    if (serial.size() < 8 || serial.size() % 4 != 0)
        return serial;
    std::string decoded;
    for (size_t i = 0; i < serial.size(); i += 2) {
        int high = HexDigit(serial[i]), low = HexDigit(serial[i + 1]);
        if (high < 0 || low < 0)
            return serial;
        char c = static_cast<char>(high << 4 | low);
        if (c < 0x20 || c > 0x7E)
            return serial;
        decoded += c;
    }
    for (size_t i = 0; i + 1 < decoded.size(); i += 2)
        std::swap(decoded[i], decoded[i + 1]);
    return TrimBlanks(decoded);
}

std::string Megabytes(unsigned long long bytes) { return std::to_string(bytes >> 20) + "MB"; }

}  // namespace

const char* BusName(unsigned busType)
{
    for (const auto& bus : kBuses)
        if (bus.type == busType)
            return bus.name;
    return kOtherBus;
}

bool ReadDescriptor(const std::string& bytes, bool hexSerial, Disk* disk)
{
    if (bytes.size() < kDescriptorHead)
        return false;
    std::string vendor = TextAt(bytes, DwordAt(bytes, offsetof(STORAGE_DEVICE_DESCRIPTOR, VendorIdOffset)));
    std::string product = TextAt(bytes, DwordAt(bytes, offsetof(STORAGE_DEVICE_DESCRIPTOR, ProductIdOffset)));
    if (vendor == "ATA")  // the bus, not the maker
        vendor.clear();
    disk->model = vendor.empty() || product.empty() ? vendor + product : vendor + " " + product;
    disk->serial = TextAt(bytes, DwordAt(bytes, offsetof(STORAGE_DEVICE_DESCRIPTOR, SerialNumberOffset)));
    if (hexSerial)
        disk->serial = DecodedSerial(disk->serial);
    disk->bus = BusName(DwordAt(bytes, kBusTypeAt));
    disk->described = true;
    return true;
}

std::string DiskLines(const std::vector<Disk>& disks)
{
    if (disks.empty())
        return std::string("  ディスク：") + kUnavailable + "\n  ディスクの合計：" + kUnavailable + "\n";
    std::string lines;
    unsigned long long totalMB = 0;
    bool anySized = false;
    for (const Disk& disk : disks) {
        const std::string unknown = kUnavailable;
        lines += "  ディスク：" + std::to_string(disk.number) + "\n";
        lines += "    モデル：" + (disk.described ? OneLine(disk.model) : unknown) + "\n";
        lines += "    容量：" + (disk.sized ? Megabytes(disk.bytes) : unknown) + "\n";
        lines += "    シリアル番号：" + (disk.described ? OneLine(disk.serial) : unknown) + "\n";
        lines += "    接続：" + (disk.described ? std::string(disk.bus) : unknown) + "\n";
        if (disk.sized) {
            totalMB += disk.bytes >> 20;
            anySized = true;
        }
    }
    lines += "  ディスクの合計：" + (anySized ? std::to_string(totalMB) + "MB" : std::string(kUnavailable)) + "\n";
    return lines;
}

namespace {

// Win32_DiskDrive's properties, in the order read, and its InterfaceType
// as the report names buses.
enum DiskProperty { kIndex, kModel, kSize, kSerial, kInterface };
const char* const kDiskProperties[] = {"Index", "Model", "Size", "SerialNumber", "InterfaceType"};
const struct {
    const char* type;
    const char* name;
} kInterfaces[] = {{"IDE", "ATA"}, {"HDC", "ATA"}, {"SCSI", "SCSI"}, {"USB", "USB"}, {"1394", "1394"}};

// The leading decimal number of a text; false when it starts with none.
bool Number(const std::string& text, unsigned long long* value)
{
    char* end = nullptr;
    *value = std::strtoull(text.c_str(), &end, 10);
    return end != text.c_str();
}

}  // namespace

wmi::Request DiskRequest()
{
    wmi::Request request{"Win32_DiskDrive", {}};
    for (const char* name : kDiskProperties)
        request.properties.push_back(name);
    return request;
}

std::vector<Disk> DisksFromWmi(const wmi::Answer& answer)
{
    std::vector<Disk> disks;
    for (const wmi::Object& object : answer.objects) {
        if (object.size() != std::size(kDiskProperties))
            continue;
        Disk disk;
        unsigned long long number = 0;
        disk.number = Number(object[kIndex].text, &number) ? static_cast<unsigned>(number) : disks.size();
        disk.described = true;
        disk.model = object[kModel].present ? object[kModel].text : kUnavailable;
        disk.serial = object[kSerial].present ? object[kSerial].text : kUnavailable;
        disk.bus = object[kInterface].present ? kOtherBus : kUnavailable;
        for (const auto& i : kInterfaces)
            if (object[kInterface].present && object[kInterface].text == i.type)
                disk.bus = i.name;
        disk.sized = object[kSize].present && Number(object[kSize].text, &disk.bytes);
        disks.push_back(disk);
    }
    std::stable_sort(disks.begin(), disks.end(), [](const Disk& a, const Disk& b) { return a.number < b.number; });
    return disks;
}

}  // namespace devices

namespace {

// Disks are numbered from 0 without gaps as a rule; a few numbers that do
// not open end the list, however many disks came before.
const unsigned kMissingRun = 8;
const unsigned kMostDisks = 256;

// An IOCTL's output into bytes of the given size; false on failure.
bool Ask(HANDLE disk, DWORD code, const void* in, DWORD inSize, std::string* out, DWORD size)
{
    std::vector<unsigned long long> buffer((size + 7) / 8);  // aligned for the system's structures
    DWORD got = 0;
    if (!DeviceIoControl(disk, code, const_cast<void*>(in), inSize, buffer.data(), size, &got, nullptr))
        return false;
    out->assign(reinterpret_cast<const char*>(buffer.data()), got < size ? got : size);
    return true;
}

// The size in bytes: the geometry's own figure (XP and later, for any
// handle), the length (which asks for read access), else cylinders × tracks
// × sectors × bytes (NT 4.0 and 2000).
bool DiskSize(HANDLE disk, unsigned long long* bytes)
{
    std::string out;
    if (Ask(disk, IOCTL_DISK_GET_DRIVE_GEOMETRY_EX, nullptr, 0, &out, 256) &&
        out.size() >= offsetof(DISK_GEOMETRY_EX, DiskSize) + sizeof(LARGE_INTEGER)) {
        LARGE_INTEGER size;
        std::memcpy(&size, out.data() + offsetof(DISK_GEOMETRY_EX, DiskSize), sizeof size);
        *bytes = size.QuadPart;
        return true;
    }
    if (Ask(disk, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &out, sizeof(GET_LENGTH_INFORMATION)) &&
        out.size() == sizeof(GET_LENGTH_INFORMATION)) {
        GET_LENGTH_INFORMATION length;
        std::memcpy(&length, out.data(), sizeof length);
        *bytes = length.Length.QuadPart;
        return true;
    }
    if (Ask(disk, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, &out, sizeof(DISK_GEOMETRY)) &&
        out.size() == sizeof(DISK_GEOMETRY)) {
        DISK_GEOMETRY geometry;
        std::memcpy(&geometry, out.data(), sizeof geometry);
        *bytes = static_cast<unsigned long long>(geometry.Cylinders.QuadPart) * geometry.TracksPerCylinder *
                 geometry.SectorsPerTrack * geometry.BytesPerSector;
        return true;
    }
    return false;
}

}  // namespace

void SurveyContext::CollectDisks()
{
    report.Append("物理ディスクの情報\n");
    std::vector<devices::Disk> disks;
    // 9x has no \\.\PhysicalDriveN; the storage query answers from 2000.
    const bool nt = IsNTPlatform(osVersion);
    const bool storageQuery = nt && osVersion.dwMajorVersion >= 5;
    const bool hexSerial = osVersion.dwMajorVersion < 6;
    unsigned missing = 0;
    for (unsigned number = 0; nt && number < kMostDisks && missing < kMissingRun; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "\\\\.\\PhysicalDrive%u", number);
        // No access asked: the queries need none, so no administrator either.
        KernelHandle disk(CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                      nullptr));
        if (!disk.valid()) {
            ++missing;
            continue;
        }
        missing = 0;
        devices::Disk found;
        found.number = number;
        if (storageQuery) {
            STORAGE_PROPERTY_QUERY query = {};
            query.PropertyId = StorageDeviceProperty;
            query.QueryType = PropertyStandardQuery;
            std::string descriptor;
            if (Ask(disk.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &descriptor, 4096))
                devices::ReadDescriptor(descriptor, hexSerial, &found);
        }
        found.sized = DiskSize(disk.get(), &found.bytes);
        disks.push_back(found);
    }
    // No disk opens (9x, or a system that refuses): WMI, where it is there.
    if (disks.empty()) {
        std::vector<wmi::Answer> answers = machine::AskWmi(*this, {devices::DiskRequest()});
        if (!answers.empty())
            disks = devices::DisksFromWmi(answers.front());
    }
    report.Append(devices::DiskLines(disks)).Append("\n");
}

}  // namespace zkr
